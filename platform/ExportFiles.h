// Writing export files whole or not at all, and the gradient pictures: swatch and strip.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

#include "core/Errors.h"
#include "core/GradientTable.h"

namespace platform {

// A file that could not be written, or a picture that could not be encoded. The fields say
// which file, what kind of failure and why; what() reads "Cannot write <path>: <reason>" (or
// "Cannot encode the picture: <reason>") for logs, and after the file's name "cannot write:
// <reason>" (or "cannot encode the picture: <reason>").
class ExportError final : public core::Error {
public:
    enum class Kind {
        Exists,         // the target exists and was to be kept (ExistingFile::Keep); errno EEXIST
        NotRegularFile, // the target is a folder, pipe or device, left alone
        MissingFolder,  // the folder that should hold the target does not exist; errno ENOENT
        System,         // the system refused a step of the write; errnoValue() says why
        Encoding,       // the picture could not be encoded; no file was touched, path() is empty
    };

    // cause: why, in the program's terms (the system's reason has errnoValue as its data);
    // errnoValue: the system's error number, 0 when the reason is not the system's. The number
    // follows from the kind: Exists and NotRegularFile FileAccess, MissingFolder PathNotFound,
    // Encoding InvalidFormat, System the thrower's (by default the one errnoValue gives).
    ExportError(Kind kind, const std::filesystem::path &path, const core::Cause &cause, int errnoValue = 0);
    ExportError(Kind kind, const std::filesystem::path &path, const core::Cause &cause, int errnoValue,
        core::ErrorNumber number);

    Kind kind() const noexcept { return m_kind; }

private:
    Kind m_kind;
};

// What WriteFileWhole does when the target already exists.
enum class ExistingFile { Replace, Keep };

// core::WriteFileWhole for a Qt path, flushed to disk before the rename (see there for how the
// target holds its old content or all the new bytes, never a part); ExistingFile::Keep refuses
// an existing target. Its failures become ExportError naming the path and reason: Exists,
// NotRegularFile (a folder, pipe or device, left alone), MissingFolder, or System with the
// core's reason and number ("File too large"); nothing of the new file is then left.
void WriteFileWhole(const QString &path, const QByteArray &bytes, ExistingFile existing = ExistingFile::Replace);

// The same for a path as the file system names it: the form the converter takes its output names
// in, so that a name's bytes (no UTF-8, say) reach the file system as typed.
void WriteFileWhole(const std::filesystem::path &path, std::span<const unsigned char> bytes,
    ExistingFile existing = ExistingFile::Replace);
void WriteFileWhole(
    const std::filesystem::path &path, const QByteArray &bytes, ExistingFile existing = ExistingFile::Replace);

// Returns the image encoded in a picture format Qt writes ("png", "bmp", "jpg", ...); throws
// ExportError of kind Encoding when Qt cannot encode it in that format.
QByteArray EncodePicture(const QImage &image, const QByteArray &format);

// Returns the image encoded as PNG; throws ExportError of kind Encoding when Qt cannot encode it.
QByteArray EncodePng(const QImage &image);

// Returns the gradient as a strip of 256 x height pixels (Format_RGB32): column k in the colour
// of entry k (red in its low byte). The top byte of an entry is not shown.
QImage GradientSwatch(const core::GradientTable &gradient, int height = 24);

// Returns the gradient read from the first row of a picture: pixel k becomes entry k as
// 0x00BBGGRR; pixels past 256 are not used, entries past the picture's width stay 0. Pixels are
// taken as the map image takes them: their colour bits, alpha ignored.
core::GradientTable GradientFromStrip(const QImage &strip);

} // namespace platform
