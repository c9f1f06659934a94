// Picture loading with Qt's image reader and the 71 x 71 map image that shows the picture.
#include "platform/MapImage.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <sys/stat.h>

#include "core/HeightMatrix.h"

namespace platform {

namespace {

constexpr int Side = core::MatrixSide;
constexpr QRgb OpaqueBorder = 0xFF000000u | 0x00FF00FFu; // magenta reads the same in both byte orders

// Pictures whose decoded pixels would need more than this are refused before any allocation.
constexpr int AllocationLimitMegabytes = 256;
constexpr qint64 AllocationLimitBytes = qint64(AllocationLimitMegabytes) * 1024 * 1024;

QImage BorderImage()
{
    QImage image(Side, Side, QImage::Format_RGB32);
    image.fill(OpaqueBorder);
    return image;
}

std::filesystem::path fileSystemPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The system's reason a file the reader could not open is missing or refused, or 0.
int openErrorOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno;
    return S_ISDIR(info.st_mode) ? EISDIR : 0;
}

[[noreturn]] void ThrowPictureError(const QString &path, const QString &reason, int errnoValue = 0)
{
    throw PictureError(fileSystemPath(path), reason.toStdString(), errnoValue);
}

} // namespace

PictureError::PictureError(std::filesystem::path path, std::string reason, int errnoValue)
    : std::runtime_error("Cannot load " + path.string() + ": " + reason), m_path(std::move(path)),
      m_reason(std::move(reason)), m_errno(errnoValue)
{
}

QImage ReadPicture(const QString &path)
{
    QImageReader reader(path);
    reader.setAllocationLimit(AllocationLimitMegabytes);
    // The pixels as the file stores them: no orientation tag turns a map picture around.
    reader.setAutoTransform(false);

    // Most readers know the claimed size from the header alone; refuse a huge one before
    // read() gets a chance to allocate it. A top-down BMP reports its height negative, as its
    // header stores it.
    QSize claimed = reader.size();
    if (claimed.height() < 0 && claimed.height() != std::numeric_limits<int>::min())
        claimed.setHeight(-claimed.height());
    if (claimed.isValid() && qint64(claimed.width()) * claimed.height() * 4 > AllocationLimitBytes) {
        ThrowPictureError(path, QStringLiteral("the picture claims %1 x %2 pixels, too many to load")
                                    .arg(claimed.width())
                                    .arg(claimed.height()));
    }

    // Qt's BMP reader decodes into the image it is given when size and format match, and leaves
    // alone the pixels a file does not define (skipped or missing RLE runs, files cut short).
    // Handing it a zeroed image makes those pixels palette entry 0 (black in true colour) instead
    // of whatever the allocation held, so reading one file twice gives the same picture.
    QImage picture;
    const QImage::Format claimedFormat = reader.imageFormat();
    if (claimed.isValid() && !claimed.isEmpty() && claimedFormat != QImage::Format_Invalid) {
        picture = QImage(claimed, claimedFormat);
        picture.fill(0);
    }
    if (!reader.read(&picture) || picture.isNull()) {
        QString reason = reader.errorString();
        if (reason.isEmpty())
            reason = QStringLiteral("not a picture that can be read");
        ThrowPictureError(path, reason,
                          reader.error() == QImageReader::FileNotFoundError ? openErrorOf(path) : 0);
    }
    return picture;
}

std::int32_t ColourValue(QRgb pixel) noexcept
{
    return std::int32_t(qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16));
}

QRgb RgbOfColourValue(std::int32_t colour) noexcept
{
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

MapImage::MapImage() : m_image(BorderImage())
{
    m_colours.fill(core::BorderColour);
}

void MapImage::load(const QString &path)
{
    if (path.isEmpty()) {
        show(QImage());
        return;
    }
    show(ReadPicture(path)); // a throwing read never reaches show(): the image stays as it was
}

void MapImage::show(const QImage &picture)
{
    QImage next = BorderImage();
    const int width = std::min(picture.width(), Side);
    const int height = std::min(picture.height(), Side);
    if (width > 0 && height > 0) {
        // Straight (not premultiplied) 8-bit channels: a half-transparent pixel keeps the colour
        // bits the file gives it. Alpha is then dropped, never blended with the border colour,
        // so every encoding of one picture yields the same map image.
        const QImage straight =
            picture.copy(0, 0, width, height).convertToFormat(QImage::Format_ARGB32);
        if (straight.isNull())
            throw std::bad_alloc();
        for (int y = 0; y < height; ++y) {
            const auto *source = reinterpret_cast<const QRgb *>(straight.constScanLine(y));
            auto *target = reinterpret_cast<QRgb *>(next.scanLine(y));
            for (int x = 0; x < width; ++x)
                target[x] = source[x] | 0xFF000000u;
        }
    }
    std::array<std::int32_t, core::CellCount> colours;
    for (int y = 0; y < Side; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(next.constScanLine(y));
        for (int x = 0; x < Side; ++x)
            colours[static_cast<std::size_t>(Side * y + x)] = ColourValue(line[x]);
    }
    m_image.swap(next);
    m_colours = colours;
}

std::int32_t MapImage::colourAt(int x, int y) const
{
    if (x < 0 || x >= Side || y < 0 || y >= Side) {
        throw std::out_of_range("colour-at (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") lies outside the 71 x 71 map image");
    }
    return m_colours[static_cast<std::size_t>(Side * y + x)];
}

} // namespace platform
