// A picture to draw into, whose memory either is there or is reported missing.
#pragma once

#include <QImage>
#include <QSize>

#include <new>

namespace render {

// A picture of size and format with its pixels not yet set. Throws std::bad_alloc when its memory
// cannot be had: QImage then gives a null picture, whose scan lines are null pointers.
inline QImage BlankImage(QSize size, QImage::Format format)
{
    QImage image(size, format);
    if (image.isNull() && !size.isEmpty())
        throw std::bad_alloc();
    return image;
}

} // namespace render
