// The 3D view: camera arithmetic, the true-scale projection and a small depth-buffered rasterizer.
#include "platform/TerrainView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/MatrixExport.h"
#include "platform/HeightImages.h"

namespace platform {

namespace {

using core::MatrixSide;
constexpr int Quads = MatrixSide - 1;
constexpr double GridCentre = Quads / 2.0;
// The slab under the lowest height, as a share of the ground's longer side.
constexpr double SlabShare = 0.04;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double wrapDegrees(double degrees)
{
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0)
        wrapped += 360.0;
    return wrapped;
}

double dot(const double *a, const double *b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

TerrainCamera TerrainCamera::orbited(double azimuthDegrees, double elevationDegrees) const noexcept
{
    TerrainCamera turned = *this;
    turned.azimuth += azimuthDegrees;
    turned.elevation += elevationDegrees;
    return turned.normalized();
}

TerrainCamera TerrainCamera::normalized() const noexcept
{
    const TerrainCamera defaults;
    TerrainCamera result = *this;
    result.azimuth = std::isfinite(azimuth) ? wrapDegrees(azimuth) : defaults.azimuth;
    result.elevation =
        std::isfinite(elevation) ? std::clamp(elevation, MinimumElevation, MaximumElevation) : defaults.elevation;
    result.zoom = std::isfinite(zoom) ? std::clamp(zoom, MinimumZoom, MaximumZoom) : defaults.zoom;
    if (!std::isfinite(pan.x()) || !std::isfinite(pan.y()))
        result.pan = QPointF();
    return result;
}

CellSize CellSizeOf(const core::HeightMatrix &matrix) noexcept
{
    CellSize size;
    size.across = matrix.Width > 0 ? matrix.Width / double(MatrixSide) : 1.0;
    size.along = matrix.Length > 0 ? matrix.Length / double(MatrixSide) : 1.0;
    size.fallback = matrix.Width <= 0 || matrix.Length <= 0;
    return size;
}

TerrainProjection::TerrainProjection(
    const core::HeightMatrix &matrix, double exaggeration, const TerrainCamera &camera, QSize size)
    : m_cell(CellSizeOf(matrix)), m_matrix(&matrix)
{
    const core::HeightStatistics stats = core::StatisticsOf(matrix, core::ExportArea::Extent);
    m_lowest = stats.lowest;
    m_highest = stats.highest;
    m_middle = (m_lowest + m_highest) / 2.0;
    m_exaggeration = std::clamp(std::isfinite(exaggeration) ? exaggeration : 1.0, TerrainLook::MinimumExaggeration,
        TerrainLook::MaximumExaggeration);
    const double groundAcross = Quads * m_cell.across;
    const double groundAlong = Quads * m_cell.along;
    m_baseHeight = m_lowest - SlabShare * std::max(groundAcross, groundAlong) / m_exaggeration;

    const TerrainCamera view = camera.normalized();
    const double a = radians(view.azimuth);
    const double e = radians(view.elevation);
    // Towards the viewer on the ground: compass azimuth with y pointing south.
    const double dx = std::sin(a), dy = -std::cos(a);
    m_right[0] = dy;
    m_right[1] = -dx;
    m_right[2] = 0.0;
    m_up[0] = -std::sin(e) * dx;
    m_up[1] = -std::sin(e) * dy;
    m_up[2] = std::cos(e);
    m_forward[0] = -std::cos(e) * dx;
    m_forward[1] = -std::cos(e) * dy;
    m_forward[2] = -std::sin(e);

    // Fitted to the ground alone, whatever the heights and the view, so that turning the view
    // never rescales it and a taller terrain is drawn taller.
    const QSize picture = size.expandedTo(QSize(1, 1));
    const double diagonal = std::hypot(groundAcross, groundAlong);
    m_fitScale = 0.92 * std::min(double(picture.width()), 1.15 * picture.height()) / diagonal;
    m_scale = m_fitScale * view.zoom;
    m_centre = QPointF(picture.width() / 2.0 - m_scale * view.pan.x(), picture.height() / 2.0 + m_scale * view.pan.y());
}

double TerrainProjection::drawnHeight(int x, int y) const noexcept
{
    return std::clamp(
        static_cast<double>(m_matrix->Cells[static_cast<std::size_t>(MatrixSide * y + x)]), m_lowest, m_highest);
}

QPointF TerrainProjection::project(double x, double y, double height) const noexcept
{
    const double p[3] = {
        (x - GridCentre) * m_cell.across, (y - GridCentre) * m_cell.along, (height - m_middle) * m_exaggeration};
    return m_centre + QPointF(m_scale * dot(p, m_right), -m_scale * dot(p, m_up));
}

double TerrainProjection::depth(double x, double y, double height) const noexcept
{
    const double p[3] = {
        (x - GridCentre) * m_cell.across, (y - GridCentre) * m_cell.along, (height - m_middle) * m_exaggeration};
    return dot(p, m_forward);
}

TerrainCamera PannedCamera(const TerrainCamera &camera, const TerrainProjection &projection, QPointF pixels) noexcept
{
    TerrainCamera moved = camera;
    moved.pan -= QPointF(pixels.x(), -pixels.y()) / projection.scale();
    return moved.normalized();
}

TerrainCamera ZoomedCamera(
    const TerrainCamera &camera, const TerrainProjection &projection, QSize size, double factor, QPointF at) noexcept
{
    TerrainCamera zoomed = camera.normalized();
    if (!std::isfinite(factor) || factor <= 0.0)
        return zoomed;
    const double oldScale = projection.scale();
    zoomed.zoom = std::clamp(zoomed.zoom * factor, TerrainCamera::MinimumZoom, TerrainCamera::MaximumZoom);
    const double newScale = projection.fitScale() * zoomed.zoom;
    // The screen-plane point under at, kept under it.
    const QSize picture = size.expandedTo(QSize(1, 1));
    const QPointF offset(at.x() - picture.width() / 2.0, -(at.y() - picture.height() / 2.0));
    const QPointF under = offset / oldScale + zoomed.pan;
    zoomed.pan = under - offset / newScale;
    return zoomed;
}

QPoint TerrainFrame::cellAt(QPoint pos) const noexcept
{
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= image.width() || pos.y() >= image.height())
        return {-1, -1};
    const std::int16_t cell = cells[static_cast<std::size_t>(pos.y()) * image.width() + pos.x()];
    if (cell < 0)
        return {-1, -1};
    return {cell % MatrixSide, cell / MatrixSide};
}

namespace {

struct ScreenVertex {
    double x = 0.0, y = 0.0, depth = 0.0;
    double gx = 0.0, gy = 0.0; // ground point in cell units
};

// What one triangle paints.
struct TrianglePaint {
    QRgb colour = 0;
    QRgb dimmedColour = 0; // where the cell under the pixel lies outside the extent
    bool wall = false;
};

// The picture being drawn: colours, depths and cells, one each a pixel.
class Raster final {
public:
    Raster(TerrainFrame &frame, const core::HeightMatrix &matrix, bool wireframe)
        : m_width(frame.image.width()),
          m_height(frame.image.height()),
          m_wireframe(wireframe),
          m_lastColumn(core::AreaOf(matrix, core::ExportArea::Extent).columns - 1),
          m_lastRow(core::AreaOf(matrix, core::ExportArea::Extent).rows - 1),
          m_frame(frame)
    {
    }

