// Tests of the 3D view: where things are drawn from every side, what hides what, picking against
// an independent ray cast, true proportions, and the camera's zoom and pan.
#include "render/TerrainView.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using render::RenderTerrain;
using render::TerrainCamera;
using render::TerrainFrame;
using render::TerrainLook;
using render::TerrainProjection;

// Flat ground at 0, 10 units a cell (Width = Length = 710), the extent the whole grid.
std::unique_ptr<core::HeightMatrix> flatMatrix()
{
    auto matrix = std::make_unique<core::HeightMatrix>();
    matrix->Width = matrix->Length = 710;
    matrix->LastColumn = matrix->LastRow = 70;
    return matrix;
}

TerrainCamera cameraAt(double azimuth, double elevation, double zoom = 1.0)
{
    TerrainCamera camera;
    camera.azimuth = azimuth;
    camera.elevation = elevation;
    camera.zoom = zoom;
    return camera;
}

// The box of all pixels where two pictures differ.
QRect differenceBox(const QImage &a, const QImage &b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

QRect drawnBox(const QImage &image, QColor background)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background.rgb())
                box |= QRect(x, y, 1, 1);
    return box;
}

struct PeakCase {
    double azimuth;
    double elevation;
    bool right; // the peak lies right of the picture's centre
    bool below; // its foot lies below the centre
};

class PeakFromEverySide : public testing::TestWithParam<PeakCase> {};

// A peak near the north-west corner, seen from each side: its tip is drawn where the projection
// puts it, and it lies on the side of the picture that looking from there means.
TEST_P(PeakFromEverySide, IsDrawnWhereTheGeometrySays)
{
    const PeakCase c = GetParam();
    const QSize size(480, 360);
    // A spike of the same height in the far corner on both, so that both share one height range
    // and differ only around the peak.
    auto reference = flatMatrix();
    reference->cell(64, 64) = 60;
    auto peak = std::make_unique<core::HeightMatrix>(*reference);
    peak->cell(6, 6) = 60;
    const TerrainCamera camera = cameraAt(c.azimuth, c.elevation);
    const QImage with = RenderTerrain(*peak, TerrainLook(), camera, size).image;
    const QImage without = RenderTerrain(*reference, TerrainLook(), camera, size).image;
    const QRect changed = differenceBox(with, without);
    ASSERT_FALSE(changed.isEmpty());

    const TerrainProjection projection(*peak, 1.0, camera, size);
    const QPointF tip = projection.project(6, 6, 60);
    const QPointF foot = projection.project(6, 6, 0);
    EXPECT_NEAR(changed.top(), tip.y(), 2.0);
    bool tipDrawn = false;
    for (int x = changed.left(); x <= changed.right(); ++x)
        tipDrawn = tipDrawn ||
            (with.pixel(x, changed.top()) != without.pixel(x, changed.top()) && std::abs(x + 0.5 - tip.x()) < 3.0);
    EXPECT_TRUE(tipDrawn) << "tip at " << tip.x() << ", " << tip.y();
    EXPECT_EQ(tip.x() > size.width() / 2.0, c.right);
    EXPECT_EQ(foot.y() > size.height() / 2.0, c.below);
    EXPECT_EQ(changed.center().x() > size.width() / 2, c.right);
}

INSTANTIATE_TEST_SUITE_P(Sides, PeakFromEverySide,
    testing::Values(PeakCase{180, 20, false, false}, PeakCase{180, 60, false, false}, PeakCase{270, 20, false, true},
        PeakCase{270, 60, false, true}, PeakCase{0, 20, true, true}, PeakCase{0, 60, true, true},
        PeakCase{90, 20, true, false}, PeakCase{90, 60, true, false}));

struct HidingCase {
    const char *name;
    double azimuth;
    bool ridgeAlongRow;   // a ridge along row 35 (else along column 35)
    bool hidesLowIndices; // the cells before the ridge (x or y < 35) are behind it
};

class RidgeHides : public testing::TestWithParam<HidingCase> {};

// A tall ridge across the middle, seen low from each side: nothing behind it is drawn, while the
// near half is; so far faces never paint over near ones, whichever way round the grid is drawn.
TEST_P(RidgeHides, WhatLiesBehindIt)
{
    const HidingCase c = GetParam();
    auto matrix = flatMatrix();
    for (int k = 0; k < core::MatrixSide; ++k) {
        if (c.ridgeAlongRow)
            matrix->cell(k, 35) = 400;
        else
            matrix->cell(35, k) = 400;
    }
    const TerrainFrame frame = RenderTerrain(*matrix, TerrainLook(), cameraAt(c.azimuth, 10), QSize(400, 300));
    int behind = 0, before = 0;
    for (const std::int16_t cell : frame.cells) {
        if (cell < 0)
            continue;
        const int across = c.ridgeAlongRow ? cell / core::MatrixSide : cell % core::MatrixSide;
        if (c.hidesLowIndices ? across < 35 : across > 35)
            ++behind;
        else if (across != 35)
            ++before;
    }
    EXPECT_EQ(behind, 0);
    EXPECT_GT(before, 1000);
}

