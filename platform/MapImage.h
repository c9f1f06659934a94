// The 71 x 71 map image that a loaded picture is drawn on, and the picture loader under it.
#pragma once

#include <QImage>
#include <QRgb>
#include <QString>

#include <array>
#include <cstdint>
#include <stdexcept>

#include "core/MatrixBuilder.h"

namespace platform {

// A file that cannot be read as a picture; what() names the file and the reader's reason.
class PictureError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Returns the colour value 0x00BBGGRR (red in the low byte) of a pixel's colour bits; alpha is
// ignored. This is how every picture pixel becomes a value the gradient is compared with.
std::int32_t ColourValue(QRgb pixel) noexcept;

// Returns the opaque pixel of a colour value 0x00BBGGRR; the top byte is ignored.
QRgb RgbOfColourValue(std::int32_t colour) noexcept;

// Reads a picture file with Qt's image reader, refusing claimed sizes too large to allocate.
// Returns the image as read; throws PictureError when the file cannot be read as a picture.
QImage ReadPicture(const QString &path);

// The map surface's own image: 71 x 71 pixels of the border colour 0xFF00FF with at most one
// picture drawn unscaled at its top-left corner. Colour-at reads this image, never a screen:
// its colours are kept beside it as plain values, so a build's thousands of reads stay cheap.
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
    std::array<std::int32_t, core::CellCount> m_colours{};  // m_image as colour-at reports it
};

} // namespace platform
