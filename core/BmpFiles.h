// Writing BMP pictures: 8-bit with a colour table, or 24-bit.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/GradientTable.h"

namespace core {

inline constexpr int LargestBmpSide = 16384; // the widest and tallest picture these writers make

// Returns an uncompressed 8-bit BMP (BITMAPINFOHEADER, bottom-up rows) of width x height pixels
// whose colour table is the 256 colour values 0x00BBGGRR of palette (top bytes dropped) and
// whose pixel (x, y) is palette entry indices[width * y + x]. Throws std::invalid_argument when
// a side lies outside 1..LargestBmpSide or indices does not hold width x height values.
std::vector<unsigned char> EncodeIndexedBmp(int width, int height,
    std::span<const std::int32_t, GradientEntries> palette, std::span<const std::uint8_t> indices);

// Returns an uncompressed 24-bit BMP whose pixel (x, y) has the colour value colours[width * y + x]
// (0x00BBGGRR, top byte dropped). Throws std::invalid_argument as EncodeIndexedBmp.
std::vector<unsigned char> EncodeTrueColourBmp(int width, int height, std::span<const std::int32_t> colours);

} // namespace core
