// The sculpting brush: what each tool does on flat and sloped ground, where a stroke may reach,
// convergence, the 32-bit ends, independence from the mouse's events, and the stroke's record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "core/Brush.h"
#include "core/HeightMatrix.h"

namespace {

using core::BrushFalloff;
using core::BrushSettings;
using core::BrushStroke;
using core::BrushTool;
using core::FlattenForm;
using core::HeightMatrix;
using Point = std::pair<double, double>;

constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();

std::unique_ptr<HeightMatrix> flatMatrix(std::int32_t height = 100)
{
    auto matrix = std::make_unique<HeightMatrix>();
    matrix->Width = matrix->Length = 7100;
    matrix->LastColumn = matrix->LastRow = 70;
    matrix->Cells.fill(height);
    return matrix;
}

// Rising 10 a column eastward, with a bump of 50 on every other cell: rough, sloped ground.
std::unique_ptr<HeightMatrix> slopedMatrix()
{
    auto matrix = flatMatrix();
    for (int y = 0; y < core::MatrixSide; ++y)
        for (int x = 0; x < core::MatrixSide; ++x)
            matrix->cell(x, y) = 10 * x + ((x + y) % 2 == 0 ? 50 : 0);
    return matrix;
}

// Draws the stroke through points, each one mouse event, and returns its record.
core::StrokeRecord draw(HeightMatrix &matrix, const BrushSettings &settings, const std::vector<Point> &points)
{
    BrushStroke stroke(matrix, settings);
    for (const Point &p : points)
        stroke.moveTo(p.first, p.second);
    return stroke.finish();
}

// Whether cell (x, y)'s centre lies within radius of the segment from a to b.
bool withinReach(int x, int y, Point a, Point b, double radius)
{
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((x - a.first) * dx + (y - a.second) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (a.first + t * dx), y - (a.second + t * dy)) <= radius + 1e-9;
}

// The mean absolute difference between neighbours across x and y in the box x0..x1, y0..y1.
double roughness(const HeightMatrix &matrix, int x0, int x1, int y0, int y1)
{
    double sum = 0.0;
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x < x1; ++x) {
            sum += std::abs(
                matrix.cell(x + 1, y) - 2.0 * matrix.cell(x, y) + (x > 0 ? matrix.cell(x - 1, y) : matrix.cell(x, y)));
            ++count;
        }
    return sum / count;
}

// Each tool on flat and on sloped ground, one stroke from (20, 30) to (40, 30): the cell under the
// path moves the way the tool says, no cell beyond the radius of the path changes, the header
// stays, and the record holds exactly the cells that changed.
TEST(BrushTest, EachToolOnFlatAndSlopedGroundChangesOnlyCellsWithinItsReach)
{
    struct Row {
        const char *name;
        BrushSettings settings;
        bool sloped;
        int sign; // how the cell at (30, 30) moves: +1 up, -1 down, 0 as told below
    };
    BrushSettings raise{.tool = BrushTool::Raise, .radius = 3.5, .strength = 5.0};
    BrushSettings lower = raise;
    lower.tool = BrushTool::Lower;
    BrushSettings smooth{.tool = BrushTool::Smooth, .radius = 3.5, .strength = 0.5};
    BrushSettings flatten{.tool = BrushTool::Flatten, .radius = 3.5, .strength = 0.5};
    BrushSettings fill = flatten;
    fill.flatten = FlattenForm::FillOnly;
    BrushSettings cut = flatten;
    cut.flatten = FlattenForm::CutOnly;
    BrushSettings set{.tool = BrushTool::SetHeight, .radius = 3.5, .strength = 0.5, .target = 1000};
    BrushSettings noise{.tool = BrushTool::Noise, .radius = 3.5, .strength = 40.0, .seed = 7};
    BrushSettings linear = raise;
    linear.falloff = BrushFalloff::Linear;
    BrushSettings constant = raise;
    constant.falloff = BrushFalloff::Constant;
    const Row rows[] = {
        {"raise", raise, false, +1},
        {"raise", raise, true, +1},
        {"raise linear", linear, false, +1},
        {"raise constant", constant, true, +1},
        {"lower", lower, false, -1},
        {"lower", lower, true, -1},
        {"smooth", smooth, true, -1}, // (30, 30) carries a bump
        // Flatten's target is 250, under the first dab: (30, 30) lies above it, (18, 30) below.
        {"flatten", flatten, true, 0},
        {"fill only", fill, true, 0},
        {"cut only", cut, true, 0},
        {"set height", set, false, +1},
        {"set height", set, true, +1},
        {"noise", noise, false, 0},
        {"noise", noise, true, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.name) + (row.sloped ? " on a slope" : " on flat ground"));
        auto matrix = row.sloped ? slopedMatrix() : flatMatrix();
        const HeightMatrix start = *matrix;
        const Point a{20, 30}, b{40, 30};
        const core::StrokeRecord record = draw(*matrix, row.settings, {a, {27.3, 30}, b});
        EXPECT_EQ(record.tool, row.settings.tool);
        EXPECT_EQ(matrix->Width, start.Width);
        EXPECT_EQ(matrix->LastRow, start.LastRow);
        std::size_t changed = 0;
        for (int y = 0; y < core::MatrixSide; ++y)
            for (int x = 0; x < core::MatrixSide; ++x)
                if (matrix->cell(x, y) != start.cell(x, y)) {
                    ++changed;
                    EXPECT_TRUE(withinReach(x, y, a, b, row.settings.radius)) << x << ", " << y;
                }
        EXPECT_EQ(record.changes.size(), changed);
        const std::int32_t before = start.cell(30, 30), after = matrix->cell(30, 30);
        if (row.settings.tool == BrushTool::Flatten) {
            // Toward the height under the first dab, from either side as the form allows.
            const std::int32_t target = start.cell(20, 30);
            EXPECT_LE(std::abs(after - target), std::abs(before - target));
            if (row.settings.flatten == FlattenForm::FillOnly)
                EXPECT_EQ(after, before) << "above the target: fill only leaves it";
            else
                EXPECT_LT(after, before);
            if (row.settings.flatten != FlattenForm::CutOnly)
                EXPECT_GT(matrix->cell(18, 30), start.cell(18, 30)) << "below the target";
            else
                EXPECT_EQ(matrix->cell(18, 30), start.cell(18, 30)) << "below the target: cut only leaves it";
        } else if (row.sign > 0) {
            EXPECT_GT(after, before);
        } else if (row.sign < 0) {
            EXPECT_LT(after, before);
        } else {
            EXPECT_GT(changed, 0U);
        }
    }
}

