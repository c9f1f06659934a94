// Extensions compared in any case; paths to and from UTF-8 text.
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

std::filesystem::path PathFromText(std::string_view text)
{
    // char8_t text is UTF-8 to the standard library on every system: decoded into UTF-16 on
    // Windows, taken byte for byte on POSIX.
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t *>(text.data()), text.size()));
}

std::string PathText(const std::filesystem::path &path)
{
    std::filesystem::path shown = path;
    shown.make_preferred();
    const std::u8string text = shown.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace core
