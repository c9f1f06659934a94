// The BMP writers' headers and layout.
#include "core/BmpFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/Surfaces.h"

namespace core {
namespace {

// Reads four bytes, lowest first, as BMP headers store them. The last byte is widened to unsigned
// before its shift, since a set top bit would not fit an int.
std::uint32_t get32(const std::vector<unsigned char> &bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

TEST(BmpFilesTest, IndexedBmpHoldsTheTableAndBottomUpPaddedRows)
{
    // 3 x 2: each row padded to 4 bytes.
    const GradientTable gradient = testsupport::GreyRampTable();
    const std::vector<std::uint8_t> indices = {1, 2, 3, 4, 5, 6};
    const std::vector<unsigned char> bmp = EncodeIndexedBmp(3, 2, gradient.Entries, indices);
    // File header, info header, 256 table entries of 4 bytes, then two rows of 3 indices padded to
    // 4.
    ASSERT_EQ(bmp.size(), 14u + 40u + 1024u + 8u);
    EXPECT_EQ(get32(bmp, 2), bmp.size());
    EXPECT_EQ(get32(bmp, 10), 14u + 40u + 1024u);
    EXPECT_EQ(get32(bmp, 18), 3u);
    EXPECT_EQ(get32(bmp, 22), 2u);
    EXPECT_EQ(bmp[28], 8);
    // Entry 77 starts at 54 + 308; 77 is 0x4D in blue, green and red, and the fourth byte is 0.
    EXPECT_EQ(get32(bmp, 54 + 4 * 77), 0x004D4D4Du);
    const std::vector<unsigned char> rows(bmp.end() - 8, bmp.end());
    // The second row comes first.
    EXPECT_EQ(rows, (std::vector<unsigned char>{4, 5, 6, 0, 1, 2, 3, 0}));

    // Colours hold red in the low byte, but the file wants blue first: 0x112233 is written as 11
    // 22 33. Six bytes are padded to 8.
    const std::vector<unsigned char> colour = EncodeTrueColourBmp(2, 1, std::vector<std::int32_t>{0x0000FF, 0x112233});
    ASSERT_EQ(colour.size(), 54u + 8u);
    EXPECT_EQ(std::vector<unsigned char>(colour.begin() + 54, colour.end()),
        (std::vector<unsigned char>{0, 0, 0xFF, 0x11, 0x22, 0x33, 0, 0}));

    EXPECT_THROW(EncodeIndexedBmp(0, 2, gradient.Entries, {}), std::invalid_argument);
    // Nine indices are needed and six are given.
    EXPECT_THROW(EncodeIndexedBmp(3, 3, gradient.Entries, indices), std::invalid_argument);
}

} // namespace
} // namespace core
