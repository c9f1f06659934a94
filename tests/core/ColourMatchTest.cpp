// Nearest gradient colours and snapping: CIELAB against known values, ties, the colours never
// produced, and what snapping leaves alone.
#include "core/ColourMatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/HeightMatrix.h"
#include "tests/support/Surfaces.h"

namespace core {
namespace {

using testsupport::Grey;
using testsupport::GreyRampTable;

// Packs red into the lowest byte and blue into the third, leaving the top byte 0; each part must
// lie in 0 to 255 or it spills into the next.
constexpr std::int32_t rgb(int r, int g, int b)
{
    return r | g << 8 | b << 16;
}

TEST(ColourMatchTest, LabCoordinatesOfKnownColours)
{
    struct Case {
        std::int32_t colour;
        double l, a, b;
    };
    // Reference values of sRGB under D65.
    for (const Case &c : {Case{rgb(255, 255, 255), 100.0, 0.0, 0.0}, Case{rgb(0, 0, 0), 0.0, 0.0, 0.0},
             Case{rgb(255, 0, 0), 53.24, 80.09, 67.20}, Case{rgb(0, 0, 255), 32.30, 79.19, -107.86},
             Case{rgb(128, 128, 128), 53.59, 0.0, 0.0}}) {
        const auto lab = LabOf(c.colour);
        EXPECT_NEAR(lab[0], c.l, 0.02) << c.colour;
        EXPECT_NEAR(lab[1], c.a, 0.02) << c.colour;
        EXPECT_NEAR(lab[2], c.b, 0.02) << c.colour;
    }
    // Plain Euclidean distance: the root of 9 + 16 is 5.
    EXPECT_DOUBLE_EQ(ColourDistance(rgb(0, 0, 0), rgb(3, 4, 0), ColourMetric::Rgb), 5.0);
    // The top byte takes no part in a distance.
    EXPECT_DOUBLE_EQ(ColourDistance(rgb(9, 9, 9) | 0x7F000000, rgb(9, 9, 9), ColourMetric::Lab), 0.0);
}

TEST(ColourMatchTest, NearestTakesTheLowestIndexOfEqualDistancesAndNeverMagentaOrATopByte)
{
    GradientTable gradient;
    // Every entry not set below stays blue, so the entries under test compete with a valid but
    // distant colour.
    gradient.Entries.fill(rgb(0, 0, 200));
    // A duplicated colour makes an exact tie under either metric: the query one step away in blue
    // must give 5, not 6.
    gradient.Entries[5] = gradient.Entries[6] = rgb(200, 200, 200);
    gradient.Entries[10] = rgb(100, 0, 0);
    gradient.Entries[20] = rgb(0, 100, 0); // as far from (50, 50, 0) as entry 10 in RGB
    gradient.Entries[30] = BorderColour;
    // Its low three bytes are only one step from the colour looked up below, so only the rule on
    // the top byte can keep it from winning.
    gradient.Entries[40] = 0x01000000 | rgb(250, 0, 250);
    for (const ColourMetric metric : {ColourMetric::Rgb, ColourMetric::Lab}) {
        const NearestEntry nearest(gradient, metric);
        const int nearMagenta = nearest.find(rgb(250, 0, 251)).index;
        EXPECT_NE(nearMagenta, 30);
        EXPECT_NE(nearMagenta, 40);
        EXPECT_EQ(nearest.find(rgb(200, 200, 201)).index, 5);
    }
    // The tie is made in RGB, both entries being 50 off in red and in green; Lab distances would
    // differ, so this runs outside the loop.
    EXPECT_EQ(NearestEntry(gradient, ColourMetric::Rgb).find(rgb(50, 50, 0)).index, 10);
    GradientTable onlyMagenta;
    onlyMagenta.Entries.fill(BorderColour);
    // With no entry left to choose from, the index is -1, which a caller must test before indexing
    // the table.
    EXPECT_EQ(NearestEntry(onlyMagenta, ColourMetric::Lab).find(rgb(1, 2, 3)).index, -1);
}

TEST(ColourMatchTest, SnapChangesOnlyUnmatchedColoursWithinTheMapAndCountsThem)
{
    // 80 x 75: an anti-aliased seam and noise inside 71 x 71, strays outside it, magenta inside.
    const int width = 80, height = 75;
    std::vector<std::int32_t> picture(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture[static_cast<std::size_t>(width * y + x)] = x < 35 ? Grey(40) : Grey(200);
    GradientTable gradient;
    gradient.Entries.fill(Grey(40));
    gradient.Entries[1] = Grey(200);
    gradient.Entries[2] = rgb(250, 0, 240); // nearer to magenta than anything, never produced
    // Returns a reference into picture, not into the copies snapped later, so it serves for
    // setting up; results are read from the copies by index.
    auto at = [&](int x, int y) -> std::int32_t & { return picture[static_cast<std::size_t>(width * y + x)]; };
    int strays = 0;
    // One seam pixel in each row of the map, with greys from 120 to 126 that match no entry. The
    // loop steps strays along with y, so it ends at the map's side.
    for (int y = 0; y < MatrixSide; ++y, ++strays)
        at(35, y) = Grey(120 + y % 7); // the seam: halfway greys
    // Two slightly tinted greys that lie close to an entry, and a dark blue in the map's last
    // cell, which tests that the edge is included.
    for (const auto &[x, y, colour] :
        {std::tuple{3, 4, rgb(43, 38, 41)}, std::tuple{60, 9, rgb(197, 204, 199)}, std::tuple{70, 70, rgb(0, 0, 90)}}) {
        at(x, y) = colour;
        ++strays;
    }
    at(10, 10) = BorderColour;
    // These two match no entry either, but lie right of the map and below it, so they are neither
    // changed nor counted.
    at(75, 3) = rgb(1, 2, 3);
    at(5, 72) = rgb(4, 5, 6);
    const std::vector<std::int32_t> before = picture;

    // Snapping works in place, so each run gets its own copy and starts from the same strays.
    std::vector<std::int32_t> all = picture;
    const SnapReport report = SnapColours(all, width, height, gradient, ColourMetric::Lab);
    EXPECT_EQ(report.snapped, strays);
    EXPECT_EQ(report.left, 0);
    // Counted from the pixels themselves, so that the report is checked against what really
    // changed.
    int changed = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(width * y + x);
            if (all[i] != before[i]) {
                ++changed;
                EXPECT_TRUE(x < MatrixSide && y < MatrixSide) << x << ", " << y;
                EXPECT_TRUE(all[i] == Grey(40) || all[i] == Grey(200)) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(changed, report.snapped);
    EXPECT_EQ(at(10, 10), BorderColour);
    EXPECT_EQ(all[static_cast<std::size_t>(width * 4 + 3)], Grey(40));
    EXPECT_EQ(all[static_cast<std::size_t>(width * 70 + 70)], Grey(40)); // dark blue: nearest dark grey

    // A limit leaves the far strays and counts them: the seam's greys lie far from both ends.
    std::vector<std::int32_t> limited = picture;
    // Only the two tinted greys lie within 5. The dark blue and the whole seam are left, and each
    // pixel left is counted.
    const SnapReport near = SnapColours(limited, width, height, gradient, ColourMetric::Lab, 5.0);
    EXPECT_EQ(near.snapped, 2);
    EXPECT_EQ(near.left, strays - 2);
    // The largest distance covers the colours that were snapped, not those left beyond the limit.
    EXPECT_LE(near.largestDistance, 5.0);
    EXPECT_GT(report.largestDistance, 5.0);

    // One more row asks for 80 x 76 pixels where the picture has 80 x 75.
    EXPECT_THROW(SnapColours(limited, width, height + 1, gradient, ColourMetric::Rgb), std::invalid_argument);
}

} // namespace
} // namespace core
