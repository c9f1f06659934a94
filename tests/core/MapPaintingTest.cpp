// Painting a matrix back into a map: the round trip over random maps and texts, the no-match
// colour, exact mode's refusal and nearest mode's bound.
#include "core/MapPainting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/PaletteFiles.h"
#include "tests/support/Surfaces.h"

namespace core {
namespace {

using testsupport::Grey;
using testsupport::GreyRampTable;
using testsupport::PaintedSurface;

// The painted picture as the map image shows it: drawn at the top-left corner over magenta.
std::unique_ptr<PaintedSurface> surfaceOf(const PaintedMap &painted)
{
    auto surface = std::make_unique<PaintedSurface>();
    for (int y = 0; y < painted.height; ++y)
        for (int x = 0; x < painted.width; ++x)
            surface->paint(x, y, painted.colours[static_cast<std::size_t>(painted.width * y + x)]);
    return surface;
}

// A conversion as the converter runs it: a fresh matrix and fresh copies of the texts.
std::unique_ptr<HeightMatrix> convert(const ColourSurface &surface, TextFields fields, const GradientTable &gradient)
{
    auto matrix = std::make_unique<HeightMatrix>();
    ResetMatrix(*matrix);
    BuildMatrix(fields, surface, gradient, *matrix);
    return matrix;
}

// The picture's two descriptions agree: the colour table and indices give the colours.
void expectConsistent(const PaintedMap &painted)
{
    ASSERT_EQ(painted.colours.size(), static_cast<std::size_t>(painted.width * painted.height));
    if (!painted.indexed)
        return;
    ASSERT_EQ(painted.indices.size(), painted.colours.size());
    for (std::size_t i = 0; i < painted.colours.size(); ++i)
        ASSERT_EQ(painted.palette[painted.indices[i]], painted.colours[i]) << "pixel " << i;
}

// Gradients of several kinds: the grey ramp (every entry its own); few colours, each repeated
// (so free palette slots); and random colours with magenta, a top-byte entry and duplicates.
GradientTable randomGradient(std::mt19937 &random, int kind)
{
    GradientTable gradient = GreyRampTable();
    if (kind == 1) {
        for (int k = 0; k < GradientEntries; ++k)
            gradient.Entries[static_cast<std::size_t>(k)] = Grey(k / 8 * 8);
    } else if (kind == 2) {
        for (auto &entry : gradient.Entries)
            entry = static_cast<std::int32_t>(random() & 0xFFFFFF);
        gradient.Entries[random() % 256] = BorderColour;
        gradient.Entries[random() % 256] = static_cast<std::int32_t>(0x01000000 | (random() & 0xFFFFFF));
        gradient.Entries[random() % 256] = gradient.Entries[random() % 256];
    }
    return gradient;
}

std::string pick(std::mt19937 &random, const std::vector<std::string> &texts)
{
    return texts[random() % texts.size()];
}

TEST(MapPaintingTest, ConvertingThePaintedMapGivesBackTheMatrix)
{
    std::mt19937 random(20261222);
    const std::vector<std::string> minima = {"0", "-0", "-37", "0.5", "12.25", "1000", "-2.5"};
    const std::vector<std::string> maxima = {"300", "-300", "255", "100", "1000", "65537", "299.5", "-1234567", "20"};
    int painted = 0;
    for (int round = 0; round < 400; ++round) {
        const int kind = round % 3;
        const GradientTable gradient = randomGradient(random, kind);
        TextFields fields;
        fields.minimum = pick(random, minima);
        fields.maximum = pick(random, maxima);
        // Small maps often; the largest index 1, 255 or any.
        const int columns = round % 4 == 0 ? 71 : 1 + static_cast<int>(random() % 71) / (1 + round % 5);
        const int rows = round % 4 == 1 ? 71 : 1 + static_cast<int>(random() % 71) / (1 + round % 3);
        const int top = round % 5 == 0 ? 1 : round % 5 == 1 ? 255 : static_cast<int>(random() % 256);
        PaintedSurface map;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                const unsigned roll = random() % 100;
                std::int32_t colour = gradient.Entries[random() % (top + 1)];
                if (roll < 8)
                    colour = 0x123456 + static_cast<std::int32_t>(roll); // unmatched (nearly always)
                else if (roll < 10)
                    colour = BorderColour;
                map.paint(x, y, colour & 0xFFFFFF); // a picture's pixel has no top byte
            }
        }
        map.paint(static_cast<int>(random() % columns), static_cast<int>(random() % rows),
            gradient.Entries[static_cast<std::size_t>(top)] & 0xFFFFFF);

