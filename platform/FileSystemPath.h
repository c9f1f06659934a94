// The one conversion between a path as Qt holds it and the path the file system and the core take.
#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Returns path as the file system names it: the local 8-bit encoding of the text on POSIX, the
// UTF-16 text itself with Windows' separators ('\') on Windows. Throws nothing but std::bad_alloc.
std::filesystem::path FileSystemPath(const QString &path);

// The reverse of FileSystemPath: path as Qt holds it. Throws nothing but std::bad_alloc.
QString QtPath(const std::filesystem::path &path);

// Whether a file name given as text (the command line's bytes) comes back unchanged from a
// QString, as the window and the viewer hold every name: on POSIX a name that is no UTF-8 does
// not, and would become another name (its bytes replaced by U+FFFD). Throws nothing but
// std::bad_alloc.
bool QtHoldsName(const std::string &name);

// For a name QtHoldsName refuses: "NAME: the name is not UTF-8, which PROGRAM cannot keep as
// typed; rename the file or choose another name" (its bad bytes shown as U+FFFD); nothing for a
// name it holds.
std::optional<std::string> NameQtCannotHold(const std::string &name, const char *program);

} // namespace platform
