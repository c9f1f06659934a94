// Picture loading with Qt's image reader and the 71 x 71 map image that shows the picture.
#include "platform/MapImage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/ColourValues.h"
#include "core/Errors.h"
#include "core/FileAccess.h"
#include "core/FileNames.h"
#include "core/HeightMatrix.h"
#include "platform/FileSystemPath.h"
#include "platform/PictureCompleteness.h"

namespace platform {

namespace {

constexpr int Side = core::MatrixSide;
constexpr QRgb OpaqueBorder = 0xFF000000u | 0x00FF00FFu; // magenta reads the same in both byte orders

// Pictures whose decoded pixels would need more than this are refused before any allocation.
constexpr int AllocationLimitMegabytes = 256;
constexpr qint64 AllocationLimitBytes = qint64(AllocationLimitMegabytes) * 1024 * 1024;

// A picture file is read whole before it is decoded; one larger than the largest decoded picture
// and a mebibyte of headers is refused unread.
constexpr std::size_t MaxPictureFileBytes = std::size_t(AllocationLimitBytes) + (std::size_t(1) << 20);

// The bytes of a decoded picture: rows of width pixels at bitsPerPixel, each padded to 32 bits.
qint64 decodedBytesOf(qint64 width, qint64 height, int bitsPerPixel) noexcept
{
    return (width * bitsPerPixel + 31) / 32 * 4 * height;
}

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

QImage BorderImage()
{
    QImage image(Side, Side, QImage::Format_RGB32);
    image.fill(OpaqueBorder);
    return image;
}

// A reader's refusal is InvalidFormat: the bytes are no picture it can read whole.
[[noreturn]] void ThrowPictureError(const QString &path, const core::Cause &cause,
    core::ErrorNumber number = core::ErrorNumber::InvalidFormat, int errnoValue = 0)
{
    throw PictureError(FileSystemPath(path), cause, number, errnoValue);
}

// A reader's own words, which Qt gives in the language of its translation.
core::Cause readerSaid(const QString &text)
{
    return {core::Reason::Detail, {text.toStdString()}};
}

} // namespace

PictureError::PictureError(
    const std::filesystem::path &path, const core::Cause &cause, core::ErrorNumber number, int errnoValue)
    : core::Error(number, cause, core::ErrorDetails{core::FileAction::Load, path, errnoValue, {}, {}})
{
}

PictureError::PictureError(const std::filesystem::path &path, int errnoValue, core::ErrorNumber number)
    : core::Error(number, core::Reason::System, core::ErrorDetails{core::FileAction::Load, path, errnoValue, {}, {}})
{
}

core::WholeFile ReadPictureFile(const QString &path)
{
    // The file is read whole, once, as one consistent content, and decoded from memory: a save
    // under way while it is read (a paint program truncating and writing in place) is seen as a
    // change and refused, never decoded as whatever part of it was there. Only a regular file is
    // read: a pipe, device or folder is refused at once, never waited on.
    try {
        return core::ReadFileWhole(FileSystemPath(path), MaxPictureFileBytes);
    } catch (const core::FileChangedError &) {
        ThrowPictureError(path, {core::Reason::PictureChanged, {}}, core::ErrorNumber::FileAccess);
    } catch (const core::FileError &error) {
        // "File not found" in the reader's own words; any other reason as the system gives it.
        if (error.errnoValue() == EFBIG)
            ThrowPictureError(path, {core::Reason::PictureTooLarge, {std::to_string(MaxPictureFileBytes >> 20)}},
                error.number(), EFBIG);
        if (error.errnoValue() == ENOENT)
            ThrowPictureError(path, {core::Reason::PictureNotFound, {}}, error.number(), ENOENT);
        if (error.reasonCode() != core::Reason::System)
            ThrowPictureError(path, {error.reasonCode(), error.values()}, error.number());
        throw PictureError(FileSystemPath(path), error.errnoValue(), error.number());
    }
}

bool PictureFitsReaders(qint64 width, qint64 height, int bitsPerPixel) noexcept
{
    return decodedBytesOf(width, height, bitsPerPixel) <= AllocationLimitBytes;
}

QImage DecodePicture(const QString &path, std::span<const unsigned char> whole)
{
    // A file shorter than its own structure promises would read as a picture of whatever its
    // missing part defaults to (black rows, a GIF's or JPEG's last pixels repeated): it is cut
    // short, whatever the decoder would make of it. The check also keeps libpng from meeting the
    // end of a cut PNG, where it prints its own "Read Error" on stderr.
    if (whole.empty())
        ThrowPictureError(path, {core::Reason::PictureEmpty, {}});
    if (const std::optional<core::Cause> reason = CutShortReason(whole))
        ThrowPictureError(path, *reason);

    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(whole.data()), qsizetype(whole.size()));
    QBuffer file(&bytes);
    if (!file.open(QIODevice::ReadOnly))
        ThrowPictureError(path, readerSaid(file.errorString()), core::ErrorNumber::FileAccess);