        std::unique_ptr<HeightMatrix> matrix;
        try {
            matrix = convert(map, fields, gradient);
        } catch (const Error &) {
            continue; // only maps that convert cleanly
        }
        SCOPED_TRACE("round " + std::to_string(round) + ", min " + fields.minimum + ", max " + fields.maximum);
        TextFields paintFields = fields;
        PaintedMap picture;
        try {
            picture = PaintMatrix(*matrix, paintFields, gradient, PaintMode::Exact);
        } catch (const PaintError &error) {
            ADD_FAILURE() << "gradient kind " << kind << ", " << columns << " x " << rows << ", top " << top << ": "
                          << error.what();
            continue;
        }
        EXPECT_EQ(picture.width, matrix->LastColumn + 1);
        EXPECT_EQ(picture.height, matrix->LastRow + 1);
        expectConsistent(picture);
        bool slotFree = false;
        for (int k = 0; k < GradientEntries; ++k)
            slotFree = slotFree || !IsOwnMatch(gradient, k);
        if (slotFree) {
            EXPECT_TRUE(picture.indexed);
        }
        EXPECT_EQ(*convert(*surfaceOf(picture), fields, gradient), *matrix);
        ++painted;
    }
    EXPECT_GT(painted, 300);
}

// A matrix of one row holding the given heights, as a converted 1-row map would.
std::unique_ptr<HeightMatrix> rowMatrix(const std::vector<std::int32_t> &heights)
{
    auto matrix = std::make_unique<HeightMatrix>();
    ResetMatrix(*matrix);
    matrix->LastColumn = static_cast<std::int32_t>(heights.size()) - 1;
    for (std::size_t x = 0; x < heights.size(); ++x)
        matrix->cell(static_cast<int>(x), 0) = heights[x];
    return matrix;
}

TEST(MapPaintingTest, ExactModeNamesTheCellsTheTextsCannotGive)
{
    // Span 300: no step reaches 301 or -5, and 0..255 at step 1 cannot hold 7 beside 300.
    struct Case {
        std::vector<std::int32_t> heights;
        int cellCount;
        std::vector<HeightCell> named;
    };
    std::vector<std::int32_t> many(12, 301);
    std::vector<HeightCell> firstTen;
    for (int x = 0; x < 10; ++x)
        firstTen.push_back({x, 0, 301});
    const Case cases[] = {
        {{0, 7, 301}, 1, {{2, 0, 301}}},
        {{-5, 0, 300}, 1, {{0, 0, -5}}},
        {many, 12, firstTen},
    };
    for (const Case &c : cases) {
        TextFields fields;
        try {
            PaintMatrix(*rowMatrix(c.heights), fields, GreyRampTable(), PaintMode::Exact);
            ADD_FAILURE() << "painted " << c.heights.size() << " heights without error";
        } catch (const PaintError &error) {
            EXPECT_EQ(error.cellCount(), c.cellCount);
            EXPECT_EQ(error.cells(), c.named);
            EXPECT_NE(std::string(error.what()).find("(" + std::to_string(c.named[0].x) + ", 0)"), std::string::npos)
                << error.what();
        }
    }
    // An extent beyond the matrix is refused, whatever the mode.
    auto beyond = rowMatrix({0});
    beyond->LastRow = MatrixSide;
    TextFields fields;
    EXPECT_THROW(PaintMatrix(*beyond, fields, GreyRampTable(), PaintMode::Nearest), PaintError);
}