INSTANTIATE_TEST_SUITE_P(Sides, RidgeHides,
    testing::Values(HidingCase{"from_south", 180, true, true}, HidingCase{"from_north", 0, true, false},
        HidingCase{"from_east", 90, false, true}, HidingCase{"from_west", 270, false, false}),
    [](const testing::TestParamInfo<HidingCase> &info) { return std::string(info.param.name); });

// An independent ray cast: every surface triangle and wall quad tested against the pixel centre
// in double precision, the nearest one kept.
struct Hit {
    bool surface = false;
    double depth = std::numeric_limits<double>::infinity();
    double gx = 0.0, gy = 0.0;
    double edgeDistance = 0.0; // pixels from the pixel centre to the nearest edge of the hit
};

struct Corner {
    QPointF screen;
    double depth;
    double gx, gy;
};

void castOnto(Hit &hit, QPointF p, const Corner &a, const Corner &b, const Corner &c, bool surface)
{
    auto edge = [](const Corner &u, const Corner &v, QPointF q) {
        return (v.screen.x() - u.screen.x()) * (q.y() - u.screen.y()) -
            (v.screen.y() - u.screen.y()) * (q.x() - u.screen.x());
    };
    const double area = edge(a, b, c.screen);
    if (std::abs(area) < 1e-9)
        return;
    const double wa = edge(b, c, p) / area, wb = edge(c, a, p) / area, wc = edge(a, b, p) / area;
    if (wa < 0 || wb < 0 || wc < 0)
        return;
    const double depth = wa * a.depth + wb * b.depth + wc * c.depth;
    if (depth >= hit.depth)
        return;
    auto length = [](const Corner &u, const Corner &v) {
        return std::hypot(v.screen.x() - u.screen.x(), v.screen.y() - u.screen.y());
    };
    hit.surface = surface;
    hit.depth = depth;
    hit.gx = wa * a.gx + wb * b.gx + wc * c.gx;
    hit.gy = wa * a.gy + wb * b.gy + wc * c.gy;
    hit.edgeDistance = std::min(
        {std::abs(wa * area) / length(b, c), std::abs(wb * area) / length(c, a), std::abs(wc * area) / length(a, b)});
}

Hit rayCast(const TerrainProjection &projection, QPointF p)
{
    auto corner = [&](int x, int y, double height) {
        return Corner{projection.project(x, y, height), projection.depth(x, y, height), double(x), double(y)};
    };
    auto top = [&](int x, int y) { return corner(x, y, projection.drawnHeight(x, y)); };
    Hit hit;
    for (int j = 0; j < core::MatrixSide - 1; ++j)
        for (int i = 0; i < core::MatrixSide - 1; ++i) {
            castOnto(hit, p, top(i, j), top(i + 1, j), top(i + 1, j + 1), true);
            castOnto(hit, p, top(i, j), top(i + 1, j + 1), top(i, j + 1), true);
        }
    const double base = projection.baseHeight();
    for (int k = 0; k < core::MatrixSide - 1; ++k)
        for (const auto [x0, y0, x1, y1] : {std::array{k, 0, k + 1, 0}, std::array{k, 70, k + 1, 70},
                 std::array{0, k, 0, k + 1}, std::array{70, k, 70, k + 1}}) {
            castOnto(hit, p, top(x0, y0), top(x1, y1), corner(x1, y1, base), false);
            castOnto(hit, p, top(x0, y0), corner(x1, y1, base), corner(x0, y0, base), false);
        }
    return hit;
}

