// Colour values written as hex digits.
#include "core/ColourValues.h"

#include <cstdio>

namespace core {

// Formats colours as six-digit hex in two byte orders: 0x00FF8040 becomes "#4080ff" here, red
// first, and "ff8040" in ValueHex, as stored.
std::string HtmlColour(std::int32_t colour)
{
    const Rgb c = RgbOf(colour);
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

std::string ValueHex(std::int32_t colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(colour) & 0xFFFFFFu);
    return text;
}

} // namespace core
