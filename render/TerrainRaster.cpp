// Half-space rasterizing of the 3D view's triangles, with a depth test and the cell under each pixel.
#include "render/TerrainRaster.h"

#include <algorithm>
#include <cmath>

#include "core/MatrixExport.h"
#include "render/Shading.h"

namespace render {

namespace {

using core::MatrixSide;

// Twice the signed area of triangle (a, b, c); positive when it winds as the rasterizer walks it.
double doubleArea(const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c) noexcept
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Edge function e(p) = (v - u) x (p - u), positive inside for this winding.
double edge(const ScreenVertex &u, const ScreenVertex &v, double px, double py) noexcept
{
    return (v.x - u.x) * (py - u.y) - (v.y - u.y) * (px - u.x);
}

// Grid lines darken the surface's colour by this.
constexpr double LineShade = 0.55;
// No grid lines where they would crowd closer than three pixels: half a pixel's reach in ground
// units below this.
constexpr double LargestLineReach = 0.17;

} // namespace

Raster::Raster(TerrainFrame &frame, const core::HeightMatrix &matrix, bool wireframe)
    : m_width(frame.image.width()),
      m_height(frame.image.height()),
      m_wireframe(wireframe),
      m_lastColumn(core::AreaOf(matrix, core::ExportArea::Extent).columns - 1),
      m_lastRow(core::AreaOf(matrix, core::ExportArea::Extent).rows - 1),
      m_frame(frame)
{
}

void Raster::triangle(const ScreenVertex &a, ScreenVertex b, ScreenVertex c, const TrianglePaint &paint)
{
    double area = doubleArea(a, b, c);
    if (!(std::abs(area) > 1e-9))
        return;
    if (area < 0.0) {
        std::swap(b, c);
        area = -area;
    }
    PixelBox box{};
    if (!boxOf(a, b, c, box))
        return;

    auto plane = [&](double qa, double qb, double qc) {
        const double qx = ((qb - qa) * (c.y - a.y) - (qc - qa) * (b.y - a.y)) / area;
        const double qy = ((qc - qa) * (b.x - a.x) - (qb - qa) * (c.x - a.x)) / area;
        return Plane{qa - qx * a.x - qy * a.y, qx, qy};
    };
    const Plane depth = plane(a.depth, b.depth, c.depth);
    const Plane gx = plane(a.gx, b.gx, c.gx);
    const Plane gy = plane(a.gy, b.gy, c.gy);
    const SurfaceColours colours = surfaceColours(gx, gy, paint);

    Edges edges{{&b, &c, &a}, {&c, &a, &b}, {}, {}};
    for (int k = 0; k < 3; ++k) {
        edges.step[k] = -(edges.to[k]->y - edges.from[k]->y);
        edges.slack[k] =
            1e-9 * (std::abs(edges.to[k]->x - edges.from[k]->x) + std::abs(edges.to[k]->y - edges.from[k]->y));
    }
    for (int y = box.y0; y <= box.y1; ++y) {
        const Span span = spanOf(edges, box, y);
        if (span.first > span.last)
            continue;
        if (paint.wall)
            fillWall(y, span, depth, paint.colour);
        else
            fillSurface(y, span, depth, gx, gy, colours);
    }
}

bool Raster::reaches(const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c) const noexcept
{
    PixelBox box{};
    return boxOf(a, b, c, box);
}

// The triangle's bounding box in pixels whose centres it may cover, clamped to the frame while
// still in floating point: a vertex far off screen (an extreme height at a large exaggeration)
// lies beyond what an int can hold. False when no pixel of the frame is in it.
bool Raster::boxOf(const ScreenVertex &a, const ScreenVertex &b, const ScreenVertex &c, PixelBox &box) const noexcept
{
    const double minX = std::min({a.x, b.x, c.x});
    const double maxX = std::max({a.x, b.x, c.x});
    const double minY = std::min({a.y, b.y, c.y});
    const double maxY = std::max({a.y, b.y, c.y});
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY))
        return false;
    const auto toColumn = [this](double v) { return static_cast<int>(std::clamp(v, -1.0, double(m_width))); };
    const auto toRow = [this](double v) { return static_cast<int>(std::clamp(v, -1.0, double(m_height))); };
    box.x0 = std::max(0, toColumn(std::ceil(minX - 0.5)));
    box.x1 = std::min(m_width - 1, toColumn(std::floor(maxX - 0.5)));
    box.y0 = std::max(0, toRow(std::ceil(minY - 0.5)));
    box.y1 = std::min(m_height - 1, toRow(std::floor(maxY - 0.5)));
    return box.x0 <= box.x1 && box.y0 <= box.y1;
}

