// The 3D view: camera arithmetic, the true-scale projection and a small depth-buffered rasterizer.
#include "render/TerrainView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/MatrixExport.h"
#include "render/BlankImage.h"
#include "render/TerrainRaster.h"

namespace render {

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

double dot(const Direction &a, const Direction &b)
{
    return dot(a.data(), b.data());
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
    // Width spreads over the extent's columns, Length over its rows; the cells beyond the extent
    // are of the same size.
    const int columns = std::clamp(matrix.LastColumn, 0, MatrixSide - 1) + 1;
    const int rows = std::clamp(matrix.LastRow, 0, MatrixSide - 1) + 1;
    size.across = matrix.Width > 0 ? matrix.Width / double(columns) : 1.0;
    size.along = matrix.Length > 0 ? matrix.Length / double(rows) : 1.0;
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
    m_exaggeration = ClampedExaggeration(exaggeration);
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

// What a face turned squarely to the light gains over the ambient share; a little more than the
// rest of its colour, so that such a face shows brighter than the ramp colour of its height.
constexpr double DirectShare = 0.68;
// The colour of the slab's walls, before the light.
constexpr QRgb SoilColour = qRgb(128, 102, 76);

// The directions the drawing is shaded by, in world axes.
struct SceneDirections {
    Direction towardsLight;
    Direction towardsViewer;
};

SceneDirections directionsOf(const TerrainLook &look, const TerrainCamera &camera)
{
    const TerrainCamera view = camera.normalized();
    const double a = radians(view.azimuth), e = radians(view.elevation);
    return {TowardsLight(look.light), {std::cos(e) * std::sin(a), -std::cos(e) * std::cos(a), std::sin(e)}};
}

// Makes frame an empty picture of size (at least 1 x 1) in the background colour, with no cell
// drawn and every depth at infinity; keeps its memory when it already has the size.
void clearFrame(TerrainFrame &frame, QSize size, const QColor &background)
{
    size = size.expandedTo(QSize(1, 1));
    if (frame.image.size() != size || frame.image.format() != QImage::Format_RGB32)
        frame.image = BlankImage(size, QImage::Format_RGB32);
    frame.image.fill(background);
    const std::size_t pixelCount = static_cast<std::size_t>(size.width()) * size.height();
    frame.cells.assign(pixelCount, TerrainFrame::Background);
    frame.depths.assign(pixelCount, std::numeric_limits<float>::infinity());
}

// The surface's corners on the screen: the centre of cell (x, y) at its drawn height, 71 * y + x.
using SurfaceVertices = std::array<ScreenVertex, core::CellCount>;

void projectSurface(const TerrainProjection &projection, SurfaceVertices &top)
{
    for (int y = 0; y < MatrixSide; ++y)
        for (int x = 0; x < MatrixSide; ++x) {
            const double height = projection.drawnHeight(x, y);
            const QPointF p = projection.project(x, y, height);
            top[static_cast<std::size_t>(MatrixSide * y + x)] = {
                p.x(), p.y(), projection.depth(x, y, height), double(x), double(y)};
        }
}

const ScreenVertex &vertexAt(const SurfaceVertices &top, int x, int y)
{
    return top[static_cast<std::size_t>(MatrixSide * y + x)];
}

// Sets normal to the unit normal of triangle (p, q, r), turned to point up; false when the
// triangle has no area.
bool upwardNormal(const Direction &p, const Direction &q, const Direction &r, Direction &normal)
{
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
}

// Returns colour as a face of this normal shows it in the light.
QRgb litColour(QRgb colour, const Direction &normal, const Direction &towardsLight)
{
    return ScaledColour(colour, AmbientShare + DirectShare * std::max(dot(normal, towardsLight), 0.0));
}

// Draws the surface through the cell centres, two flat-shaded triangles a square split along its
// diagonal (i, j)-(i + 1, j + 1), each coloured by the mean relative height of the square's
// corners; a triangle facing away from the viewer, or wholly outside the picture (most of them
// when zoomed in), is never seen and not drawn.
void drawSurface(Raster &raster, const core::HeightMatrix &matrix, const TerrainProjection &projection,
    double exaggeration, const SurfaceVertices &top, const SceneDirections &directions)
{
    const CellSize cell = CellSizeOf(matrix);
    const std::array<float, core::CellCount> t = RelativeHeights(matrix);
    auto world = [&](int x, int y) {
        return Direction{x * cell.across, y * cell.along, projection.drawnHeight(x, y) * exaggeration};
    };
    for (int j = 0; j < Quads; ++j) {
        for (int i = 0; i < Quads; ++i) {
            const bool firstSeen =
                raster.reaches(vertexAt(top, i, j), vertexAt(top, i + 1, j), vertexAt(top, i + 1, j + 1));
            const bool secondSeen =
                raster.reaches(vertexAt(top, i, j), vertexAt(top, i + 1, j + 1), vertexAt(top, i, j + 1));
            if (!firstSeen && !secondSeen)
                continue;
            const double meanT =
                (t[static_cast<std::size_t>(MatrixSide * j + i)] + t[static_cast<std::size_t>(MatrixSide * j + i + 1)] +
                    t[static_cast<std::size_t>(MatrixSide * (j + 1) + i)] +
                    t[static_cast<std::size_t>(MatrixSide * (j + 1) + i + 1)]) /
                4.0;
            const QRgb base = ReliefRampColour(meanT);
            const Direction p00 = world(i, j), p10 = world(i + 1, j), p01 = world(i, j + 1), p11 = world(i + 1, j + 1);
            Direction normal{};
            if (firstSeen && upwardNormal(p00, p10, p11, normal) && dot(normal, directions.towardsViewer) > 0.0) {
                const QRgb colour = litColour(base, normal, directions.towardsLight);
                raster.triangle(vertexAt(top, i, j), vertexAt(top, i + 1, j), vertexAt(top, i + 1, j + 1),
                    {colour, DimmedColour(colour), false});
            }
            if (secondSeen && upwardNormal(p00, p11, p01, normal) && dot(normal, directions.towardsViewer) > 0.0) {
                const QRgb colour = litColour(base, normal, directions.towardsLight);
                raster.triangle(vertexAt(top, i, j), vertexAt(top, i + 1, j + 1), vertexAt(top, i, j + 1),
                    {colour, DimmedColour(colour), false});
            }
        }
    }
}

// Draws the slab's four walls from the surface's edge down to the base height, each facing out of
// the slab; a wall that faces away is never seen and not drawn.
void drawWalls(
    Raster &raster, const TerrainProjection &projection, const SurfaceVertices &top, const SceneDirections &directions)
{
    const double base = projection.baseHeight();
    auto baseVertex = [&](int x, int y) {
        const QPointF p = projection.project(x, y, base);
        return ScreenVertex{p.x(), p.y(), projection.depth(x, y, base), double(x), double(y)};
    };
    struct Side {
        int x0, y0, dx, dy;
        Direction normal;
    };
    const Side sides[] = {
        {0, 0, 1, 0, {0, -1, 0}}, {Quads, 0, 0, 1, {1, 0, 0}}, {0, Quads, 1, 0, {0, 1, 0}}, {0, 0, 0, 1, {-1, 0, 0}}};
    for (const Side &side : sides) {
        if (!(dot(side.normal, directions.towardsViewer) > 0.0))
            continue;
        const QRgb colour = litColour(SoilColour, side.normal, directions.towardsLight);
        const TrianglePaint paint{colour, colour, true};
        for (int k = 0; k < Quads; ++k) {
            const int xa = side.x0 + side.dx * k, ya = side.y0 + side.dy * k;
            const int xb = xa + side.dx, yb = ya + side.dy;
            const ScreenVertex lowA = baseVertex(xa, ya), lowB = baseVertex(xb, yb);
            raster.triangle(vertexAt(top, xa, ya), vertexAt(top, xb, yb), lowB, paint);
            raster.triangle(vertexAt(top, xa, ya), lowB, lowA, paint);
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
    clearFrame(frame, size, look.background);
    const TerrainProjection projection(matrix, look.exaggeration, camera, frame.image.size());
    const SceneDirections directions = directionsOf(look, camera);
    SurfaceVertices top;
    projectSurface(projection, top);
    Raster raster(frame, matrix, look.wireframe);
    drawSurface(raster, matrix, projection, ClampedExaggeration(look.exaggeration), top, directions);
    drawWalls(raster, projection, top, directions);
}

} // namespace render
