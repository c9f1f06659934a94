// File names as users type them: extensions compared in any case.
#pragma once

#include <string_view>

namespace core {

// Returns whether the two texts are the same with ASCII letters compared without case: "PNG"
// and "png" are, "png" and "pn" are not. Other bytes compare as they are.
bool EqualIgnoringCase(std::string_view first, std::string_view second) noexcept;

// Returns whether name ends in extension (with its dot, ".bmp") in any case and holds something
// before it: "map.BMP" does, ".bmp" alone does not.
bool HasExtension(std::string_view name, std::string_view extension) noexcept;

} // namespace core
