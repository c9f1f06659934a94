// Statistics, 16-bit scaling and the text and raw exports of the height matrix.
#include "core/MatrixExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/SmallExtentMatrix.h"

namespace core {
namespace {

constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

using testsupport::SmallExtentMatrix;

TEST(MatrixExport, StatisticsCoverTheExtentOrTheWholeGrid)
{
    const auto matrix = SmallExtentMatrix();
    const HeightStatistics extent = StatisticsOf(*matrix, ExportArea::Extent);
    EXPECT_EQ(extent.lowest, -5);
    EXPECT_EQ(extent.highest, 12);
    EXPECT_DOUBLE_EQ(extent.mean, 21.0 / 6.0);
    EXPECT_EQ(extent.cellCount, 6);

    const HeightStatistics grid = StatisticsOf(*matrix, ExportArea::FullGrid);
    EXPECT_EQ(grid.lowest, -2000);
    EXPECT_EQ(grid.highest, 1000);
    // Besides the six extent cells, which add up to 21, one cell holds -2000 and the other 5034
    // hold 1000.
    EXPECT_DOUBLE_EQ(grid.mean, (21.0 - 2000.0 + 1000.0 * (CellCount - 7)) / CellCount);
    EXPECT_EQ(grid.cellCount, CellCount);
}

TEST(MatrixExport, StatisticsOfExtremeHeightsDoNotOverflow)
{
    auto matrix = std::make_unique<HeightMatrix>();
    // The 5041 cells add up to about 1.08e13, far beyond int32, so the sum has to be kept in a
    // wider type. It is below 2^53, so a double holds it exactly.
    matrix->Cells.fill(Max32);
    matrix->LastColumn = matrix->LastRow = 70;
    EXPECT_DOUBLE_EQ(StatisticsOf(*matrix, ExportArea::Extent).mean, static_cast<double>(Max32));
}

// A last column of n means n + 1 columns, and values outside 0 to 70 count as the nearer end: -3
// counts as 0 and gives one column, 99 counts as 70 and gives 71 rows. Adding 1 to Max32 before
// clamping would overflow int32. The full grid does not depend on these fields.
TEST(MatrixExport, AreaClampsHeaderFieldsOutsideTheGrid)
{
    struct Case {
        std::int32_t lastColumn, lastRow;
        AreaSize extent;
    };
    const Case cases[] = {
        {0, 0, {1, 1}},
        {70, 70, {71, 71}},
        {10, 5, {11, 6}},
        {-3, 99, {1, 71}},
        {Max32, Min32, {71, 1}},
    };
    for (const Case &c : cases) {
        HeightMatrix matrix;
        matrix.LastColumn = c.lastColumn;
        matrix.LastRow = c.lastRow;
        EXPECT_EQ(AreaOf(matrix, ExportArea::Extent), c.extent) << c.lastColumn << ", " << c.lastRow;
        EXPECT_EQ(AreaOf(matrix, ExportArea::FullGrid), (AreaSize{71, 71}));
    }
}

// The scaled value is (height - lowest) * 65535 / (highest - lowest). For 0 to 255 that is a
// factor of 257; for -10 to 10, height 0 gives 10 * 65535 / 20 = 32767.5 and so 32768. Equal
// bounds would mean a division by zero, so they give 0 for any height instead.
TEST(MatrixExport, Scale16MapsLowestToZeroAndHighestToFullRoundingHalvesUp)
{
    struct Case {
        std::int32_t lowest, highest, height;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {0, 255, 0, 0}, {0, 255, 255, 65535}, {0, 255, 128, 32896}, // 128 * 257 exactly
        {0, 2, 1, 32768},                                           // 32767.5 rounds up
        {0, 131070, 1, 1},                                          // 0.5 rounds up
        {0, 196605, 1, 0},                                          // 0.333 rounds down
        {-10, 10, 0, 32768},                                        // 32767.5
        {-10, 10, -50, 0},                                          // below the range: clamped
        {-10, 10, 50, 65535},                                       // above the range: clamped
        {7, 7, 7, 0},                                               // flat
        {7, 7, 100, 0},                                             // flat, any height
        {10, -10, 10, 65535},                                       // the bounds in either order
        {Min32, Max32, Min32, 0},                                   // the whole int32 range needs more than 32 bits
        {Min32, Max32, Max32, 65535}, {Min32, Max32, 0, 32768},     // 32767.50000763
    };
    for (const Case &c : cases)
        EXPECT_EQ(Scale16(c.lowest, c.highest)(c.height), c.expected)
            << c.lowest << ".." << c.highest << " @ " << c.height;
}

TEST(MatrixExport, AsciiGridHoldsTheExtentTopRowFirst)
{
    const auto matrix = SmallExtentMatrix();
    EXPECT_EQ(ToAsciiGrid(*matrix, ExportArea::Extent),
        "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n"
        "-5 0 7\n12 3 4\n");
    // The third argument sets the two corner values and the cell size in the header and leaves the
    // heights as they are; without it the header has 0, 0 and 1.
    EXPECT_EQ(ToAsciiGrid(*matrix, ExportArea::Extent, {10, -2.5, 0.25}),
        "ncols 3\nnrows 2\nxllcorner 10\nyllcorner -2.5\ncellsize 0.25\n"
        "-5 0 7\n12 3 4\n");
}

TEST(MatrixExport, FullGridExportsEveryCellInRowOrder)
{
    const auto matrix = SmallExtentMatrix();
    const std::string grid = ToAsciiGrid(*matrix, ExportArea::FullGrid);
    EXPECT_TRUE(grid.starts_with("ncols 71\nnrows 71\n"));
    EXPECT_TRUE(grid.ends_with(" 1000 -2000\n")) << grid.substr(grid.size() - 40);
    const std::string csv = ToCsv(*matrix, ExportArea::FullGrid);
    EXPECT_TRUE(csv.starts_with("-5,0,7,1000,"));
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 71);
    // Commas stand only between values, 70 in each of the 71 rows, and every row ends in a
    // newline, the last one included.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), ','), 71 * 70);
    EXPECT_EQ(ToRaw16(*matrix, ExportArea::FullGrid).size(), 71u * 71u * 2u);
}

TEST(MatrixExport, CsvHoldsOneLinePerRow)
{
    EXPECT_EQ(ToCsv(*SmallExtentMatrix(), ExportArea::Extent), "-5,0,7\n12,3,4\n");
}

TEST(MatrixExport, RawIsLittleEndian16BitScaledOverTheExportedArea)
{
    // The range 17 divides 65535 into 3855 per unit, so no expected value needs rounding: 7 lies
    // 12 above the lowest and gives 12 * 3855 = 46260, which is 0xB4B4.
    const auto matrix = SmallExtentMatrix();
    // Extent -5..12 (range 17): -5 -> 0, 0 -> 19275, 7 -> 46260, 12 -> 65535, 3 -> 30840, 4 -> 34695.
    const std::vector<unsigned char> expected = {
        0x00, 0x00, 0x4B, 0x4B, 0xB4, 0xB4, 0xFF, 0xFF, 0x78, 0x78, 0x87, 0x87};
    EXPECT_EQ(ToRaw16(*matrix, ExportArea::Extent), expected);
    // Over the whole grid the leftovers set the range: -2000 -> 0, 1000 -> 65535.
    const std::vector<unsigned char> grid = ToRaw16(*matrix, ExportArea::FullGrid);
    // Each cell takes two bytes in row order, so byte 6 starts cell (3, 0), the first one to the
    // right of the extent.
    EXPECT_EQ(grid[2 * 3], 0xFF);
    EXPECT_EQ(grid[2 * 3 + 1], 0xFF);
    EXPECT_EQ(grid[grid.size() - 2], 0x00);
    EXPECT_EQ(grid[grid.size() - 1], 0x00);

    HeightMatrix flat;
    flat.Cells.fill(42);
    flat.LastColumn = flat.LastRow = 1;
    // Four cells of two bytes each; a flat area has no range to scale over and gives zeros.
    EXPECT_EQ(ToRaw16(flat, ExportArea::Extent), std::vector<unsigned char>(8, 0));
}

} // namespace
} // namespace core