TEST(BrushTest, NoiseIsTheSameForTheSameSeedAndOtherForAnother)
{
    BrushSettings noise{.tool = BrushTool::Noise, .radius = 6, .strength = 30.0, .seed = 3};
    auto first = flatMatrix(), second = flatMatrix(), other = flatMatrix();
    draw(*first, noise, {{30, 30}, {36, 33}});
    draw(*second, noise, {{30, 30}, {36, 33}});
    noise.seed = 4;
    draw(*other, noise, {{30, 30}, {36, 33}});
    EXPECT_EQ(*first, *second);
    EXPECT_NE(*first, *other);
}

TEST(BrushTest, SmoothLowersTheLocalRoughness)
{
    auto matrix = slopedMatrix();
    const double before = roughness(*matrix, 25, 35, 25, 35);
    for (int pass = 0; pass < 3; ++pass)
        draw(*matrix, {.tool = BrushTool::Smooth, .radius = 10, .strength = 0.8}, {{20, 30}, {40, 30}});
    const double after = roughness(*matrix, 25, 35, 25, 35);
    EXPECT_LT(after, before / 4) << before << " -> " << after;
}

// Strokes repeated over the same place bring the cells within the radius to the target, closer
// each time, never past it.
TEST(BrushTest, FlattenAndSetHeightConverge)
{
    for (const BrushTool tool : {BrushTool::Flatten, BrushTool::SetHeight}) {
        SCOPED_TRACE(static_cast<int>(tool));
        auto matrix = slopedMatrix();
        const BrushSettings settings{.tool = tool, .radius = 4, .strength = 0.3, .target = -500};
        const std::int32_t target = tool == BrushTool::Flatten ? matrix->cell(30, 30) : -500;
        std::int32_t previous = std::abs(matrix->cell(31, 30) - target);
        for (int pass = 0; pass < 40; ++pass) {
            draw(*matrix, settings, {{30, 30}, {30.5, 30}});
            const std::int32_t distance = std::abs(matrix->cell(31, 30) - target);
            EXPECT_LE(distance, previous);
            previous = distance;
        }
        for (int x = 28; x <= 32; ++x)
            EXPECT_EQ(matrix->cell(x, 30), target) << x;
    }
}

TEST(BrushTest, HeightsStopAtThe32BitEndsNeverWrapping)
{
    auto high = flatMatrix(Int32Max - 10);
    draw(*high, {.tool = BrushTool::Raise, .radius = 3, .strength = 1e9}, {{30, 30}, {33, 30}});
    EXPECT_EQ(high->cell(30, 30), Int32Max);
    auto low = flatMatrix(Int32Min + 10);
    draw(*low, {.tool = BrushTool::Lower, .radius = 3, .strength = 1e12}, {{30, 30}, {33, 30}});
    EXPECT_EQ(low->cell(31, 30), Int32Min);
    for (const std::int32_t height : high->Cells)
        EXPECT_GE(height, Int32Max - 10); // none wrapped round to the negative end
    auto set = flatMatrix(0);
    draw(*set,
        {.tool = BrushTool::SetHeight,
            .radius = 2,
            .strength = 1,
            .falloff = BrushFalloff::Constant,
            .target = Int32Min},
        {{30, 30}});
    EXPECT_EQ(set->cell(30, 30), Int32Min);
}

