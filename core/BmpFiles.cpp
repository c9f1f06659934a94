// BMP writers for maps and templates, and the length check that tells a BMP still being written.
#include "core/BmpFiles.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace core {

namespace {

constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t PixelsPerMetre = 2835;  // 72 dots per inch

void put16(std::vector<unsigned char> &out, std::uint32_t value)
{
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void put32(std::vector<unsigned char> &out, std::uint32_t value)
{
    put16(out, value & 0xFFFFu);
    put16(out, value >> 16);
}

std::uint32_t get16(std::span<const unsigned char> bytes, std::size_t at) noexcept
{
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8;
}

std::uint32_t get32(std::span<const unsigned char> bytes, std::size_t at) noexcept
{
    return get16(bytes, at) | get16(bytes, at + 2) << 16;
}

std::uint32_t rowBytes(int width, int bitsPerPixel)
{
    return (static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bitsPerPixel) + 31) / 32 * 4;
}

void checkSize(int width, int height, std::size_t values)
{
    if (width < 1 || height < 1 || width > LargestBmpSide || height > LargestBmpSide)
        throw std::invalid_argument("a BMP side must lie within 1.." + std::to_string(LargestBmpSide));
    if (values != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("the pixels do not fill a picture of the size given");
}

// Both headers; the pixel rows follow the colour table, if any.
std::vector<unsigned char> headers(int width, int height, int bitsPerPixel, std::uint32_t colours)
{
    const std::uint32_t pixelOffset = FileHeaderSize + InfoHeaderSize + 4 * colours;
    const std::uint32_t pixelBytes = rowBytes(width, bitsPerPixel) * static_cast<std::uint32_t>(height);
    std::vector<unsigned char> out;
    out.reserve(pixelOffset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, pixelOffset + pixelBytes);
    put32(out, 0);  // two reserved 16-bit fields
    put32(out, pixelOffset);
    put32(out, InfoHeaderSize);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));  // positive: the bottom row comes first
    put16(out, 1);                                   // planes
    put16(out, static_cast<std::uint32_t>(bitsPerPixel));
    put32(out, 0);  // BI_RGB, no compression
    put32(out, pixelBytes);
    put32(out, PixelsPerMetre);
    put32(out, PixelsPerMetre);
    put32(out, colours);  // colours used
    put32(out, 0);        // all of them important
    return out;
}

} // namespace

std::vector<unsigned char> EncodeIndexedBmp(int width, int height, std::span<const std::int32_t, GradientEntries> palette,
                                            std::span<const std::uint8_t> indices)
{
    checkSize(width, height, indices.size());
    std::vector<unsigned char> out = headers(width, height, 8, GradientEntries);
    for (const std::int32_t colour : palette) {
        const auto bits = static_cast<std::uint32_t>(colour);
        out.push_back(static_cast<unsigned char>(bits >> 16));  // blue
        out.push_back(static_cast<unsigned char>(bits >> 8));   // green
        out.push_back(static_cast<unsigned char>(bits));        // red
        out.push_back(0);
    }
    const std::size_t padding = rowBytes(width, 8) - static_cast<std::size_t>(width);
    for (int y = height - 1; y >= 0; --y) {
        const auto row = indices.subspan(static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                                         static_cast<std::size_t>(width));
        out.insert(out.end(), row.begin(), row.end());
        out.insert(out.end(), padding, 0);
    }
    return out;
}

std::vector<unsigned char> EncodeTrueColourBmp(int width, int height, std::span<const std::int32_t> colours)
{
    checkSize(width, height, colours.size());
    std::vector<unsigned char> out = headers(width, height, 24, 0);
    const std::size_t padding = rowBytes(width, 24) - 3 * static_cast<std::size_t>(width);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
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

std::optional<std::uint64_t> BmpDeclaredLength(std::span<const unsigned char> header) noexcept
{
    if (header.size() < FileHeaderSize + 16 || header[0] != 'B' || header[1] != 'M')
        return std::nullopt;
    const std::uint64_t pixelOffset = get32(header, 10);
    const std::uint32_t infoSize = get32(header, 14);
    std::uint64_t width = 0, height = 0, bits = 0, compression = 0, imageSize = 0;
    if (infoSize == 12) {  // OS/2 core header: 16-bit sides, never compressed
        width = get16(header, 18);
        height = get16(header, 20);
        bits = get16(header, 24);
    } else if (infoSize >= InfoHeaderSize && header.size() >= FileHeaderSize + InfoHeaderSize) {
        // A top-down picture stores its height negative.
        width = static_cast<std::uint64_t>(std::abs(std::int64_t{static_cast<std::int32_t>(get32(header, 18))}));
        height = static_cast<std::uint64_t>(std::abs(std::int64_t{static_cast<std::int32_t>(get32(header, 22))}));
        bits = get16(header, 28);
        compression = get32(header, 30);
        imageSize = get32(header, 34);
    } else {
        return std::nullopt;
    }
    constexpr std::uint64_t Uncompressed = 0, BitFields = 3, AlphaBitFields = 6;
    if (compression == Uncompressed || compression == BitFields || compression == AlphaBitFields)
        return pixelOffset + (width * bits + 31) / 32 * 4 * height;
    if (imageSize != 0)
        return pixelOffset + imageSize;
    return std::nullopt;
}

} // namespace core