// Grid lines about one pixel wide: half a pixel's reach in ground units, none where the lines
// would crowd closer than three pixels, none on walls.
Raster::SurfaceColours Raster::surfaceColours(
    const Plane &gx, const Plane &gy, const TrianglePaint &paint) const noexcept
{
    SurfaceColours colours{};
    colours.colour = paint.colour;
    colours.dimmedColour = paint.dimmedColour;
    colours.reachX = 0.5 * (std::abs(gx.qx) + std::abs(gx.qy));
    colours.reachY = 0.5 * (std::abs(gy.qx) + std::abs(gy.qy));
    colours.linesX = m_wireframe && !paint.wall && colours.reachX < LargestLineReach;
    colours.linesY = m_wireframe && !paint.wall && colours.reachY < LargestLineReach;
    colours.line = ScaledColour(paint.colour, LineShade);
    colours.dimmedLine = ScaledColour(paint.dimmedColour, LineShade);
    return colours;
}

// The span of pixel centres of row y inside all three edges, found from where each edge function
// crosses zero.
Raster::Span Raster::spanOf(const Edges &edges, const PixelBox &box, int y) const noexcept
{
    const double py = y + 0.5;
    const double px0 = box.x0 + 0.5;
    // A nearly horizontal edge gives a crossing far beyond the row; clamp before converting.
    const auto toSpan = [this](double v) { return static_cast<int>(std::clamp(v, -1.0, double(m_width))); };
    Span span{box.x0, box.x1};
    for (int k = 0; k < 3 && span.first <= span.last; ++k) {
        const double w = edge(*edges.from[k], *edges.to[k], px0, py) + edges.slack[k];
        const double step = edges.step[k];
        if (step > 0.0)
            span.first = std::max(span.first, box.x0 + toSpan(std::ceil(-w / step)));
        else if (step < 0.0)
            span.last = std::min(span.last, box.x0 + toSpan(std::floor(w / -step)));
        else if (w < 0.0)
            span.last = span.first - 1;
    }
    return span;
}

void Raster::fillWall(int y, Span span, const Plane &depth, QRgb colour) noexcept
{
    const std::size_t row = static_cast<std::size_t>(y) * m_width;
    float *depths = m_frame.depths.data() + row;
    std::int16_t *cells = m_frame.cells.data() + row;
    QRgb *colours = reinterpret_cast<QRgb *>(m_frame.image.scanLine(y));
    double d = depth.at(span.first + 0.5, y + 0.5);
    for (int x = span.first; x <= span.last; ++x, d += depth.qx) {
        const float here = static_cast<float>(d);
        if (here < depths[x]) {
            depths[x] = here;
            colours[x] = colour;
            cells[x] = TerrainFrame::Wall;
        }
    }
}

void Raster::fillSurface(
    int y, Span span, const Plane &depth, const Plane &gx, const Plane &gy, const SurfaceColours &paint) noexcept
{
    const std::size_t row = static_cast<std::size_t>(y) * m_width;
    float *depths = m_frame.depths.data() + row;
    std::int16_t *cells = m_frame.cells.data() + row;
    QRgb *colours = reinterpret_cast<QRgb *>(m_frame.image.scanLine(y));
    const double px = span.first + 0.5, py = y + 0.5;
    const double columnLimit = m_lastColumn + 0.5, rowLimit = m_lastRow + 0.5;
    double d = depth.at(px, py);
    double u = gx.at(px, py);
    double v = gy.at(px, py);
    for (int x = span.first; x <= span.last; ++x, d += depth.qx, u += gx.qx, v += gy.qx) {
        const float here = static_cast<float>(d);
        if (!(here < depths[x]))
            continue;
        depths[x] = here;
        // u and v stay within a hair of 0..70, so truncating u + 0.5 rounds to the nearest centre.
        const int cellX = static_cast<int>(std::clamp(u + 0.5, 0.0, double(MatrixSide - 1)));
        const int cellY = static_cast<int>(std::clamp(v + 0.5, 0.0, double(MatrixSide - 1)));
        cells[x] = static_cast<std::int16_t>(MatrixSide * cellY + cellX);
        const bool leftover = u >= columnLimit || v >= rowLimit;
        const bool onLine = (paint.linesX && std::abs(u - std::round(u)) < paint.reachX) ||
            (paint.linesY && std::abs(v - std::round(v)) < paint.reachY);
        colours[x] =
            onLine ? (leftover ? paint.dimmedLine : paint.line) : (leftover ? paint.dimmedColour : paint.colour);
    }
}

} // namespace render
