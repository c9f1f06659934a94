// The one conversion from a path as Qt holds it to the path the file system and the core take.
#pragma once

#include <QString>

#include <filesystem>

namespace platform {

// Returns path as the file system names it (the local 8-bit encoding of the text). Throws
// nothing but std::bad_alloc.
std::filesystem::path FileSystemPath(const QString &path);

} // namespace platform