    void triangle(const ScreenVertex &a, ScreenVertex b, ScreenVertex c, const TrianglePaint &paint);

private:
    int m_width;
    int m_height;
    bool m_wireframe;
    int m_lastColumn;
    int m_lastRow;
    TerrainFrame &m_frame;
};

// Half-space rasterizing over the triangle's box: a pixel is covered when its centre lies inside
// or on all three edges (shared edges are covered twice rather than never; the depth test then
// keeps one). The depth and the ground point are planes over the screen, exact for an
// orthographic view.
void Raster::triangle(const ScreenVertex &a, ScreenVertex b, ScreenVertex c, const TrianglePaint &paint)
{
    double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (!(std::abs(area) > 1e-9))
        return;
    if (area < 0.0) {
        std::swap(b, c);
        area = -area;
    }
    // The box is clamped to the frame while still in floating point: a vertex far off screen
    // (an extreme height at a large exaggeration) lies beyond what an int can hold.
    const double minX = std::min({a.x, b.x, c.x});
    const double maxX = std::max({a.x, b.x, c.x});
    const double minY = std::min({a.y, b.y, c.y});
    const double maxY = std::max({a.y, b.y, c.y});
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY))
        return;
    const auto toColumn = [this](double v) { return static_cast<int>(std::clamp(v, -1.0, double(m_width))); };
    const auto toRow = [this](double v) { return static_cast<int>(std::clamp(v, -1.0, double(m_height))); };
    const int x0 = std::max(0, toColumn(std::ceil(minX - 0.5)));
    const int x1 = std::min(m_width - 1, toColumn(std::floor(maxX - 0.5)));
    const int y0 = std::max(0, toRow(std::ceil(minY - 0.5)));
    const int y1 = std::min(m_height - 1, toRow(std::floor(maxY - 0.5)));
    if (x0 > x1 || y0 > y1)
        return;

