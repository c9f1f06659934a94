// The 71 x 71 map image that a loaded picture is drawn on, and the picture loader under it.
#pragma once

#include <QImage>
#include <QRgb>
#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/FileAccess.h"
#include "core/MatrixBuilder.h"

namespace platform {

// A file that cannot be read as a picture ("this file is not a picture I can read"): missing,
// unreadable, of no format the reader knows, cut short or claiming too many pixels. The fields
// say what and why; what() reads "Cannot load <path>: <reason>" for logs, and after the file's
// name it reads "cannot read the picture: <reason>".
class PictureError final : public core::Error {
public:
    // A reason of the reader's: number InvalidFormat unless the reader saw the failure otherwise.
    // errnoValue: the system's number where it saw the failure too ("File not found": ENOENT).
    PictureError(const std::filesystem::path &path, const core::Cause &cause,
        core::ErrorNumber number = core::ErrorNumber::InvalidFormat, int errnoValue = 0);
    // The system refused the file: its errno, and the number as the file access gave it.
    PictureError(const std::filesystem::path &path, int errnoValue, core::ErrorNumber number);
};

// Returns the colour value 0x00BBGGRR (red in the low byte) of a pixel's colour bits; alpha is
// ignored. This is how every picture pixel becomes a value the gradient is compared with.
std::int32_t ColourValue(QRgb pixel) noexcept;

// Returns the picture's pixels as colour values (ColourValue of their straight, not premultiplied,
// colour bits; alpha ignored), row after row, width x height of them. Throws std::bad_alloc when
// memory runs out.
std::vector<std::int32_t> ColourValuesOf(const QImage &picture);

// Returns the opaque pixel of a colour value 0x00BBGGRR; the top byte is ignored.
QRgb RgbOfColourValue(std::int32_t colour) noexcept;

// Reads a picture file with Qt's image reader. Only a regular file is read (a pipe, device or
// folder is refused at once), and it is read whole into memory once and decoded from there, so
// a file that changes while it is read (a save in place under way) is refused, never decoded in
// part. A file shorter than its own structure promises (an uncompressed BMP's rows, a PNG's
// IEND, a GIF's trailer, a JPEG's EOI) is cut short; a picture whose decoded pixels would take
// more than 256 MiB in the format it decodes to (16384 x 16384 at 8 bits a pixel, 8192 x 8192 at
// 32) is refused from the header. The decoded pictures of all threads share one memory budget:
// a read waits for its share.
// Returns the image as read; throws PictureError when the file cannot be read as a picture
// (the reason names why: "File not found", "not a regular file", "the file is cut short...",
// "the file changed while it was read..."), std::bad_alloc when memory runs out.
QImage ReadPicture(const QString &path);

// Whether ReadPicture loads a picture of width x height pixels that decodes at bitsPerPixel (a
// 24-bit BMP decodes at 32): its decoded pixels take at most the 256 MiB it allows. A writer that
// keeps a map's size asks it of what it writes, so that it never writes a map no reader loads.
bool PictureFitsReaders(qint64 width, qint64 height, int bitsPerPixel) noexcept;

// The two steps of ReadPicture, for a caller that looks at the bytes before they are decoded
// (the converter's watch hashes them). ReadPictureFile reads the file whole, once: it returns
// its bytes and the state that framed the read, and throws as ReadPicture does for the file
// itself ("File not found", "not a regular file", "the file changed while it was read...", too
// large). DecodePicture decodes those bytes as ReadPicture does, path naming them in errors and
// its suffix the first guess at the format; it throws as ReadPicture does for the content.
core::WholeFile ReadPictureFile(const QString &path);
QImage DecodePicture(const QString &path, std::span<const unsigned char> bytes);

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
    std::array<std::int32_t, core::CellCount> m_colours{}; // m_image as colour-at reports it
};

} // namespace platform
