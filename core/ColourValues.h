// A colour value 0x00BBGGRR (red in the low byte) taken apart, put together, and written out.
#pragma once

#include <cstdint>
#include <string>

namespace core {

// The three channels of a colour value, 0 to 255 each.
struct Rgb {
    unsigned red = 0;
    unsigned green = 0;
    unsigned blue = 0;
};

// Returns the channels of a colour value; its top byte is ignored.
constexpr Rgb RgbOf(std::int32_t colour) noexcept
{
    const auto bits = static_cast<std::uint32_t>(colour);
    return {bits & 0xFFu, (bits >> 8) & 0xFFu, (bits >> 16) & 0xFFu};
}

// Returns the colour value 0x00BBGGRR of three channels; each is taken modulo 256.
constexpr std::int32_t ColourValueOf(unsigned red, unsigned green, unsigned blue) noexcept
{
    return static_cast<std::int32_t>((red & 0xFFu) | (green & 0xFFu) << 8 | (blue & 0xFFu) << 16);
}

// "#rrggbb": the colour as people write it, lower-case hex digits; the top byte is ignored.
std::string HtmlColour(std::int32_t colour);

// "bbggrr": the colour value itself as six lower-case hex digits; the top byte is ignored.
std::string ValueHex(std::int32_t colour);

} // namespace core
