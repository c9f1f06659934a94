// Palette files from the gradient, each format's own layout, and the entries' names.
#include "core/PaletteFiles.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "core/ColourValues.h"
#include "core/FileNames.h"

namespace core {

namespace {

// Turns a gradient table into the bytes of a palette file, held in a string. A caller picks the
// format from a file extension, may build names that tell which height each entry gives, and
// passes both to the encoder, which writes the entries in index order. Formats without room for
// names drop them. No state is kept between calls. The numeric part of each text line goes through
// a 64-character buffer that would cut longer text, so names are appended outside it.
std::string format(const char *pattern, unsigned a, unsigned b, unsigned c)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

} // namespace

bool IsOwnMatch(const GradientTable &gradient, int k) noexcept
{
    // The range test comes first, so the lookup is never asked about an index outside the table.
    return k >= 0 && k < GradientEntries && PixelIndexOfEntry(gradient, k) == k;
}

std::optional<PaletteFormat> PaletteFormatOf(std::string_view extension) noexcept
{
    if (EqualIgnoringCase(extension, ".gpl"))
        return PaletteFormat::Gimp;
    if (EqualIgnoringCase(extension, ".pal"))
        return PaletteFormat::Jasc;
    if (EqualIgnoringCase(extension, ".act"))
        return PaletteFormat::Adobe;
    if (EqualIgnoringCase(extension, ".txt"))
        return PaletteFormat::PaintNet;
    return std::nullopt;
}

std::vector<std::string> PaletteEntryNames(const GradientTable &gradient, const HeightScale &scale)
{
    // The scan runs upward, so the last assignment leaves the highest index that qualifies; it
    // stays 0 when none does.
    int largest = 0;
    for (int k = 0; k < GradientEntries; ++k)
        if (IsOwnMatch(gradient, k) && gradient.Entries[static_cast<std::size_t>(k)] != BorderColour)
            largest = k;
    const std::int32_t step = HeightStep(scale.span, largest);
    std::vector<std::string> names;
    names.reserve(GradientEntries);
    for (int k = 0; k < GradientEntries; ++k) {
        const std::int32_t colour = gradient.Entries[static_cast<std::size_t>(k)];
        std::string name = std::to_string(k) + ": ";
        // The order of the cases matters: a repeated border colour is reported as a duplicate, not
        // as the border. If entries 5 and 9 share a colour, entry 9 is named "9: as 5".
        if (const int first = PixelIndexOfEntry(gradient, k); first < 0) {
            name += "matches no pixel";
        } else if (first != k) {
            name += "as " + std::to_string(first);
        } else if (colour == BorderColour) {
            name += "border colour";
        } else if (const std::optional<std::int32_t> height = HeightOfIndex(scale, k, step)) {
            name += "height " + std::to_string(*height);
        } else {
            name += "height out of range";
        }
        names.push_back(std::move(name));
    }
    return names;
}

std::string EncodePalette(
    PaletteFormat paletteFormat, const GradientTable &gradient, std::span<const std::string> names)
{
    // Past this check a non-empty names has an element for every k the loops use, so nameOf can
    // index it unchecked.
    if (!names.empty() && names.size() != static_cast<std::size_t>(GradientEntries))
        throw std::invalid_argument("a palette needs one name per gradient entry");
    const auto nameOf = [&](int k) { return names.empty() ? std::to_string(k) : names[static_cast<std::size_t>(k)]; };
    std::string out;
    switch (paletteFormat) {
    case PaletteFormat::Gimp:
        out = "GIMP Palette\nName: Hillwright gradient\nColumns: 16\n#\n";
        for (int k = 0; k < GradientEntries; ++k) {
            const Rgb c = RgbOf(gradient.Entries[static_cast<std::size_t>(k)]);
            out += format("%3u %3u %3u\t", c.red, c.green, c.blue) + nameOf(k) + "\n";
        }
        break;
    case PaletteFormat::Jasc:
        out = "JASC-PAL\r\n0100\r\n256\r\n";
        for (const std::int32_t colour : gradient.Entries) {
            const Rgb c = RgbOf(colour);
            out += format("%u %u %u\r\n", c.red, c.green, c.blue);
        }
        break;
    case PaletteFormat::Adobe:
        // Raw bytes without a header. A zero component puts a null byte in the string, so its
        // length must come from size().
        for (const std::int32_t colour : gradient.Entries) {
            const Rgb c = RgbOf(colour);
            out += static_cast<char>(c.red);
            out += static_cast<char>(c.green);
            out += static_cast<char>(c.blue);
        }
        break;
    case PaletteFormat::PaintNet:
        out = "; paint.net Palette File\n"
              "; Lines that start with a semicolon are comments.\n"
              "; Colors are written as 8-digit hexadecimal numbers: aarrggbb.\n"
              "; Hillwright gradient, 256 entries in index order; Paint.NET shows the first 96.\n";
        for (int k = 0; k < GradientEntries; ++k) {
            const Rgb c = RgbOf(gradient.Entries[static_cast<std::size_t>(k)]);
            // The name takes a comment line of its own above its colour. Red 255, green 128, blue
            // 0 becomes FFFF8000, the leading FF being full opacity.
            out += "; " + nameOf(k) + "\n" + format("FF%02X%02X%02X\n", c.red, c.green, c.blue);
        }
        break;
    }
    return out;
}

} // namespace core
