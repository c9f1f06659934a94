// Whole-or-nothing file writes and the gradient pictures.
#include "platform/ExportFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/MatrixBuilder.h"
#include "platform/MapImage.h"

namespace platform {

namespace {

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw ExportError(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason).toStdString());
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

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

} // namespace

void WriteFileWhole(const QString &path, const QByteArray &bytes, ExistingFile existing)
{
    const QFileInfo target(path);
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    struct stat targetInfo {};
    const bool targetExists = ::stat(targetName.constData(), &targetInfo) == 0;
    if (targetExists && existing == ExistingFile::Keep)
        fail(path, QStringLiteral("the file exists (use --force to replace it)"));
    // Renaming over a folder, pipe or device would replace it by a plain file (as root even
    // /dev/null); such targets are refused and left alone.
    if (targetExists && !S_ISREG(targetInfo.st_mode))
        fail(path, QStringLiteral("it is not a regular file"));
    if (!target.absoluteDir().exists())
        fail(path, QStringLiteral("the folder %1 does not exist").arg(QDir::toNativeSeparators(target.absolutePath())));

    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        fail(path, temporary.errorString());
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
    ::fchmod(temporary.handle(), mode);
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        fail(path, temporary.errorString());
    if (::fsync(temporary.handle()) != 0)
        fail(path, systemReason(errno));
    const QByteArray temporaryName = QFile::encodeName(temporary.fileName());
    temporary.close();

    int error = 0;
    if (existing == ExistingFile::Keep)
        error = renameNoReplace(temporaryName, targetName);
    else if (::rename(temporaryName.constData(), targetName.constData()) != 0)
        error = errno;
    if (error == EEXIST)
        fail(path, QStringLiteral("the file exists (use --force to replace it)"));
    if (error != 0)
        fail(path, systemReason(error));
    temporary.setAutoRemove(false);  // it now is the target (or was unlinked after linking)
}

QByteArray EncodePng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw ExportError(QStringLiteral("Cannot encode the PNG image: %1").arg(writer.errorString()).toStdString());
    return bytes;
}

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
