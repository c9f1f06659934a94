// The 71 x 71 map image that a loaded picture is drawn on, and the picture loader under it.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <stdexcept>

#include "core/MatrixBuilder.h"

namespace platform {

// A file that cannot be read as a picture; what() names the file and the reader's reason.
class PictureError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a picture file with Qt's image reader, refusing claimed sizes too large to allocate.
// Returns the image as read; throws PictureError when the file cannot be read as a picture.
QImage ReadPicture(const QString &path);

// The map surface's own image: 71 x 71 pixels of the border colour 0xFF00FF with at most one
// picture drawn unscaled at its top-left corner. Colour-at reads this image, never a screen.
class MapImage final : public core::ColourSurface {
public:
    MapImage();

    // Replaces the picture by the file at path; an empty path leaves the border colour alone.
    // Throws PictureError and keeps the image unchanged when the file cannot be read.
    void load(const QString &path);

    // Replaces the picture by the given one, drawn over the border colour, clipped to 71 x 71.
    void show(const QImage &picture);

    // Returns pixel (x, y) as 0x00BBGGRR; throws std::out_of_range outside 0..70.
    std::int32_t colourAt(int x, int y) const override;

    // The 71 x 71 image, format RGB32.
    const QImage &image() const noexcept { return m_image; }

private:
    QImage m_image;
};

// Returns the folder of the running executable, without a trailing separator.
QString ProgramFolder();

} // namespace platform