// Over random hilly matrices, views and pixels, the cell the frame records under a pixel is the
// cell whose surface the ray through that pixel meets first (pixels within a hair of an edge or
// of the half-way line between two cell centres, where either answer is right, are left out).
TEST(TerrainPicking, EqualsTheCellARayCastMeetsFirst)
{
    std::mt19937 random(12);
    const QSize size(240, 180);
    int checked = 0;
    for (int round = 0; round < 6; ++round) {
        auto matrix = flatMatrix();
        std::uniform_int_distribution<int> height(0, 300);
        for (int k = 0; k < 12; ++k) { // a few hills of random heights
            const int cx = height(random) % 71, cy = height(random) % 71, h = height(random);
            for (int y = 0; y < core::MatrixSide; ++y)
                for (int x = 0; x < core::MatrixSide; ++x)
                    matrix->cell(x, y) +=
                        static_cast<int>(h * std::exp(-((x - cx) * (x - cx) + (y - cy) * (y - cy)) / 40.0));
        }
        std::uniform_real_distribution<double> azimuth(0, 360), elevation(5, 89), zoom(0.5, 3), exaggeration(0.3, 4);
        TerrainLook look;
        look.exaggeration = exaggeration(random);
        TerrainCamera camera = cameraAt(azimuth(random), elevation(random), zoom(random));
        const TerrainFrame frame = RenderTerrain(*matrix, look, camera, size);
        const TerrainProjection projection(*matrix, look.exaggeration, camera, size);
        std::uniform_int_distribution<int> px(0, size.width() - 1), py(0, size.height() - 1);
        for (int sample = 0; sample < 60; ++sample) {
            const QPoint pixel(px(random), py(random));
            const Hit hit = rayCast(projection, QPointF(pixel) + QPointF(0.5, 0.5));
            const auto nearHalf = [](double g) { return std::abs(g - std::floor(g) - 0.5) < 1e-6; };
            if (hit.depth < std::numeric_limits<double>::infinity() &&
                (hit.edgeDistance < 0.05 || nearHalf(hit.gx) || nearHalf(hit.gy)))
                continue;
            const QPoint expected = hit.surface
                ? QPoint(static_cast<int>(std::floor(hit.gx + 0.5)), static_cast<int>(std::floor(hit.gy + 0.5)))
                : QPoint(-1, -1);
            EXPECT_EQ(frame.cellAt(pixel), expected)
                << "round " << round << " pixel " << pixel.x() << ", " << pixel.y() << " azimuth " << camera.azimuth
                << " elevation " << camera.elevation;
            ++checked;
        }
    }
    EXPECT_GT(checked, 300);
}

struct ScaleCase {
    int height;
    double exaggeration;
};

// At 1x a height range ten times as large is drawn ten times as tall, and the exaggeration
// multiplies it; the ground, fitted alone, stays the same size.
TEST(TerrainTrueScale, HeightsAreDrawnInTheGroundsUnits)
{
    const QSize size(800, 800);
    const TerrainCamera camera = cameraAt(135, 35, 0.4);
    auto drawnHeight = [&](const ScaleCase &c) {
        auto matrix = flatMatrix();
        matrix->cell(0, 0) = c.height; // the far corner, so its tip is the picture's top
        TerrainLook look;
        look.exaggeration = c.exaggeration;
        const QRect box = drawnBox(RenderTerrain(*matrix, look, camera, size).image, look.background);
        const TerrainProjection projection(*matrix, c.exaggeration, camera, size);
        return projection.project(0, 0, 0).y() - box.top();
    };
    const double low = drawnHeight({100, 1.0});
    EXPECT_GT(low, 15.0);
    EXPECT_NEAR(drawnHeight({1000, 1.0}) / low, 10.0, 0.8);
    EXPECT_NEAR(drawnHeight({100, 4.0}) / low, 4.0, 0.4);
}

struct GroundCase {
    int width;
    int length;
    double acrossOverAlong;
    bool fallback;
};

class GroundProportions : public testing::TestWithParam<GroundCase> {};

// Seen from straight above, the ground is Width by Length; a Width or Length of zero or below
// counts 1 unit a cell, and says so.
TEST_P(GroundProportions, FollowWidthAndLength)
{
    const GroundCase c = GetParam();
    auto matrix = flatMatrix();
    matrix->Width = c.width;
    matrix->Length = c.length;
    TerrainLook look;
    const QRect box = drawnBox(RenderTerrain(*matrix, look, cameraAt(180, 89), QSize(600, 600)).image, look.background);
    EXPECT_NEAR(double(box.width()) / box.height(), c.acrossOverAlong, 0.05 * c.acrossOverAlong);
    EXPECT_EQ(render::CellSizeOf(*matrix).fallback, c.fallback);
}

INSTANTIATE_TEST_SUITE_P(Headers, GroundProportions,
    testing::Values(GroundCase{2000, 1000, 2.0, false}, GroundCase{1000, 3000, 1.0 / 3.0, false},
        GroundCase{0, 142, 0.5, true}, GroundCase{-5, -5, 1.0, true}));

