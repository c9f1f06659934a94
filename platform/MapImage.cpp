// Picture loading with Qt's image reader and the 71 x 71 map image that shows the picture.
#include "platform/MapImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "core/ColourValues.h"
#include "core/Errors.h"
#include "core/FileAccess.h"
#include "core/HeightMatrix.h"
#include "core/LittleEndian.h"
#include "platform/FileSystemPath.h"

namespace platform {

namespace {

constexpr int Side = core::MatrixSide;
constexpr QRgb OpaqueBorder = 0xFF000000u | 0x00FF00FFu; // magenta reads the same in both byte orders

// Pictures whose decoded pixels would need more than this are refused before any allocation.
constexpr int AllocationLimitMegabytes = 256;
constexpr qint64 AllocationLimitBytes = qint64(AllocationLimitMegabytes) * 1024 * 1024;

// The decoded pictures of all threads together hold at most AllocationLimitBytes: a batch's
// threads take turns with large pictures instead of each holding up to the per-picture limit.
class PictureMemoryShare final {
public:
    // Waits until bytes are free in the shared budget and holds them until destroyed. bytes must
    // not exceed the budget itself (the per-picture limit sees to that).
    explicit PictureMemoryShare(qint64 bytes) : m_bytes(bytes)
    {
        std::unique_lock lock(mutex());
        freed().wait(lock, [this] { return inUse() + m_bytes <= AllocationLimitBytes; });
        inUse() += m_bytes;
    }
    PictureMemoryShare(const PictureMemoryShare &) = delete;
    PictureMemoryShare &operator=(const PictureMemoryShare &) = delete;
    ~PictureMemoryShare()
    {
        {
            const std::lock_guard lock(mutex());
            inUse() -= m_bytes;
        }
        freed().notify_all();
    }

private:
    static std::mutex &mutex()
    {
        static std::mutex instance;
        return instance;
    }
    static std::condition_variable &freed()
    {
        static std::condition_variable instance;
        return instance;
    }
    static qint64 &inUse()
    {
        static qint64 bytes = 0;
        return bytes;
    }
    qint64 m_bytes;
};

std::uint32_t littleEndian(const QByteArray &bytes, int offset, int size)
{
    return core::GetLittleEndian(
        reinterpret_cast<const unsigned char *>(bytes.constData()) + offset, static_cast<std::size_t>(size));
}

// The end of the pixel rows that an uncompressed BMP's header promises (data offset + row size
// × rows), or nothing for any other file, a compressed BMP (its runs may legally end early) or a
// header this check does not know; those are left to the reader.
std::optional<qint64> uncompressedBmpEnd(const QByteArray &head)
{
    if (head.size() < 54 || !head.startsWith("BM"))
        return std::nullopt;
    const qint64 dataOffset = littleEndian(head, 10, 4);
    const std::uint32_t headerSize = littleEndian(head, 14, 4);
    qint64 width = 0;
    qint64 rows = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) { // the OS/2 core header: 16-bit sizes, never compressed
        width = littleEndian(head, 18, 2);
        rows = littleEndian(head, 20, 2);
        bitsPerPixel = littleEndian(head, 24, 2);
    } else if (headerSize >= 40) {
        width = static_cast<std::int32_t>(littleEndian(head, 18, 4));
        rows = static_cast<std::int32_t>(littleEndian(head, 22, 4));
        bitsPerPixel = littleEndian(head, 28, 2);
        compression = littleEndian(head, 30, 4);
    } else {
        return std::nullopt;
    }
    constexpr std::uint32_t Plain = 0, BitFields = 3, AlphaBitFields = 6;
    if (compression != Plain && compression != BitFields && compression != AlphaBitFields)
        return std::nullopt;
    if (bitsPerPixel == 0 || bitsPerPixel > 32 || width <= 0 || rows == 0)
        return std::nullopt;
    rows = rows < 0 ? -rows : rows; // a top-down picture stores its height negative
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    return dataOffset + rowBytes * rows;
}

QImage BorderImage()
{
    QImage image(Side, Side, QImage::Format_RGB32);
    image.fill(OpaqueBorder);
    return image;
}

// A reader's refusal is InvalidFormat: the bytes are no picture it can read whole.
[[noreturn]] void ThrowPictureError(
    const QString &path, const QString &reason, core::ErrorNumber number = core::ErrorNumber::InvalidFormat)
{
    throw PictureError(FileSystemPath(path), reason.toStdString(), 0, number);
}

} // namespace

PictureError::PictureError(const std::filesystem::path &path, const std::string &reason, int errnoValue)
    : PictureError(path, reason, errnoValue,
          errnoValue != 0 ? core::ErrorNumberOfErrno(errnoValue) : core::ErrorNumber::InvalidFormat)
{
}

PictureError::PictureError(
    const std::filesystem::path &path, const std::string &reason, int errnoValue, core::ErrorNumber number)
    : core::Error(number,
          core::ErrorFields{path, errnoValue, reason, "Cannot load " + path.string() + ": " + reason,
              "cannot read the picture: " + core::LowerFirst(reason)})
{
}

