// The matrix builder: extent scans, index pass, text rewriting, span and step, heights, failures.
#include "core/MatrixBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "tests/support/Surfaces.h"

namespace core {
namespace {

using testsupport::Grey;
using testsupport::GreyRampTable;
using testsupport::PaintedSurface;

constexpr std::int32_t Red = 0x0000FF; // not in the grey ramp

// A matrix as an earlier build might have left it: every value distinct and recognisable.
HeightMatrix earlierMatrix()
{
    HeightMatrix matrix;
    matrix.Width = 11;
    matrix.Length = 22;
    matrix.LastColumn = 3;
    matrix.LastRow = 4;
    // Cell (x, y) gets 100000 + 71 * y + x, so cell (1, 0) is 100001 and cell (0, 1) is 100071. A
    // cell that the build leaves alone can be told from a written one.
    std::iota(matrix.Cells.begin(), matrix.Cells.end(), 100000);
    return matrix;
}

// Every case starts from the extent 3, 4 of earlierMatrix(). The last column comes from row 0 and
// the last row from column 0, each on its own, and a scan that meets only border pixels leaves its
// old value standing.
TEST(MatrixBuilderTest, ExtentIsTheLastNonBorderPixelOfRowAndColumnZero)
{
    struct Case {
        const char *name;
        std::function<void(PaintedSurface &)> paint;
        int lastColumn;
        int lastRow;
    };
    const Case cases[] = {
        {"full map", [](PaintedSurface &s) { s.paintMap(70, 70, Grey(1)); }, 70, 70},
        {"40 columns, 7 rows", [](PaintedSurface &s) { s.paintMap(39, 6, Grey(1)); }, 39, 6},
        {"gap in row 0",
            [](PaintedSurface &s) {
                // The painted block ends at column 5, and columns 6 to 19 of row 0 stay border.
                // The expected 20 shows that the scan does not stop at the first gap.
                s.paintMap(5, 2, Grey(1));
                s.paint(20, 0, Red);
            },
            20, 2},
        {"gap in column 0",
            [](PaintedSurface &s) {
                s.paint(0, 0, Grey(1));
                s.paint(0, 50, Grey(1));
            },
            0, 50},
        {"only (70, 0): row scan moves, column keeps", [](PaintedSurface &s) { s.paint(70, 0, Grey(1)); }, 70, 4},
        {"only (0, 70): column scan moves, row keeps", [](PaintedSurface &s) { s.paint(0, 70, Grey(1)); }, 3, 70},
        {"all border keeps the earlier extent", [](PaintedSurface &) {}, 3, 4},
        {"interior pixels do not count", [](PaintedSurface &s) { s.paint(30, 30, Grey(1)); }, 3, 4},
    };
    for (const auto &c : cases) {
        PaintedSurface surface;
        c.paint(surface);
        TextFields fields;
        HeightMatrix matrix = earlierMatrix();
        BuildMatrix(fields, surface, GreyRampTable(), matrix);
        EXPECT_EQ(matrix.LastColumn, c.lastColumn) << c.name;
        EXPECT_EQ(matrix.LastRow, c.lastRow) << c.name;
    }
}

// A new matrix has the extent 0, 0, and the scans find nothing to change it, so the rectangle is
// still one pixel. That pixel goes through the lookup even on a surface without a picture.
TEST(MatrixBuilderTest, AllBorderSurfaceAfterResetLooksUpPixelZeroZero)
{
    GradientTable gradient = GreyRampTable();
    gradient.Entries[3] = BorderColour; // magenta inside the rectangle is looked up like any colour
    PaintedSurface surface;
    TextFields fields;
    HeightMatrix matrix;
    // A mark just outside the one-cell rectangle, which the build must not touch.
    matrix.cell(1, 0) = 9;
    BuildMatrix(fields, surface, gradient, matrix);
    EXPECT_EQ(matrix.LastColumn, 0);
    EXPECT_EQ(matrix.LastRow, 0);
    EXPECT_EQ(matrix.cell(0, 0), 300); // index 3, span 300: step 100
    EXPECT_EQ(matrix.cell(1, 0), 9);
}

// The span is maximum minus minimum, rounded to an integer and raised to 255 if smaller. The step
// is the span divided by the largest index matched on the map, with the fraction dropped, and a
// cell becomes minimum plus index times step, rounded halves to even. With span 3000 and largest
// index 7 the step is 428, so index 7 gives 2996 and not 3000.
TEST(MatrixBuilderTest, HeightsFollowSpanAndStep)
{
    struct Case {
        const char *name;
        const char *maximum;
        const char *minimum;
        std::vector<std::int32_t> rowZero; // colours of (0, 0), (1, 0), ...
        std::vector<std::int32_t> heights; // the cells of row 0 afterwards
    };
    // Index 128 pins the raised span down: 255 / 128 gives step 1, while 256 would give 2. A
    // largest index of 0 cannot serve as a divisor, so the step is then 1. With minimum 0.5 the
    // sums 0.5, 1.5, 2.5 and 3.5 become 0, 2, 2 and 4, which shows that the minimum is not rounded
    // before it is added.
    const Case cases[] = {
        {"span 300, index 255: step 1", "300", "0", {Grey(0), Grey(10), Grey(255)}, {0, 10, 255}},
        {"span 300, index 100: step 3", "300", "0", {Grey(1), Grey(100)}, {3, 300}},
        {"span 3000, index 7: step 428", "3000", "0", {Grey(7), Grey(2)}, {2996, 856}},
        {"span 100 raised to 255", "100", "0", {Grey(100), Grey(1)}, {200, 2}},
        {"span 255 kept: step 1 at index 128", "255", "0", {Grey(128)}, {128}},
        {"span 254 raised to 255, not 256", "254", "0", {Grey(128)}, {128}},
        {"span 200 raised to 255", "300", "100", {Grey(255), Grey(1)}, {355, 101}},
        {"maximum below minimum raised to 255", "10", "50", {Grey(255), Grey(0)}, {305, 50}},
        {"only index 0: step 1", "300", "7", {Grey(0), Grey(0)}, {7, 7}},
        {"no match: cells untouched", "300", "7", {Red, Red}, {100000, 100001}},
        {"unmatched colour neither written nor counted", "300", "0", {Grey(100), Red}, {300, 100001}},
        {"minimum 0.5: halves to even", "300", "0.5", {Grey(0), Grey(1), Grey(2), Grey(3), Grey(255)},
            {0, 2, 2, 4, 256}},
        {"fractional span 299.5 rounds to 300", "300", "0.5", {Grey(100)}, {300}},
        {"maximum 1e3 with exponent", "1e3", "0", {Grey(250)}, {1000}},
    };
    for (const auto &c : cases) {
        PaintedSurface surface;
        for (std::size_t x = 0; x < c.rowZero.size(); ++x)
            surface.paint(static_cast<int>(x), 0, c.rowZero[x]);
        surface.paint(0, 0, c.rowZero[0]);
        TextFields fields;
        fields.maximum = c.maximum;
        fields.minimum = c.minimum;
        HeightMatrix matrix = earlierMatrix();
        matrix.LastRow = 0; // the rectangle is row 0 alone
        BuildMatrix(fields, surface, GreyRampTable(), matrix);
        // Red is not the border colour, so even an unmatched pixel widens the extent: {Red, Red}
        // ends at column 1.
        ASSERT_EQ(matrix.LastColumn, static_cast<int>(c.rowZero.size()) - 1) << c.name;
        for (std::size_t x = 0; x < c.heights.size(); ++x)
            EXPECT_EQ(matrix.cell(static_cast<int>(x), 0), c.heights[x]) << c.name << ", x = " << x;
        EXPECT_EQ(matrix.cell(0, 1), 100071) << c.name << ": row 1 is outside the rectangle";
    }
}

// One text serves both fields. 2000.5 goes down to 2000 and 2001.5 up to 2002, the even neighbour
// each time. A comma is a decimal mark, blanks around the number are ignored, and a negative size
// is stored as it is.
TEST(MatrixBuilderTest, WidthAndLengthRoundHalvesToEven)
{
    const std::pair<const char *, std::int32_t> cases[] = {
        {"2000", 2000}, {"2000.5", 2000}, {"2001.5", 2002}, {" -3 ", -3}, {"1,5", 2}, {"2e3", 2000}};
    for (const auto &[text, value] : cases) {
        PaintedSurface surface;
        TextFields fields;
        fields.width = text;
        fields.length = text;
        HeightMatrix matrix;
        BuildMatrix(fields, surface, GreyRampTable(), matrix);
        EXPECT_EQ(matrix.Width, value) << text;
        EXPECT_EQ(matrix.Length, value) << text;
    }
}

// A negative maximum or minimum loses its sign, and the new text is put back into its field. For
// -300 and -100 the build works with 300 and 100: span 200, raised to 255, step 1, height 100 +
// 255 = 355. Negative zero is not below zero, so -0 and -0.0 stay as typed.
TEST(MatrixBuilderTest, NegativeHeightTextsAreRewrittenAndUsed)
{
    struct Case {
        const char *maximum;
        const char *minimum;
        const char *maximumAfter;
        const char *minimumAfter;
        std::int32_t heightOfIndex255;
    };
    // A rewritten text is the number written afresh, not the old text without its minus: -0,25e3
    // becomes 250 and -,5 becomes 0.5.
    const Case cases[] = {
        {"-300", "0", "300", "0", 255}, {"300", "-0", "300", "-0", 255}, {"-0", "-0.0", "-0", "-0.0", 255},
        {"300", "-5", "300", "5", 260}, {"-300", "-100", "300", "100", 355}, {"-0,25e3", "-,5", "250", "0.5", 256},
        {"-1e21", "0", "1e+21", "0", 0}, // span out of range: raised before the height pass
    };
    for (const auto &c : cases) {
        PaintedSurface surface;
        surface.paint(0, 0, Grey(255));
        TextFields fields;
        fields.maximum = c.maximum;
        fields.minimum = c.minimum;
        HeightMatrix matrix;
        // 0 stands for an expected overflow. It cannot be a real height here, because index 255
        // with a step of at least 1 and a minimum not below 0 gives 255 or more.
        if (c.heightOfIndex255 == 0) {
            EXPECT_THROW(BuildMatrix(fields, surface, GreyRampTable(), matrix), OverflowError) << c.maximum;
        } else {
            BuildMatrix(fields, surface, GreyRampTable(), matrix);
            EXPECT_EQ(matrix.cell(0, 0), c.heightOfIndex255) << c.maximum << " / " << c.minimum;
        }
        // Checked after a throw as well: the rewritten texts stay in the fields when the span
        // turns out too large.
        EXPECT_EQ(fields.maximum, c.maximumAfter) << c.maximum;
        EXPECT_EQ(fields.minimum, c.minimumAfter) << c.minimum;
    }
}

TEST(MatrixBuilderTest, DuplicateColourTakesTheLowerIndex)
{
    GradientTable gradient = GreyRampTable();
    gradient.Entries[200] = Grey(4); // grey 4 now sits at 4 and at 200
    // Taking index 200 for grey 4 would make the step 300 / 200 = 1 and the cells 200 and 100, not
    // 12 and 300. Both methods must choose index 4.
    for (auto method : {LookupMethod::Table, LookupMethod::Linear}) {
        PaintedSurface surface;
        surface.paint(0, 0, Grey(4));
        surface.paint(1, 0, Grey(100));
        TextFields fields;
        HeightMatrix matrix;
        BuildMatrix(fields, surface, gradient, matrix, method);
        EXPECT_EQ(matrix.cell(0, 0), 12); // largest index 100, step 3
        EXPECT_EQ(matrix.cell(1, 0), 300);
    }
}

TEST(MatrixBuilderTest, BothLookupMethodsBuildTheSameMatrix)
{
    // The table gets entries on which two lookups could disagree: the border colour, a grey that
    // occurs twice (at 3 and 90), and a value that needs more than 24 bits.
    GradientTable gradient = GreyRampTable();
    gradient.Entries[17] = BorderColour;
    gradient.Entries[90] = Grey(3);
    gradient.Entries[91] = 0x01000000;
    PaintedSurface surface;
    // Pixels whose number divides by 11 are border; of the rest, those that divide by 13 have the
    // lowest bit of their grey flipped, to give colours that the ramp lacks. Pixels 70 and 4970,
    // the far ends of the first row and column, are not border, so the rectangle is the whole
    // grid.
    for (int i = 0; i < CellCount; ++i)
        surface.colours[static_cast<std::size_t>(i)] =
            (i * 37) % 11 == 0 ? BorderColour : Grey((i * 7) % 256) ^ (i % 13 == 0);
    TextFields tableFields;
    TextFields linearFields;
    // Both builds need equal starting matrices, because pixels without a match keep the earlier
    // values.
    HeightMatrix byTable = earlierMatrix();
    HeightMatrix byLinear = earlierMatrix();
    BuildMatrix(tableFields, surface, gradient, byTable, LookupMethod::Table);
    BuildMatrix(linearFields, surface, gradient, byLinear, LookupMethod::Linear);
    EXPECT_EQ(byTable, byLinear);
}

// The large map writes 255 everywhere (span 300, step 1), and the small one writes 0 to its 10 x 5
// cells. The extent shrinks, but nothing is cleared beyond it, so the whole grid then holds
// heights from both builds.
TEST(MatrixBuilderTest, SmallerMapLeavesEarlierHeightsOutsideItsRectangle)
{
    PaintedSurface big;
    big.paintMap(70, 70, Grey(255));
    PaintedSurface small;
    small.paintMap(9, 4, Grey(0));
    TextFields fields;
    HeightMatrix matrix;
    BuildMatrix(fields, big, GreyRampTable(), matrix);
    BuildMatrix(fields, small, GreyRampTable(), matrix);
    EXPECT_EQ(matrix.LastColumn, 9);
    EXPECT_EQ(matrix.LastRow, 4);
    for (int y = 0; y < MatrixSide; ++y)
        for (int x = 0; x < MatrixSide; ++x)
            ASSERT_EQ(matrix.cell(x, y), x <= 9 && y <= 4 ? 0 : 255) << x << ", " << y;
}

// What a failed build has already changed, step by step.
TEST(MatrixBuilderTest, FailureLeavesWhatWasDoneBefore)
{
    enum class Kind { Conversion, Overflow };
    // The flags follow the order of the build: width, then length and extent, then the maximum
    // text, the minimum text and the span. Length and extent share a flag because no case fails
    // between them.
    struct Case {
        const char *name;
        TextFields fields;
        Kind kind;
        const char *reason;
        bool widthStored;
        bool lengthAndExtentStored;
        const char *maximumAfter;
        const char *minimumAfter;
    };
    const auto fieldsWith = [](const char *width, const char *length, const char *maximum, const char *minimum) {
        TextFields fields;
        fields.width = width;
        fields.length = length;
        fields.maximum = maximum;
        fields.minimum = minimum;
        return fields;
    };
    // When the maximum fails, the minimum is not reached and stays -1; when the minimum fails, the
    // maximum has already gone from -300 to 300. The last span is taken from the rewritten texts:
    // 10000000000 - 5 = 9999999995.
    const Case cases[] = {
        {"empty width", fieldsWith("", "7", "300", "0"), Kind::Conversion, "the width text \"\" is not a number", false,
            false, "300", "0"},
        {"width no number", fieldsWith("abc", "7", "300", "0"), Kind::Conversion,
            "the width text \"abc\" is not a number", false, false, "300", "0"},
        {"width too large", fieldsWith("1e12", "7", "300", "0"), Kind::Overflow,
            "the width text \"1e12\" is out of range", false, false, "300", "0"},
        {"width beyond double", fieldsWith("1e400", "7", "300", "0"), Kind::Overflow,
            "the width text \"1e400\" is out of range", false, false, "300", "0"},
        {"length no number", fieldsWith("5", "2 000", "300", "0"), Kind::Conversion,
            "the length text \"2 000\" is not a number", true, false, "300", "0"},
        {"length too large", fieldsWith("5", "2147483647.5", "300", "0"), Kind::Overflow,
            "the length text \"2147483647.5\" is out of range", true, false, "300", "0"},
        {"maximum no number", fieldsWith("5", "7", "x", "-1"), Kind::Conversion,
            "the maximum height text \"x\" is not a number", true, true, "x", "-1"},
        {"maximum beyond double", fieldsWith("5", "7", "-1e999", "-1"), Kind::Overflow,
            "the maximum height text \"-1e999\" is out of range", true, true, "-1e999", "-1"},
        {"minimum no number after maximum rewritten", fieldsWith("5", "7", "-300", ""), Kind::Conversion,
            "the minimum height text \"\" is not a number", true, true, "300", ""},
        {"span too large", fieldsWith("5", "7", "3000000000", "0"), Kind::Overflow,
            "the height span 3000000000 is out of range", true, true, "3000000000", "0"},
        {"span too large after both rewritten", fieldsWith("5", "7", "-1e10", "-5"), Kind::Overflow,
            "the height span 9999999995 is out of range", true, true, "10000000000", "5"},
    };
    for (const auto &c : cases) {
        PaintedSurface surface;
        surface.paintMap(9, 6, Grey(255));
        TextFields fields = c.fields;
        HeightMatrix matrix = earlierMatrix();
        // The cells keep their earlier values in every case, since each of these failures comes
        // before the first height is written.
        HeightMatrix expected = earlierMatrix();
        if (c.widthStored)
            expected.Width = 5;
        if (c.lengthAndExtentStored) {
            expected.Length = 7;
            expected.LastColumn = 9;
            expected.LastRow = 6;
        }
        try {
            BuildMatrix(fields, surface, GreyRampTable(), matrix);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ConversionError &error) {
            EXPECT_EQ(c.kind, Kind::Conversion) << c.name;
            EXPECT_STREQ(error.what(), c.reason) << c.name;
        } catch (const OverflowError &error) {
            EXPECT_EQ(c.kind, Kind::Overflow) << c.name;
            EXPECT_STREQ(error.what(), c.reason) << c.name;
        }
        EXPECT_EQ(matrix, expected) << c.name;
        EXPECT_EQ(fields.maximum, c.maximumAfter) << c.name;
        EXPECT_EQ(fields.minimum, c.minimumAfter) << c.name;
    }
}

TEST(MatrixBuilderTest, OverflowAtAPixelKeepsEarlierCellsInWalkOrder)
{
    // Span 1000, largest index 255: step 3; 2147483000 + 3 * 255 passes the int32 limit.
    PaintedSurface surface;
    surface.paintMap(9, 2, Grey(1));
    // This pixel alone has index 255, yet it sets the step for the whole map: the largest index is
    // known before the first height is written. The pixels before it get 2147483000 + 3 =
    // 2147483003.
    surface.paint(3, 1, Grey(255));
    TextFields fields;
    fields.minimum = "2147483000";
    // The maximum is itself beyond int32. That is allowed, as it is the span of 1000 that has to
    // fit.
    fields.maximum = "2147484000";
    HeightMatrix matrix = earlierMatrix();
    try {
        BuildMatrix(fields, surface, GreyRampTable(), matrix);
        FAIL() << "no error";
    } catch (const OverflowError &error) {
        EXPECT_STREQ(error.what(), "the height at cell (3, 1) is out of range");
        EXPECT_EQ(error.number(), ErrorNumber::Overflow);
    }
    const HeightMatrix before = earlierMatrix();
    for (int y = 0; y < MatrixSide; ++y) {
        for (int x = 0; x < MatrixSide; ++x) {
            // The walk goes row by row from the left: the ten cells of row 0 and the first three
            // of row 1 are written before the error.
            const bool written = x <= 9 && (y == 0 || (y == 1 && x < 3));
            ASSERT_EQ(matrix.cell(x, y), written ? 2147483003 : before.cell(x, y)) << x << ", " << y;
        }
    }
    // Width and extent are not taken back, so the extent describes the full 10 x 3 map although
    // only part of it has new heights.
    EXPECT_EQ(matrix.Width, 2000);
    EXPECT_EQ(matrix.LastColumn, 9);
    EXPECT_EQ(matrix.LastRow, 2);
}

TEST(MatrixBuilderTest, LargestHeightsStillFit)
{
    // 255 * step formed beyond int32 would overflow; the sum stays in range here.
    PaintedSurface surface;
    surface.paint(0, 0, Grey(255));
    surface.paint(1, 0, Grey(1));
    TextFields fields;
    fields.maximum = "2147483647";
    HeightMatrix matrix;
    BuildMatrix(fields, surface, GreyRampTable(), matrix);
    // The step is 2147483647 / 255 = 8421504 with 127 left over, so index 255 gives 2147483520,
    // which is 127 below the maximum.
    EXPECT_EQ(matrix.cell(0, 0), 2147483647 - 2147483647 % 255);
    EXPECT_EQ(matrix.cell(1, 0), 2147483647 / 255);
}

} // namespace
} // namespace core