// The cells outside the extent are drawn dimmed; the wireframe adds lines without changing what
// is picked; light from the east brightens a slope that faces east.
TEST(TerrainLooks, DimmingWireframeAndLight)
{
    const QSize size(300, 240);
    auto matrix = flatMatrix();
    matrix->LastColumn = 39;
    matrix->cell(0, 0) = 10; // a height range, so that the ramp has something to show
    const TerrainFrame frame = RenderTerrain(*matrix, TerrainLook(), cameraAt(180, 60), size);
    QRgb inside = 0, outside = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QPoint cell = frame.cellAt(QPoint(x, y));
            if (cell == QPoint(20, 40))
                inside = frame.image.pixel(x, y);
            if (cell == QPoint(60, 40))
                outside = frame.image.pixel(x, y);
        }
    EXPECT_LT(qGray(outside), qGray(inside) * 6 / 10);

    // Lines only where the cells are several pixels apart, so at a larger size.
    TerrainLook wire;
    wire.wireframe = true;
    const QSize large(900, 720);
    const TerrainFrame plain = RenderTerrain(*matrix, TerrainLook(), cameraAt(180, 60), large);
    const TerrainFrame lined = RenderTerrain(*matrix, wire, cameraAt(180, 60), large);
    EXPECT_EQ(lined.cells, plain.cells);
    EXPECT_GT(differenceBox(lined.image, plain.image).width(), large.width() / 2);

    // A slope rising to the west faces east.
    auto slope = flatMatrix();
    for (int y = 0; y < core::MatrixSide; ++y)
        for (int x = 0; x < core::MatrixSide; ++x)
            slope->cell(x, y) = 5 * (70 - x);
    TerrainLook east, west;
    east.light = {90.0, 30.0};
    west.light = {270.0, 30.0};
    const QPoint middle(size.width() / 2, size.height() / 2);
    const QImage fromEast = RenderTerrain(*slope, east, cameraAt(180, 60), size).image;
    const QImage fromWest = RenderTerrain(*slope, west, cameraAt(180, 60), size).image;
    EXPECT_GT(qGray(fromEast.pixel(middle)), qGray(fromWest.pixel(middle)) + 20);
}

// Zooming keeps the point under the mouse where it is; panning moves the picture by the pixels
// asked; orbiting wraps the azimuth and keeps the elevation in range.
TEST(TerrainCameraMoves, ZoomAboutAPointPanAndOrbit)
{
    auto matrix = flatMatrix();
    matrix->cell(10, 50) = 200;
    const QSize size(640, 480);
    const TerrainCamera camera = cameraAt(200, 40, 1.3);
    const TerrainProjection before(*matrix, 2.0, camera, size);
    const QPointF spot = before.project(10, 50, 200);
    const TerrainCamera zoomed = render::ZoomedCamera(camera, before, size, 2.5, spot);
    EXPECT_DOUBLE_EQ(zoomed.zoom, 1.3 * 2.5);
    const QPointF after = TerrainProjection(*matrix, 2.0, zoomed, size).project(10, 50, 200);
    EXPECT_NEAR(after.x(), spot.x(), 1e-6);
    EXPECT_NEAR(after.y(), spot.y(), 1e-6);

    const TerrainCamera panned = render::PannedCamera(camera, before, QPointF(30, -12));
    const QPointF moved = TerrainProjection(*matrix, 2.0, panned, size).project(10, 50, 200);
    EXPECT_NEAR(moved.x() - spot.x(), 30, 1e-6);
    EXPECT_NEAR(moved.y() - spot.y(), -12, 1e-6);

    EXPECT_DOUBLE_EQ(camera.orbited(170, 0).azimuth, 10);
    EXPECT_DOUBLE_EQ(camera.orbited(-210, 0).azimuth, 350);
    EXPECT_DOUBLE_EQ(camera.orbited(0, 80).elevation, TerrainCamera::MaximumElevation);
    EXPECT_DOUBLE_EQ(camera.orbited(0, -80).elevation, TerrainCamera::MinimumElevation);
    EXPECT_DOUBLE_EQ(render::ZoomedCamera(camera, before, size, 1e9, spot).zoom, TerrainCamera::MaximumZoom);
}

// Heights at both ends of the 32-bit range, on a tiny or negative ground, put corners far
// beyond the picture; drawing them must stay within the frame and every value in range (the
// sanitizer run checks the conversions), and the extent's cells are still drawn.
TEST(TerrainExtremes, HeightsAtTheEndsOfTheRangeDrawWithinTheFrame)
{
    auto matrix = flatMatrix();
    matrix->Width = 1000;
    matrix->Length = -5;
    for (int y = 0; y < 71; ++y)
        for (int x = 0; x < 71; ++x)
            matrix->cell(x, y) =
                (x + y) % 2 == 0 ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    const QSize size(320, 240);
    for (const double exaggeration : {render::MinimumExaggeration, 1.0, render::MaximumExaggeration})
        for (const double azimuth : {0.0, 45.0, 135.0, 270.0})
            for (const double elevation : {TerrainCamera::MinimumElevation, 35.0, TerrainCamera::MaximumElevation}) {
                TerrainLook look;
                look.exaggeration = exaggeration;
                const TerrainFrame frame = RenderTerrain(*matrix, look, cameraAt(azimuth, elevation, 3.0), size);
                EXPECT_EQ(frame.image.size(), size);
            }
}

} // namespace