    // The name's suffix is the first guess at the format, as for a reader given the name; when
    // that format's reader does not know the content (a BMP saved as map.png), the content
    // decides. Content no reader knows stays with the first guess, whose reader says why; but
    // libpng is never handed bytes without the PNG signature: it would print its own "Not a
    // PNG file" before the program's message.
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    std::optional<QImageReader> guessed(std::in_place, &file, suffix);
    if (!guessed->canRead()) {
        guessed.reset();
        file.seek(0);
        guessed.emplace(&file);
        if (!guessed->canRead()) {
            if (suffix == "png")
                ThrowPictureError(
                    path, readerSaid(QCoreApplication::translate("QImageReader", "Unable to read image data")));
            guessed.reset();
            file.seek(0);
            guessed.emplace(&file, suffix);
        }
    }
    QImageReader &reader = *guessed;
    reader.setAllocationLimit(AllocationLimitMegabytes);
    // The pixels as the file stores them: no orientation tag turns a map picture around.
    reader.setAutoTransform(false);

    // Most readers know the claimed size and format from the header alone; refuse a picture
    // whose decoded pixels would not fit the limit before read() gets a chance to allocate them.
    // They are counted in the format they decode to (an 8-bit palette picture takes a byte a
    // pixel, a quarter of a true-colour one), or at 4 bytes a pixel when the format is unknown. A
    // top-down BMP reports its height negative, as its header stores it.
    QSize claimed = reader.size();
    if (claimed.height() < 0 && claimed.height() != std::numeric_limits<int>::min())
        claimed.setHeight(-claimed.height());
    // A reader that could not read the header may report a format that is no format at all
    // (Qt's JPEG reader, for a file of SOI and EOI alone, returns whatever its member held): it
    // is taken as unknown, never looked up.
    const QImage::Format reported = reader.imageFormat();
    std::underlying_type_t<QImage::Format> formatNumber = 0;
    std::memcpy(&formatNumber, &reported, sizeof formatNumber); // its bits, not a load of the enum
    const QImage::Format claimedFormat = formatNumber > QImage::Format_Invalid && formatNumber < QImage::NImageFormats
        ? static_cast<QImage::Format>(formatNumber)
        : QImage::Format_Invalid;
    const int bitsPerPixel =
        claimedFormat != QImage::Format_Invalid ? QImage::toPixelFormat(claimedFormat).bitsPerPixel() : 32;
    const qint64 decodedBytes = claimed.isValid() ? decodedBytesOf(claimed.width(), claimed.height(), bitsPerPixel) : 0;
    if (decodedBytes > AllocationLimitBytes) {
        ThrowPictureError(path,
            {core::Reason::PictureTooManyPixels, {std::to_string(claimed.width()), std::to_string(claimed.height())}});
    }

    // Qt's BMP reader decodes into the image it is given when size and format match, and leaves
    // alone the pixels a file does not define (skipped or missing RLE runs). Handing it a
    // zeroed image makes those pixels palette entry 0 (black in true colour) instead of whatever
    // the allocation held, so reading one file twice gives the same picture.
    // The share of the budget is the decoded picture with the file's bytes beside it.
    const PictureMemoryShare memory(std::min(AllocationLimitBytes, decodedBytes + qint64(whole.size())));

    QImage picture;
    if (claimed.isValid() && !claimed.isEmpty() && claimedFormat != QImage::Format_Invalid) {
        picture = QImage(claimed, claimedFormat);
        if (picture.isNull())
            throw std::bad_alloc(); // memory ran out: reported as such, not as a bad picture
        picture.fill(0);
    }
    if (!reader.read(&picture) || picture.isNull()) {
        const QString reason = reader.errorString();
        ThrowPictureError(path, reason.isEmpty() ? core::Cause{core::Reason::NotAPicture, {}} : readerSaid(reason));
    }
    return picture;
}

QImage ReadPicture(const QString &path)
{
    return DecodePicture(path, ReadPictureFile(path).bytes);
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