QImage ReadPicture(const QString &path)
{
    // Only a regular file is read: a pipe, device or folder is refused at once, never waited on.
    core::FileDescriptor descriptor;
    try {
        descriptor = core::OpenRegularFileForReading(FileSystemPath(path));
    } catch (const core::FileError &error) {
        // "File not found" in the reader's own words; any other reason as the system gives it.
        throw PictureError(FileSystemPath(path),
            error.errnoValue() == ENOENT ? std::string("File not found") : error.reason(), error.errnoValue(),
            error.number());
    }
    QFile file;
    if (!file.open(descriptor.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        ThrowPictureError(path, file.errorString(), core::ErrorNumber::FileAccess);

    // A file shorter than the pixel rows its header promises would read as a picture of
    // whatever its missing rows default to (black): it is cut short, whatever it claims.
    if (const auto end = uncompressedBmpEnd(file.peek(64)); end && file.size() < *end) {
        ThrowPictureError(path,
            QStringLiteral("the file is cut short (%1 bytes, its header promises %2)").arg(file.size()).arg(*end));
    }

    // The name's suffix is the first guess at the format, as for a reader given the name; the
    // content decides when the guess fails.
    QImageReader reader(&file, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAllocationLimit(AllocationLimitMegabytes);
    // The pixels as the file stores them: no orientation tag turns a map picture around.
    reader.setAutoTransform(false);

    // Most readers know the claimed size from the header alone; refuse a huge one before
    // read() gets a chance to allocate it. A top-down BMP reports its height negative, as its
    // header stores it.
    QSize claimed = reader.size();
    if (claimed.height() < 0 && claimed.height() != std::numeric_limits<int>::min())
        claimed.setHeight(-claimed.height());
    const qint64 claimedBytes = claimed.isValid() ? qint64(claimed.width()) * claimed.height() * 4 : 0;
    if (claimedBytes > AllocationLimitBytes) {
        ThrowPictureError(path,
            QStringLiteral("the picture claims %1 x %2 pixels, too many to load")
                .arg(claimed.width())
                .arg(claimed.height()));
    }

    // Qt's BMP reader decodes into the image it is given when size and format match, and leaves
    // alone the pixels a file does not define (skipped or missing RLE runs). Handing it a
    // zeroed image makes those pixels palette entry 0 (black in true colour) instead of whatever
    // the allocation held, so reading one file twice gives the same picture.
    // The share of the budget is what the decoded picture takes in its own format (an 8-bit
    // palette picture a quarter of a true-colour one), or the 4-byte estimate when unknown.
    const QImage::Format claimedFormat = reader.imageFormat();
    const int bitsPerPixel = claimedFormat != QImage::Format_Invalid
        ? std::max<int>(8, QImage::toPixelFormat(claimedFormat).bitsPerPixel())
        : 32;
    const PictureMemoryShare memory(std::min(AllocationLimitBytes, claimedBytes / 32 * bitsPerPixel));

    QImage picture;
    if (claimed.isValid() && !claimed.isEmpty() && claimedFormat != QImage::Format_Invalid) {
        picture = QImage(claimed, claimedFormat);
        if (picture.isNull())
            throw std::bad_alloc(); // memory ran out: reported as such, not as a bad picture
        picture.fill(0);
    }
    if (!reader.read(&picture) || picture.isNull()) {
        QString reason = reader.errorString();
        if (reason.isEmpty())
            reason = QStringLiteral("not a picture that can be read");
        ThrowPictureError(path, reason);
    }
    return picture;
}

std::int32_t ColourValue(QRgb pixel) noexcept
{
    return core::ColourValueOf(unsigned(qRed(pixel)), unsigned(qGreen(pixel)), unsigned(qBlue(pixel)));
}

std::vector<std::int32_t> ColourValuesOf(const QImage &picture)
{
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    if (straight.isNull() && !picture.isNull())
        throw std::bad_alloc();
    std::vector<std::int32_t> colours;
    colours.reserve(static_cast<std::size_t>(straight.width()) * static_cast<std::size_t>(straight.height()));
    for (int y = 0; y < straight.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(straight.constScanLine(y));
        for (int x = 0; x < straight.width(); ++x)
            colours.push_back(ColourValue(line[x]));
    }
    return colours;
}

QRgb RgbOfColourValue(std::int32_t colour) noexcept
{
    const core::Rgb c = core::RgbOf(colour);
    return qRgb(int(c.red), int(c.green), int(c.blue));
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
        const QImage straight = picture.copy(0, 0, width, height).convertToFormat(QImage::Format_ARGB32);
        if (straight.isNull())
            throw std::bad_alloc();
        for (int y = 0; y < height; ++y) {
            const auto *source = reinterpret_cast<const QRgb *>(straight.constScanLine(y));
            auto *target = reinterpret_cast<QRgb *>(next.scanLine(y));
            for (int x = 0; x < width; ++x)
                target[x] = source[x] | 0xFF000000u;
        }
    }
    const std::vector<std::int32_t> colours = ColourValuesOf(next);
    m_image.swap(next);
    std::copy(colours.begin(), colours.end(), m_colours.begin());
}

std::int32_t MapImage::colourAt(int x, int y) const
{
    if (x < 0 || x >= Side || y < 0 || y >= Side) {
        throw std::out_of_range(
            "colour-at (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the 71 x 71 map image");
    }
    return m_colours[static_cast<std::size_t>(Side * y + x)];
}

} // namespace platform
