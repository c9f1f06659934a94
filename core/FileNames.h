// File names as users type them: extensions compared in any case, and the UTF-8 text that names
// a path on every system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace core {

// Returns whether the two texts are the same with ASCII letters compared without case: "PNG"
// and "png" are, "png" and "pn" are not. Other bytes compare as they are.
bool EqualIgnoringCase(std::string_view first, std::string_view second) noexcept;

// Returns whether name ends in extension (with its dot, ".bmp") in any case and holds something
// before it: "map.BMP" does, ".bmp" alone does not.
bool HasExtension(std::string_view name, std::string_view extension) noexcept;

// Returns the path that text names. The programs hold every name they are given (a command-line
// word, a typed name) as UTF-8, so text is read as UTF-8 on every system: on Windows a plain
// std::string would be read in the ANSI code page, which spells few names (C:\Карты\холм.bmp
// only in a Cyrillic one). On POSIX the bytes are the path's as they are. Throws
// std::filesystem::filesystem_error when text is no UTF-8 on Windows, else nothing but
// std::bad_alloc.
std::filesystem::path PathFromText(std::string_view text);

// Returns path as the programs show it in their messages and reports: UTF-8 text with the
// system's own separators ("\" on Windows, as its users write them). On POSIX the path's bytes as
// they are. The reverse of PathFromText but for the separators. Throws
// std::filesystem::filesystem_error for a Windows name that is no UTF-16 (a lone surrogate), else
// nothing but std::bad_alloc.
std::string PathText(const std::filesystem::path &path);

} // namespace core
