// BMP writers for maps and templates.
#include "core/BmpFiles.h"

#include <stdexcept>
#include <string>

#include "core/LittleEndian.h"

namespace core {

namespace {

// Builds complete BMP files in memory, headers first, then the colour table if there is one, then
// the pixel rows. Both encoders check the sizes before anything else, because the header
// arithmetic and the row reads rely on that check. The headers fix the offset and byte count of
// the pixels in advance, so the encoders must append exactly that many bytes. Both take their row
// padding from the same row length as the headers, which keeps the two in step.
constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t PixelsPerMetre = 2835; // 72 dots per inch

// Bytes of one stored row, rounded up to a multiple of four as BMP demands. For width 71 at 8
// bits: 568 + 31 = 599, / 32 = 18, * 4 = 72. At 24 bits the same width gives 216.
std::uint32_t rowBytes(int width, int bitsPerPixel)
{
    return (static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bitsPerPixel) + 31) / 32 * 4;
}

// Bounds the sides so that the 32-bit sums in headers cannot overflow: the largest 24-bit picture
// has 49152 * 16384 = 805306368 pixel bytes.
void checkSize(int width, int height, std::size_t values)
{
    if (width < 1 || height < 1 || width > LargestBmpSide || height > LargestBmpSide)
        throw std::invalid_argument("a BMP side must lie within 1.." + std::to_string(LargestBmpSide));
    // The encoders index by width and row without further checks, so a shorter buffer would be
    // read past its end.
    if (values != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("the pixels do not fill a picture of the size given");
}

// Both headers; the pixel rows follow the colour table, if any.
std::vector<unsigned char> headers(int width, int height, int bitsPerPixel, std::uint32_t colours)
{
    // The table takes four bytes a colour: 14 + 40 + 4 * 256 = 1078 with a full table, 54 without
    // one.
    const std::uint32_t pixelOffset = FileHeaderSize + InfoHeaderSize + 4 * colours;
    const std::uint32_t pixelBytes = rowBytes(width, bitsPerPixel) * static_cast<std::uint32_t>(height);
    std::vector<unsigned char> out;
    // Room for the whole file, not just the headers, so the rows appended later need no
    // reallocation.
    out.reserve(pixelOffset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    AppendLittleEndian32(out, pixelOffset + pixelBytes);
    AppendLittleEndian32(out, 0); // two reserved 16-bit fields
    AppendLittleEndian32(out, pixelOffset);
    AppendLittleEndian32(out, InfoHeaderSize);
    AppendLittleEndian32(out, static_cast<std::uint32_t>(width));
    AppendLittleEndian32(out, static_cast<std::uint32_t>(height)); // positive: the bottom row comes first
    AppendLittleEndian16(out, 1);                                  // planes
    AppendLittleEndian16(out, static_cast<std::uint32_t>(bitsPerPixel));
    AppendLittleEndian32(out, 0); // BI_RGB, no compression
    AppendLittleEndian32(out, pixelBytes);
    AppendLittleEndian32(out, PixelsPerMetre);
    AppendLittleEndian32(out, PixelsPerMetre);
    AppendLittleEndian32(out, colours); // colours used
    AppendLittleEndian32(out, 0);       // all of them important
    return out;
}

} // namespace

// An index is a byte and the palette has 256 entries, so no index can point outside the table and
// none is checked.
std::vector<unsigned char> EncodeIndexedBmp(int width, int height,
    std::span<const std::int32_t, GradientEntries> palette, std::span<const std::uint8_t> indices)
{
    checkSize(width, height, indices.size());
    std::vector<unsigned char> out = headers(width, height, 8, GradientEntries);
    for (const std::int32_t colour : palette) {
        // Red sits in the low byte of a colour value but blue comes first in the file: 0x00FF8040
        // is written as FF 80 40 00.
        const auto bits = static_cast<std::uint32_t>(colour);
        out.push_back(static_cast<unsigned char>(bits >> 16)); // blue
        out.push_back(static_cast<unsigned char>(bits >> 8));  // green
        out.push_back(static_cast<unsigned char>(bits));       // red
        out.push_back(0);
    }
    // Between 0 and 3 bytes; 72 - 71 = 1 for a map 71 wide.
    const std::size_t padding = rowBytes(width, 8) - static_cast<std::size_t>(width);
    // Rows are given top first and stored bottom first. y has to be signed, as the loop ends when
    // it reaches -1.
    for (int y = height - 1; y >= 0; --y) {
        const auto row = indices.subspan(
            static_cast<std::size_t>(y) * static_cast<std::size_t>(width), static_cast<std::size_t>(width));
        out.insert(out.end(), row.begin(), row.end());
        out.insert(out.end(), padding, 0);
    }
    return out;
}

std::vector<unsigned char> EncodeTrueColourBmp(int width, int height, std::span<const std::int32_t> colours)
{
    checkSize(width, height, colours.size());
    std::vector<unsigned char> out = headers(width, height, 24, 0);
    // A pixel takes three bytes here, so width 71 needs 216 - 213 = 3 bytes of padding.
    const std::size_t padding = rowBytes(width, 24) - 3 * static_cast<std::size_t>(width);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            // Three bytes a pixel, blue first as in the colour table, but without its fourth byte.
            const auto bits = static_cast<std::uint32_t>(
                colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]);
            out.push_back(static_cast<unsigned char>(bits >> 16));
            out.push_back(static_cast<unsigned char>(bits >> 8));
            out.push_back(static_cast<unsigned char>(bits));
        }
        out.insert(out.end(), padding, 0);
    }
    return out;
}

} // namespace core
