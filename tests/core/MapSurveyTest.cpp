// The map survey: the extent, counts and unmatched colours of the pass a build makes over a map.
#include "core/MapSurvey.h"

#include <gtest/gtest.h>

#include "core/HeightMatrix.h"
#include "core/MatrixBuilder.h"
#include "tests/support/Surfaces.h"

namespace core {
namespace {

using testsupport::PaintedSurface;

constexpr std::int32_t Black = 0x000000;
constexpr std::int32_t Grey = 0x404040;
constexpr std::int32_t White = 0xFFFFFF;
constexpr std::int32_t Red = 0x0000FF;
constexpr std::int32_t Green = 0x00FF00;

// Entry 0 black, 1 grey, 2 white, 3 grey again; every other entry is 0 (black) as in a short file.
GradientTable smallGradient()
{
    GradientTable table;
    table.Entries[1] = Grey;
    table.Entries[2] = White;
    table.Entries[3] = Grey;
    return table;
}

TEST(MapSurveyTest, ReportsExtentCountsAndUnmatchedColoursInWalkOrder)
{
    // A 6 x 4 map; row 0 has a border-coloured gap at x = 3 that does not end the scan.
    PaintedSurface surface;
    const std::int32_t rows[4][6] = {
        {Black, Grey, Red, BorderColour, Red, Green},
        {White, Red, Black, Black, Black, Black},
        {Grey, BorderColour, Black, Black, Black, Red},
        {Black, Black, Black, Black, Black, Black},
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            surface.paint(x, y, rows[y][x]);

    const MapSurvey survey = SurveyMap(surface, smallGradient());
    EXPECT_EQ(survey.lastColumn, 5);
    EXPECT_EQ(survey.lastRow, 3);
    EXPECT_TRUE(survey.columnFound);
    EXPECT_TRUE(survey.rowFound);
    EXPECT_EQ(survey.scannedPixels, 24);
    EXPECT_EQ(survey.matchedPixels, 17);
    EXPECT_EQ(survey.largestIndex, 2); // grey finds 1, not 3: the smallest index wins
    const std::vector<UnmatchedColour> expected = {
        {Red, 4, 2, 0},
        {BorderColour, 2, 3, 0}, // inside the rectangle the border colour is looked up like any other
        {Green, 1, 5, 0},
    };
    EXPECT_EQ(survey.unmatched, expected);
    EXPECT_EQ(survey.unmatchedPixels(), 7);
}

TEST(MapSurveyTest, AllBorderLinesKeepThePreviousExtent)
{
    PaintedSurface surface; // no picture at all
    const MapSurvey afterReset = SurveyMap(surface, smallGradient());
    EXPECT_FALSE(afterReset.columnFound);
    EXPECT_FALSE(afterReset.rowFound);
    EXPECT_EQ(afterReset.lastColumn, 0);
    EXPECT_EQ(afterReset.lastRow, 0);
    EXPECT_EQ(afterReset.scannedPixels, 1); // pixel (0, 0) alone
    EXPECT_EQ(afterReset.unmatched, (std::vector<UnmatchedColour>{{BorderColour, 1, 0, 0}}));

    const MapSurvey afterEarlierBuild = SurveyMap(surface, smallGradient(), 5, 7);
    EXPECT_EQ(afterEarlierBuild.lastColumn, 5);
    EXPECT_EQ(afterEarlierBuild.lastRow, 7);
    EXPECT_EQ(afterEarlierBuild.scannedPixels, 48);
}

TEST(MapSurveyTest, NothingMatchedGivesLargestIndexZero)
{
    PaintedSurface surface;
    surface.paint(0, 0, Red);
    surface.paint(1, 0, Green);
    const MapSurvey survey = SurveyMap(surface, smallGradient());
    EXPECT_EQ(survey.matchedPixels, 0);
    EXPECT_EQ(survey.largestIndex, 0);
    EXPECT_EQ(survey.unmatched.size(), 2u);
}

} // namespace
} // namespace core
