// Writing export files whole or not at all, and the gradient pictures: swatch and strip.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <stdexcept>

#include "core/GradientTable.h"

namespace platform {

// A file that could not be written; what() names the file and the system's reason.
class ExportError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What WriteFileWhole does when the target already exists.
enum class ExistingFile { Replace, Keep };

// Writes bytes to path through a temporary file in the same folder that is renamed into place,
// so the target holds either its old content or all the new bytes, never a part. With
// ExistingFile::Keep an existing target is refused (atomically where the file system allows).
// Throws ExportError naming the path and reason; the temporary file is then removed.
void WriteFileWhole(const QString &path, const QByteArray &bytes, ExistingFile existing = ExistingFile::Replace);

// Returns the image encoded as PNG; throws ExportError when Qt cannot encode it.
QByteArray EncodePng(const QImage &image);

// Returns the gradient as a strip of 256 x height pixels (Format_RGB32): column k in the colour
// of entry k (red in its low byte). The top byte of an entry is not shown.
QImage GradientSwatch(const core::GradientTable &gradient, int height = 24);

// Returns the gradient read from the first row of a picture: pixel k becomes entry k as
// 0x00BBGGRR; pixels past 256 are not used, entries past the picture's width stay 0. Pixels are
// taken as the map image takes them: their colour bits, alpha ignored.
core::GradientTable GradientFromStrip(const QImage &strip);

} // namespace platform
