// Extensions compared in any case.
#include "core/FileNames.h"

#include <algorithm>

namespace core {

namespace {

char lowerAscii(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool EqualIgnoringCase(std::string_view first, std::string_view second) noexcept
{
    return std::equal(first.begin(), first.end(), second.begin(), second.end(),
        [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
}

bool HasExtension(std::string_view name, std::string_view extension) noexcept
{
    return name.size() > extension.size() && EqualIgnoringCase(name.substr(name.size() - extension.size()), extension);
}

} // namespace core