    // Edge functions: e(p) = (v - u) x (p - u), positive inside for this winding.
    auto edge = [](const ScreenVertex &u, const ScreenVertex &v, double px, double py) {
        return (v.x - u.x) * (py - u.y) - (v.y - u.y) * (px - u.x);
    };
    // A value given at the corners, as a plane q(x, y) = q0 + qx * x + qy * y.
    struct Plane {
        double q0, qx, qy;
    };
    auto plane = [&](double qa, double qb, double qc) {
        const double qx = ((qb - qa) * (c.y - a.y) - (qc - qa) * (b.y - a.y)) / area;
        const double qy = ((qc - qa) * (b.x - a.x) - (qb - qa) * (c.x - a.x)) / area;
        return Plane{qa - qx * a.x - qy * a.y, qx, qy};
    };
    const Plane depth = plane(a.depth, b.depth, c.depth);
    const Plane gx = plane(a.gx, b.gx, c.gx);
    const Plane gy = plane(a.gy, b.gy, c.gy);
    // Grid lines about one pixel wide: half a pixel's reach in ground units, none where the lines
    // would crowd closer than three pixels.
    const double reachX = 0.5 * (std::abs(gx.qx) + std::abs(gx.qy));
    const double reachY = 0.5 * (std::abs(gy.qx) + std::abs(gy.qy));
    const bool linesX = m_wireframe && !paint.wall && reachX < 0.17;
    const bool linesY = m_wireframe && !paint.wall && reachY < 0.17;
    const QRgb line = ScaledColour(paint.colour, 0.55);
    const QRgb dimmedLine = ScaledColour(paint.dimmedColour, 0.55);

    // Per row, the span of pixel centres inside all three edges, found from where each edge
    // function crosses zero; a hair of slack keeps a centre exactly on a shared edge from being
    // left out by both triangles.
    const ScreenVertex *const from[3] = {&b, &c, &a};
    const ScreenVertex *const to[3] = {&c, &a, &b};
    double step[3], slack[3];
    for (int k = 0; k < 3; ++k) {
        step[k] = -(to[k]->y - from[k]->y);
        slack[k] = 1e-9 * (std::abs(to[k]->x - from[k]->x) + std::abs(to[k]->y - from[k]->y));
    }
    auto *pixels = reinterpret_cast<QRgb *>(m_frame.image.bits());
    const qsizetype stride = m_frame.image.bytesPerLine() / 4;
    const double columnLimit = m_lastColumn + 0.5, rowLimit = m_lastRow + 0.5;
    // A nearly horizontal edge gives a crossing far beyond the row; clamp before converting.
    const auto toSpan = [this](double v) { return static_cast<int>(std::clamp(v, -1.0, double(m_width))); };
    for (int y = y0; y <= y1; ++y) {
        const double py = y + 0.5;
        const double px0 = x0 + 0.5;
        int first = x0, last = x1;
        for (int k = 0; k < 3 && first <= last; ++k) {
            const double w = edge(*from[k], *to[k], px0, py) + slack[k];
            if (step[k] > 0.0)
                first = std::max(first, x0 + toSpan(std::ceil(-w / step[k])));
            else if (step[k] < 0.0)
                last = std::min(last, x0 + toSpan(std::floor(w / -step[k])));
            else if (w < 0.0)
                last = first - 1;
        }
        if (first > last)
            continue;
        const double px = first + 0.5;
        double d = depth.q0 + depth.qx * px + depth.qy * py;
        const std::size_t row = static_cast<std::size_t>(y) * m_width;
        float *depths = m_frame.depths.data() + row;
        std::int16_t *cells = m_frame.cells.data() + row;
        QRgb *colours = pixels + y * stride;
        if (paint.wall) {
            for (int x = first; x <= last; ++x, d += depth.qx) {
                const float here = static_cast<float>(d);
                if (here < depths[x]) {
                    depths[x] = here;
                    colours[x] = paint.colour;
                    cells[x] = TerrainFrame::Wall;
                }
            }
            continue;
        }
        double u = gx.q0 + gx.qx * px + gx.qy * py;
        double v = gy.q0 + gy.qx * px + gy.qy * py;
        for (int x = first; x <= last; ++x, d += depth.qx, u += gx.qx, v += gy.qx) {
            const float here = static_cast<float>(d);
            if (!(here < depths[x]))
                continue;
            depths[x] = here;
            // u and v stay within a hair of 0..70, so truncating u + 0.5 rounds to the nearest centre.
            const int cellX = static_cast<int>(std::clamp(u + 0.5, 0.0, double(MatrixSide - 1)));
            const int cellY = static_cast<int>(std::clamp(v + 0.5, 0.0, double(MatrixSide - 1)));
            cells[x] = static_cast<std::int16_t>(MatrixSide * cellY + cellX);
            const bool leftover = u >= columnLimit || v >= rowLimit;
            const bool onLine =
                (linesX && std::abs(u - std::round(u)) < reachX) || (linesY && std::abs(v - std::round(v)) < reachY);
            colours[x] = onLine ? (leftover ? dimmedLine : line) : (leftover ? paint.dimmedColour : paint.colour);
        }
    }
}

} // namespace