// The same path cut into a few events or into many, slow or fast, puts the same dabs and so
// gives the same heights.
TEST(BrushTest, FewOrManyEventsAlongThePathGiveTheSameHeights)
{
    for (const BrushTool tool : {BrushTool::Raise, BrushTool::Smooth, BrushTool::Flatten, BrushTool::Noise}) {
        SCOPED_TRACE(static_cast<int>(tool));
        const BrushSettings settings{.tool = tool, .radius = 4, .strength = tool == BrushTool::Smooth ? 0.5 : 7.0};
        auto few = slopedMatrix(), many = slopedMatrix();
        BrushStroke fewStroke(*few, settings);
        fewStroke.moveTo(10, 20);
        fewStroke.moveTo(50, 20);
        fewStroke.moveTo(50, 40);
        BrushStroke manyStroke(*many, settings);
        manyStroke.moveTo(10, 20);
        for (int k = 1; k <= 400; ++k)
            manyStroke.moveTo(10 + k * 0.1, 20);
        for (int k = 1; k <= 7; ++k)
            manyStroke.moveTo(50, 20 + k * (20.0 / 7));
        EXPECT_EQ(fewStroke.dabs(), manyStroke.dabs());
        EXPECT_EQ(fewStroke.dabs(), 1 + 40 + 20);
        EXPECT_EQ(*few, *many);
    }
}

// A stroke only reaches the extent; a radius out of range is brought to 0.5..35.
TEST(BrushTest, StrokesStayInTheExtentAndTheRadiusInRange)
{
    auto matrix = flatMatrix();
    matrix->LastColumn = 39;
    matrix->LastRow = 29;
    const HeightMatrix start = *matrix;
    draw(*matrix, {.tool = BrushTool::Raise, .radius = 100, .strength = 5, .falloff = BrushFalloff::Constant},
        {{39, 29}});
    for (int y = 0; y < core::MatrixSide; ++y)
        for (int x = 0; x < core::MatrixSide; ++x)
            if (x > 39 || y > 29) {
                ASSERT_EQ(matrix->cell(x, y), start.cell(x, y)) << x << ", " << y;
            }
    EXPECT_GT(matrix->cell(39 - 34, 29), start.cell(5, 29)); // the radius is 35
    EXPECT_EQ(matrix->cell(39 - 36, 29), start.cell(3, 29)); // and not more
    // A point far off the grid costs no more than one at its border.
    BrushStroke far(*matrix, {.tool = BrushTool::Raise, .radius = 0.5, .strength = 5});
    far.moveTo(-1e300, 30);
    far.moveTo(1e300, 30);
    EXPECT_LE(far.dabs(), 1 + 8 * 73); // an eighth of a cell apart, across the grid and the reach either side
    auto tiny = flatMatrix();
    draw(*tiny, {.tool = BrushTool::Raise, .radius = 0.01, .strength = 5}, {{30, 30}});
    EXPECT_GT(tiny->cell(30, 30), 100);
    EXPECT_EQ(tiny->cell(31, 30), 100);
}

// The record undoes and redoes the whole stroke exactly; a long stroke's record holds each cell
// once, however many dabs went over it.
TEST(BrushTest, TheRecordUndoesAndRedoesTheStrokeExactly)
{
    auto matrix = slopedMatrix();
    const HeightMatrix start = *matrix;
    BrushStroke stroke(*matrix, {.tool = BrushTool::Raise, .radius = 3, .strength = 2});
    for (int k = 0; k <= 1000; ++k)
        stroke.moveTo(20 + 10 * std::sin(k / 50.0), 30 + 10 * std::cos(k / 70.0));
    const core::StrokeRecord record = stroke.finish();
    const HeightMatrix after = *matrix;
    EXPECT_GT(stroke.dabs(), 100);
    EXPECT_LE(record.changes.size(), 25U * 25U);
    core::UndoStroke(*matrix, record);
    EXPECT_EQ(*matrix, start);
    core::RedoStroke(*matrix, record);
    EXPECT_EQ(*matrix, after);
}

TEST(BrushTest, DefaultHeightIsTwoPercentOfTheSpanOrOfTheCellWhenFlat)
{
    EXPECT_DOUBLE_EQ(core::DefaultBrushHeight(*slopedMatrix()), 0.02 * 750); // 0..750
    EXPECT_DOUBLE_EQ(core::DefaultBrushHeight(*flatMatrix()), 0.02 * 100);   // cells of 7100 / 71
}

} // namespace
