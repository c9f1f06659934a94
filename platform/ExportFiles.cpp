// Whole-or-nothing file writes and the gradient pictures.
#include "platform/ExportFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/MatrixBuilder.h"
#include "platform/MapImage.h"

namespace platform {

namespace {

using Kind = ExportError::Kind;

std::filesystem::path fileSystemPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

[[noreturn]] void fail(Kind kind, const QString &path, const std::string &reason, int errnoValue = 0)
{
    throw ExportError(kind, fileSystemPath(path), reason, errnoValue);
}

[[noreturn]] void failWithErrno(const QString &path, int errnoValue)
{
    fail(Kind::System, path, std::strerror(errnoValue), errnoValue);
}

// Moves from onto to unless to exists. Returns 0 or an errno value.
int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
#endif
    // A hard link refuses an existing target as atomically; some file systems have no links.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP)
        return errno;
    struct stat info {};
    if (::lstat(to.constData(), &info) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// Writes all bytes to fd; returns 0 or the errno of the failed write.
int writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        left -= written;
    }
    return 0;
}

// The temporary file beside the target: created private and unique, removed again unless
// release() says it has become the target.
class TemporaryFile final {
public:
    explicit TemporaryFile(QByteArray nameTemplate) : m_name(std::move(nameTemplate))
    {
        m_fd = ::mkostemp(m_name.data(), O_CLOEXEC);
        m_error = m_fd < 0 ? errno : 0;
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_released && m_error == 0)
            ::unlink(m_name.constData());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int openError() const noexcept { return m_error; }
    int fd() const noexcept { return m_fd; }
    const QByteArray &name() const noexcept { return m_name; }
    // Closes the file; returns 0 or the errno of a failed close.
    int close() noexcept
    {
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0 ? 0 : errno;
    }
    void release() noexcept { m_released = true; }

private:
    QByteArray m_name;
    int m_fd = -1;
    int m_error = 0;
    bool m_released = false;
};

} // namespace

ExportError::ExportError(Kind kind, std::filesystem::path path, std::string reason, int errnoValue)
    : std::runtime_error(kind == Kind::Encoding ? "Cannot encode the picture: " + reason
                                                : "Cannot write " + path.string() + ": " + reason),
      m_kind(kind), m_path(std::move(path)), m_reason(std::move(reason)), m_errno(errnoValue)
{
}

void WriteFileWhole(const QString &path, const QByteArray &bytes, ExistingFile existing)
{
    const QFileInfo target(path);
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    struct stat targetInfo {};
    const bool targetExists = ::stat(targetName.constData(), &targetInfo) == 0;
    if (targetExists && existing == ExistingFile::Keep)
        fail(Kind::Exists, path, "the file exists", EEXIST);
    // Renaming over a folder, pipe or device would replace it by a plain file (as root even
    // /dev/null); such targets are refused and left alone.
    if (targetExists && !S_ISREG(targetInfo.st_mode))
        fail(Kind::NotRegularFile, path, "it is not a regular file");
    if (!target.absoluteDir().exists()) {
        fail(Kind::MissingFolder, path,
             "the folder " + QDir::toNativeSeparators(target.absolutePath()).toStdString() + " does not exist", ENOENT);
    }

    TemporaryFile temporary(QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName()) +
                            ".XXXXXX");
    if (temporary.openError() != 0)
        failWithErrno(path, temporary.openError());
    // The temporary file starts private; give the result the mode a new file would have, or
    // keep the mode of the file it replaces.
    mode_t mode = 0;
    if (targetExists) {
        mode = targetInfo.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(temporary.fd(), mode);
    if (const int error = writeAll(temporary.fd(), bytes); error != 0)
        failWithErrno(path, error);
    if (::fsync(temporary.fd()) != 0)
        failWithErrno(path, errno);
    if (const int error = temporary.close(); error != 0)
        failWithErrno(path, error);

    int error = 0;
    if (existing == ExistingFile::Keep)
        error = renameNoReplace(temporary.name(), targetName);
    else if (::rename(temporary.name().constData(), targetName.constData()) != 0)
        error = errno;
    if (error == EEXIST)
        fail(Kind::Exists, path, "the file exists", EEXIST);
    if (error != 0)
        failWithErrno(path, error);
    temporary.release();  // it now is the target (or was unlinked after linking)
}

QByteArray EncodePicture(const QImage &image, const QByteArray &format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        throw ExportError(Kind::Encoding, {}, writer.errorString().toStdString());
    return bytes;
}

QByteArray EncodePng(const QImage &image) { return EncodePicture(image, "png"); }

QImage GradientSwatch(const core::GradientTable &gradient, int height)
{
    QImage image(core::GradientEntries, std::max(height, 1), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int k = 0; k < core::GradientEntries; ++k)
            line[k] = RgbOfColourValue(gradient.Entries[static_cast<std::size_t>(k)]);
    }
    return image;
}

core::GradientTable GradientFromStrip(const QImage &strip)
{
    core::GradientTable gradient;
    const int count = std::min(strip.width(), core::GradientEntries);
    if (count <= 0 || strip.height() <= 0)
        return gradient;
    // Straight colour bits with alpha ignored, exactly as the map image takes a picture's pixels,
    // so a map painted in the strip's colours matches its entries whatever their alpha.
    const QImage row = strip.copy(0, 0, count, 1).convertToFormat(QImage::Format_ARGB32);
    if (row.isNull())
        throw std::bad_alloc();
    const auto *line = reinterpret_cast<const QRgb *>(row.constScanLine(0));
    for (int k = 0; k < count; ++k)
        gradient.Entries[static_cast<std::size_t>(k)] = ColourValue(line[k]);
    return gradient;
}

} // namespace platform