TEST(MapPaintingTest, NearestModeMovesEachCellByAtMostHalfTheFinestStep)
{
    std::mt19937 random(7);
    for (const char *maximum : {"3000", "1000", "65537"}) {
        TextFields fields;
        fields.maximum = maximum;
        const HeightScale scale = ReadHeightScale(fields);
        const std::int32_t step = HeightStep(scale.span, 255);
        auto matrix = std::make_unique<HeightMatrix>();
        ResetMatrix(*matrix);
        matrix->LastColumn = 70;
        matrix->LastRow = 40;
        for (int y = 0; y <= 40; ++y)
            for (int x = 0; x <= 70; ++x)
                matrix->cell(x, y) = static_cast<std::int32_t>(random() % (255 * static_cast<unsigned>(step) + 1));
        matrix->cell(3, 3) = 255 * step;

        TextFields paintFields = fields;
        const PaintedMap picture = PaintMatrix(*matrix, paintFields, GreyRampTable(), PaintMode::Nearest);
        SCOPED_TRACE(maximum);
        EXPECT_LE(picture.largestMove, step / 2);
        const std::unique_ptr<HeightMatrix> back = convert(*surfaceOf(picture), fields, GreyRampTable());
        int moved = 0;
        std::int64_t largest = 0;
        for (std::size_t i = 0; i < matrix->Cells.size(); ++i) {
            const std::int64_t move = std::llabs(std::int64_t{back->Cells[i]} - matrix->Cells[i]);
            moved += move != 0;
            largest = std::max(largest, move);
        }
        EXPECT_EQ(moved, picture.movedCells);
        EXPECT_EQ(largest, picture.largestMove);
        EXPECT_GT(moved, 0);
    }
}

TEST(MapPaintingTest, TheExtentsLastPixelsAreNeverTheBorderColour)
{
    // Minimum 0.5 at step 1: indices 1 and 2 both give 2, and 2 is magenta. Inside the map
    // either does; at the end of row 0 or column 0 magenta would shorten the extent.
    GradientTable gradient = GreyRampTable();
    gradient.Entries[2] = BorderColour;
    TextFields fields;
    fields.minimum = "0.5";
    PaintedSurface map;
    map.paintMap(4, 3, Grey(1));
    map.paint(1, 1, Grey(255));
    const std::unique_ptr<HeightMatrix> matrix = convert(map, fields, gradient);
    TextFields paintFields = fields;
    const PaintedMap picture = PaintMatrix(*matrix, paintFields, gradient, PaintMode::Exact);
    EXPECT_NE(picture.colours[4], BorderColour);
    EXPECT_NE(picture.colours[5 * 3], BorderColour);
    EXPECT_EQ(*convert(*surfaceOf(picture), fields, gradient), *matrix);
}

TEST(MapPaintingTest, ACellOfZeroTheIndicesCannotGiveIsPaintedUnmatched)
{
    // Minimum 10: no index gives 0, so the cell must stay unmatched. The grey ramp leaves no
    // free palette slot, so the picture is described by its colours alone.
    TextFields fields;
    fields.minimum = "10";
    const auto matrix = rowMatrix({10, 0, 300});
    const PaintedMap grey = PaintMatrix(*matrix, fields, GreyRampTable(), PaintMode::Exact);
    EXPECT_EQ(grey.unmatchedCells, 1);
    EXPECT_FALSE(grey.indexed);
    EXPECT_EQ(FindLinear(GreyRampTable(), grey.colours[1]), -1);
    EXPECT_NE(grey.colours[1], BorderColour);

    // A repeated colour frees its slot for the no-match colour.
    GradientTable repeated = GreyRampTable();
    repeated.Entries[200] = Grey(100);
    TextFields again;
    again.minimum = "10";
    const PaintedMap indexed = PaintMatrix(*matrix, again, repeated, PaintMode::Exact);
    EXPECT_TRUE(indexed.indexed);
    EXPECT_EQ(indexed.noMatchSlot, 200);
    expectConsistent(indexed);
}

} // namespace
} // namespace core
