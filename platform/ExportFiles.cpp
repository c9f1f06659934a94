// Whole-or-nothing file writes and the gradient pictures.
#include "platform/ExportFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>
#include <span>
#include <string>
#include <utility>

#include "core/Errors.h"
#include "core/FileAccess.h"
#include "core/FileNames.h"
#include "core/MatrixBuilder.h"
#include "platform/FileSystemPath.h"
#include "platform/MapImage.h"

namespace platform {

namespace {

using Kind = ExportError::Kind;

[[noreturn]] void fail(Kind kind, const std::filesystem::path &path, const core::Cause &cause, int errnoValue = 0)
{
    throw ExportError(kind, path, cause, errnoValue);
}

} // namespace

namespace {

// System alone takes its number from errnoValue; the other kinds fix it whatever the errno, so
// Exists gives FileAccess even though it carries EEXIST.
core::ErrorNumber numberOfKind(Kind kind, int errnoValue)
{
    switch (kind) {
    case Kind::Exists:
    case Kind::NotRegularFile:
        return core::ErrorNumber::FileAccess;
    case Kind::MissingFolder:
        return core::ErrorNumber::PathNotFound;
    case Kind::Encoding:
        return core::ErrorNumber::InvalidFormat;
    case Kind::System:
        break;
    }
    return core::ErrorNumberOfErrno(errnoValue);
}

} // namespace

ExportError::ExportError(Kind kind, const std::filesystem::path &path, const core::Cause &cause, int errnoValue)
    : ExportError(kind, path, cause, errnoValue, numberOfKind(kind, errnoValue))
{
}

ExportError::ExportError(
    Kind kind, const std::filesystem::path &path, const core::Cause &cause, int errnoValue, core::ErrorNumber number)
    : core::Error(number, cause,
          core::ErrorDetails{
              kind == Kind::Encoding ? core::FileAction::Encode : core::FileAction::Export, path, errnoValue, {}, {}}),
      m_kind(kind)
{
}

void WriteFileWhole(const QString &path, const QByteArray &bytes, ExistingFile existing)
{
    WriteFileWhole(FileSystemPath(path), bytes, existing);
}

void WriteFileWhole(const std::filesystem::path &path, const QByteArray &bytes, ExistingFile existing)
{
    WriteFileWhole(path,
        std::span(reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<std::size_t>(bytes.size())),
        existing);
}

void WriteFileWhole(const std::filesystem::path &path, std::span<const unsigned char> bytes, ExistingFile existing)
{
    // The core's writer does the work; its failures are told in the export's kinds. The path
    // stays the system's bytes throughout: a name that is no UTF-8 is written as given.
    core::WholeFileWrite how;
    how.replaceExisting = existing == ExistingFile::Replace;
    how.sync = true;
    std::error_code absoluteError;
    std::filesystem::path target = path;
#ifdef _WIN32
    // A network or device path ("\\server\share\x", "\\.\pipe\x") stands as it is: GCC 12's
    // std::filesystem::absolute takes "\\.\pipe\x" for a path from the current drive's root.
    const std::wstring &native = path.native();
    const bool fromRoot =
        native.size() >= 2 && (native[0] == L'\\' || native[0] == L'/') && (native[1] == L'\\' || native[1] == L'/');
#else
    const bool fromRoot = false;
#endif
    if (!fromRoot)
        target = std::filesystem::absolute(path, absoluteError);
    try {
        core::WriteFileWhole(absoluteError ? path : target, bytes, how);
    } catch (const core::FileError &error) {
        if (error.reasonCode() == core::Reason::NotRegularFile) // the core's own refusal of a pipe or device
            fail(Kind::NotRegularFile, path, {core::Reason::TargetNotRegular, {}});
        switch (error.errnoValue()) {
        case EEXIST:
            fail(Kind::Exists, path, {core::Reason::FileExists, {}}, EEXIST);
        case EISDIR:
            fail(Kind::NotRegularFile, path, {core::Reason::TargetNotRegular, {}});
        case ENOENT: {
            std::error_code folderError;
            const std::filesystem::path folder = (absoluteError ? path : target).parent_path();
            if (!std::filesystem::is_directory(folder, folderError))
                fail(Kind::MissingFolder, path, {core::Reason::FolderMissing, {core::PathText(folder)}}, ENOENT);
            break;
        }
        default:
            break;
        }
        throw ExportError(Kind::System, path, {error.reasonCode(), error.values()}, error.errnoValue(), error.number());
    }
}

QByteArray EncodePicture(const QImage &image, const QByteArray &format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        throw ExportError(Kind::Encoding, {}, {core::Reason::Detail, {writer.errorString().toStdString()}});
    return bytes;
}

QByteArray EncodePng(const QImage &image)
{
    return EncodePicture(image, "png");
}

QImage GradientSwatch(const core::GradientTable &gradient, int height)
{
    // A height of zero or less still gives one row.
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
    // A strip 300 wide fills all 256 entries; one 10 wide fills entries 0 to 9.
    const int count = std::min(strip.width(), core::GradientEntries);
    if (count <= 0 || strip.height() <= 0)
        return gradient;
    // Straight colour bits with alpha ignored, exactly as the map image takes a picture's pixels,
    // so a map painted in the strip's colours matches its entries whatever their alpha.
    const QImage row = strip.copy(0, 0, count, 1);
    // The copied area is not empty here, so a null row means that its memory could not be had.
    if (row.isNull())
        throw std::bad_alloc();
    const std::vector<std::int32_t> colours = ColourValuesOf(row);
    std::copy(colours.begin(), colours.end(), gradient.Entries.begin());
    return gradient;
}

} // namespace platform
