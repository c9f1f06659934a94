// The one conversion between a path as Qt holds it and the path the file system and the core take.
#pragma once

#include <QString>

#include <filesystem>

namespace platform {

// Returns path as the file system names it: the local 8-bit encoding of the text on POSIX, the
// UTF-16 text itself with Windows' separators ('\') on Windows. Throws nothing but std::bad_alloc.
std::filesystem::path FileSystemPath(const QString &path);

// The reverse of FileSystemPath: path as Qt holds it. Throws nothing but std::bad_alloc.
QString QtPath(const std::filesystem::path &path);

} // namespace platform
