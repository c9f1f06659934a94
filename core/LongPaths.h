// The form of a Windows path that the file APIs take at any length (the "\\?\" form), worked out
// as text so that every system builds and tests it; the Windows file access uses it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// The length from which a full Windows path must take the "\\?\" form: a folder name the system
// makes must leave room for an 8.3 file name in it (MAX_PATH 260 less 12).
inline constexpr std::size_t LongPathFrom = 248;

// Returns the name under which Windows opens path at any length: path itself while its full form
// is shorter than LongPathFrom characters; otherwise its full form, "\\?\" in front ("\\?\C:\..."
// for a drive path, "\\?\UNC\server\share\..." for a network one). The full form is path made
// absolute against currentFolder (a drive or network folder: a relative path is taken from it, a
// path from the root ("\maps") from its drive or share), with '/' read as '\', repeated separators
// made one and the "." and ".." parts resolved as Windows does (".." stops at the drive or share).
// A path already in the "\\?\" or "\\.\" form, and a path relative to another drive's current
// folder ("D:maps"), are returned as they are. Throws nothing but std::bad_alloc.
std::wstring ExtendedLengthPath(std::wstring_view path, std::wstring_view currentFolder);

} // namespace core