TerrainFrame RenderTerrain(
    const core::HeightMatrix &matrix, const TerrainLook &look, const TerrainCamera &camera, QSize size)
{
    TerrainFrame frame;
    RenderTerrain(frame, matrix, look, camera, size);
    return frame;
}

void RenderTerrain(TerrainFrame &frame, const core::HeightMatrix &matrix, const TerrainLook &look,
    const TerrainCamera &camera, QSize size)
{
    size = size.expandedTo(QSize(1, 1));
    if (frame.image.size() != size || frame.image.format() != QImage::Format_RGB32)
        frame.image = QImage(size, QImage::Format_RGB32);
    frame.image.fill(look.background);
    const std::size_t pixelCount = static_cast<std::size_t>(size.width()) * size.height();
    frame.cells.assign(pixelCount, TerrainFrame::Background);
    frame.depths.assign(pixelCount, std::numeric_limits<float>::infinity());

    const TerrainProjection projection(matrix, look.exaggeration, camera, frame.image.size());
    const TerrainCamera view = camera.normalized();
    const CellSize cell = CellSizeOf(matrix);
    const double exaggeration = std::clamp(std::isfinite(look.exaggeration) ? look.exaggeration : 1.0,
        TerrainLook::MinimumExaggeration, TerrainLook::MaximumExaggeration);
    const std::array<float, core::CellCount> t = RelativeHeights(matrix);

    // Towards the light and towards the viewer, in world axes (x east, y south, z up).
    const double lightAzimuth = radians(std::isfinite(look.light.azimuth) ? look.light.azimuth : 315.0);
    const double lightAltitude = radians(std::clamp(
        std::isfinite(look.light.altitude) ? look.light.altitude : 45.0, TerrainLight::MinimumAltitude, 90.0));
    const double light[3] = {std::cos(lightAltitude) * std::sin(lightAzimuth),
        -std::cos(lightAltitude) * std::cos(lightAzimuth), std::sin(lightAltitude)};
    const double a = radians(view.azimuth), e = radians(view.elevation);
    const double towardsViewer[3] = {std::cos(e) * std::sin(a), -std::cos(e) * std::cos(a), std::sin(e)};

    std::array<ScreenVertex, core::CellCount> top;
    for (int y = 0; y < MatrixSide; ++y)
        for (int x = 0; x < MatrixSide; ++x) {
            const double height = projection.drawnHeight(x, y);
            const QPointF p = projection.project(x, y, height);
            top[static_cast<std::size_t>(MatrixSide * y + x)] = {
                p.x(), p.y(), projection.depth(x, y, height), double(x), double(y)};
        }
    auto vertex = [&top](int x, int y) -> const ScreenVertex & {
        return top[static_cast<std::size_t>(MatrixSide * y + x)];
    };
    auto world = [&](int x, int y, double height, double *out) {
        out[0] = x * cell.across;
        out[1] = y * cell.along;
        out[2] = height * exaggeration;
    };
    // The unit normal of triangle (p, q, r) turned to point up (surface) and its light.
    auto shadeOf = [&](const double *p, const double *q, const double *r, double *normal) {
        const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
        const double v[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
        normal[0] = u[1] * v[2] - u[2] * v[1];
        normal[1] = u[2] * v[0] - u[0] * v[2];
        normal[2] = u[0] * v[1] - u[1] * v[0];
        const double length = std::sqrt(dot(normal, normal));
        if (!(length > 0.0))
            return false;
        const double sign = normal[2] < 0.0 ? -1.0 : 1.0;
        for (int k = 0; k < 3; ++k)
            normal[k] *= sign / length;
        return true;
    };
    auto lit = [&light](QRgb colour, const double *normal) {
        return ScaledColour(colour, 0.42 + 0.68 * std::max(dot(normal, light), 0.0));
    };

    Raster raster(frame, matrix, look.wireframe);
    for (int j = 0; j < Quads; ++j) {
        for (int i = 0; i < Quads; ++i) {
            const double meanT =
                (t[static_cast<std::size_t>(MatrixSide * j + i)] + t[static_cast<std::size_t>(MatrixSide * j + i + 1)] +
                    t[static_cast<std::size_t>(MatrixSide * (j + 1) + i)] +
                    t[static_cast<std::size_t>(MatrixSide * (j + 1) + i + 1)]) /
                4.0;
            const QRgb base = ReliefRampColour(meanT);
            double p00[3], p10[3], p01[3], p11[3];
            world(i, j, projection.drawnHeight(i, j), p00);
            world(i + 1, j, projection.drawnHeight(i + 1, j), p10);
            world(i, j + 1, projection.drawnHeight(i, j + 1), p01);
            world(i + 1, j + 1, projection.drawnHeight(i + 1, j + 1), p11);
            // Split along the diagonal (i, j)-(i + 1, j + 1).
            double normal[3];
            if (shadeOf(p00, p10, p11, normal) && dot(normal, towardsViewer) > 0.0) {
                const QRgb colour = lit(base, normal);
                raster.triangle(
                    vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), {colour, DimmedColour(colour), false});
            }
            if (shadeOf(p00, p11, p01, normal) && dot(normal, towardsViewer) > 0.0) {
                const QRgb colour = lit(base, normal);
                raster.triangle(
                    vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1), {colour, DimmedColour(colour), false});
            }
        }
    }

    // The four walls, each facing out of the slab; a wall that faces away is never seen.
    const QRgb soil = qRgb(128, 102, 76);
    const double base = projection.baseHeight();
    auto baseVertex = [&](int x, int y) {
        const QPointF p = projection.project(x, y, base);
        return ScreenVertex{p.x(), p.y(), projection.depth(x, y, base), double(x), double(y)};
    };
    struct Side {
        int x0, y0, dx, dy;
        double normal[3];
    };
    const Side sides[] = {
        {0, 0, 1, 0, {0, -1, 0}}, {Quads, 0, 0, 1, {1, 0, 0}}, {0, Quads, 1, 0, {0, 1, 0}}, {0, 0, 0, 1, {-1, 0, 0}}};
    for (const Side &side : sides) {
        if (!(dot(side.normal, towardsViewer) > 0.0))
            continue;
        const QRgb colour = lit(soil, side.normal);
        const TrianglePaint paint{colour, colour, true};
        for (int k = 0; k < Quads; ++k) {
            const int xa = side.x0 + side.dx * k, ya = side.y0 + side.dy * k;
            const int xb = xa + side.dx, yb = ya + side.dy;
            const ScreenVertex lowA = baseVertex(xa, ya), lowB = baseVertex(xb, yb);
            raster.triangle(vertex(xa, ya), vertex(xb, yb), lowB, paint);
            raster.triangle(vertex(xa, ya), lowB, lowA, paint);
        }
    }
}

} // namespace platform
