// Pictures of a height matrix: 16-bit height image, shaded relief and isometric 3D view.
#include "platform/HeightImages.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

using core::MatrixSide;

struct RampStop {
    double t;
    int r, g, b;
};

// Hypsometric tints; the luminance of each stop is above the one before it.
constexpr RampStop RampStops[] = {
    {0.00, 38, 94, 60},    // deep green
    {0.20, 74, 134, 70},   // meadow
    {0.45, 160, 178, 96},  // straw
    {0.70, 204, 182, 128}, // sand
    {0.88, 222, 212, 192}, // pale rock
    {1.00, 252, 252, 250}, // snow
};

// The last column and row of the extent, as the exports take it (header fields clamped to the grid).
int lastColumnOf(const core::HeightMatrix &matrix) { return core::AreaOf(matrix, core::ExportArea::Extent).columns - 1; }
int lastRowOf(const core::HeightMatrix &matrix) { return core::AreaOf(matrix, core::ExportArea::Extent).rows - 1; }

QRgb scaled(QRgb colour, double factor)
{
    auto channel = [factor](int c) { return std::clamp(static_cast<int>(std::lround(c * factor)), 0, 255); };
    return qRgb(channel(qRed(colour)), channel(qGreen(colour)), channel(qBlue(colour)));
}

// Leftover cells: half-way to their own grey (faded), then darkened, so that they are always
// darker than the same height inside the extent.
QRgb dimmed(QRgb colour)
{
    const int grey = qGray(colour);
    auto channel = [grey](int c) { return static_cast<int>(std::lround((c + grey) * 0.5 * 0.5)); };
    return qRgb(channel(qRed(colour)), channel(qGreen(colour)), channel(qBlue(colour)));
}

// How steep the relief looks: the whole height range rises by this many cell sides.
constexpr double ReliefHeightCells = 12.0;
constexpr double ReliefAmbient = 0.42;

} // namespace

QImage HeightImage16(const core::HeightMatrix &matrix, core::ExportArea area)
{
    const core::AreaSize size = core::AreaOf(matrix, area);
    const core::Scale16 scale = core::Scale16::over(matrix, area);
    QImage image(size.columns, size.rows, QImage::Format_Grayscale16);
    for (int y = 0; y < size.rows; ++y) {
        auto *line = reinterpret_cast<quint16 *>(image.scanLine(y));
        for (int x = 0; x < size.columns; ++x)
            line[x] = scale(matrix.Cells[static_cast<std::size_t>(MatrixSide * y + x)]);
    }
    return image;
}

QRgb ReliefRampColour(double t) noexcept
{
    if (!(t > 0.0))
        t = 0.0;  // also catches NaN
    t = std::min(t, 1.0);
    std::size_t i = 1;
    while (i + 1 < std::size(RampStops) && RampStops[i].t < t)
        ++i;
    const RampStop &a = RampStops[i - 1];
    const RampStop &b = RampStops[i];
    const double f = (t - a.t) / (b.t - a.t);
    auto mix = [f](int p, int q) { return static_cast<int>(std::lround(p + (q - p) * f)); };
    return qRgb(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
}

std::array<float, core::CellCount> RelativeHeights(const core::HeightMatrix &matrix)
{
    const core::HeightStatistics stats = core::StatisticsOf(matrix, core::ExportArea::Extent);
    const double range = static_cast<double>(stats.highest) - stats.lowest;
    std::array<float, core::CellCount> t{};
    if (range <= 0.0)
        return t;
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = static_cast<float>(std::clamp((matrix.Cells[i] - static_cast<double>(stats.lowest)) / range, 0.0, 1.0));
    return t;
}

bool IsLeftover(const core::HeightMatrix &matrix, int x, int y) noexcept
{
    return x > lastColumnOf(matrix) || y > lastRowOf(matrix);
}

QImage ReliefImage(const core::HeightMatrix &matrix, int cellPixels)
{
    cellPixels = std::max(cellPixels, 1);
    const std::array<float, core::CellCount> t = RelativeHeights(matrix);
    const int lastX = lastColumnOf(matrix);
    const int lastY = lastRowOf(matrix);
    auto at = [&t](int x, int y) { return static_cast<double>(t[static_cast<std::size_t>(MatrixSide * y + x)]); };
    // Light from the north-west (upper left), 45 degrees above the horizon: (-1, -1, sqrt 2) / 2.
    const double lx = -0.5, ly = -0.5, lz = std::sqrt(0.5);
    const double flatLight = lz;

    QImage image(MatrixSide * cellPixels, MatrixSide * cellPixels, QImage::Format_RGB32);
    for (int y = 0; y < MatrixSide; ++y) {
        for (int x = 0; x < MatrixSide; ++x) {
            const bool leftover = x > lastX || y > lastY;
            // Slopes from neighbours of the same kind only, so that leftovers of another build
            // do not cast false cliffs along the edge of the extent.
            const int maxX = leftover ? MatrixSide - 1 : lastX;
            const int maxY = leftover ? MatrixSide - 1 : lastY;
            const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, maxX);
            const int y0 = std::max(y - 1, 0), y1 = std::min(y + 1, maxY);
            const double dx = x1 > x0 ? (at(x1, y) - at(x0, y)) / (x1 - x0) : 0.0;
            const double dy = y1 > y0 ? (at(x, y1) - at(x, y0)) / (y1 - y0) : 0.0;
            const double nx = -ReliefHeightCells * dx, ny = -ReliefHeightCells * dy;
            const double light = (nx * lx + ny * ly + lz) / std::sqrt(nx * nx + ny * ny + 1.0);
            const double shade = std::clamp(light / flatLight, 0.0, 1.0);
            QRgb colour = scaled(ReliefRampColour(at(x, y)), ReliefAmbient + (1.0 - ReliefAmbient) * shade);
            if (leftover)
                colour = dimmed(colour);
            for (int py = 0; py < cellPixels; ++py) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y * cellPixels + py));
                std::fill(line + x * cellPixels, line + (x + 1) * cellPixels, colour);
            }
        }
    }
    return image;
}

IsometricProjection::IsometricProjection(QSize size, double verticalScale,
                                         const std::array<float, core::CellCount> &relativeHeights)
    : m_heightUnits(0.35 * (MatrixSide - 1) * std::max(verticalScale, 0.0))
{
    // The drawing's box at one pixel per cell: the grid diamond (x from -70 cos 30 to
    // +70 cos 30), the highest point of the surface above it and the slab below its front corner.
    constexpr double side = MatrixSide - 1;
    const double cos30 = std::sqrt(3.0) / 2.0;
    double top = 0.0;
    for (int y = 0; y < MatrixSide; ++y)
        for (int x = 0; x < MatrixSide; ++x)
            top = std::min(top, (x + y) * 0.5 - heightOf(relativeHeights[static_cast<std::size_t>(MatrixSide * y + x)]));
    const double bottom = side + SlabDepth;
    const double worldWidth = 2.0 * side * cos30;
    const double worldHeight = bottom - top;
    const double margin = std::max(4.0, 0.05 * std::min(size.width(), size.height()));
    m_pixelsPerCell = std::max(0.01, std::min((size.width() - 2 * margin) / worldWidth,
                                              (size.height() - 2 * margin) / worldHeight));
    m_origin = QPointF(size.width() / 2.0, size.height() / 2.0 - m_pixelsPerCell * (top + bottom) / 2.0);
}

QPointF IsometricProjection::project(double x, double y, double z) const noexcept
{
    const double cos30 = std::sqrt(3.0) / 2.0;
    return m_origin + QPointF((x - y) * cos30, (x + y) * 0.5 - z) * m_pixelsPerCell;
}

namespace {

// The four projected corners of quad (i, j) between cell centres (i, j) and (i + 1, j + 1).
QPolygonF quadPolygon(const IsometricProjection &projection, const std::array<double, core::CellCount> &z, int i, int j)
{
    auto zAt = [&z](int x, int y) { return z[static_cast<std::size_t>(MatrixSide * y + x)]; };
    QPolygonF polygon(4);
    polygon[0] = projection.project(i, j, zAt(i, j));
    polygon[1] = projection.project(i + 1, j, zAt(i + 1, j));
    polygon[2] = projection.project(i + 1, j + 1, zAt(i + 1, j + 1));
    polygon[3] = projection.project(i, j + 1, zAt(i, j + 1));
    return polygon;
}

std::array<double, core::CellCount> worldHeights(const IsometricProjection &projection,
                                                 const std::array<float, core::CellCount> &t)
{
    std::array<double, core::CellCount> z{};
    for (std::size_t k = 0; k < z.size(); ++k)
        z[k] = projection.heightOf(t[k]);
    return z;
}

} // namespace

QImage IsometricImage(const core::HeightMatrix &matrix, QSize size, double verticalScale, QColor background)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(background);
    const std::array<float, core::CellCount> t = RelativeHeights(matrix);
    const IsometricProjection projection(image.size(), verticalScale, t);
    const std::array<double, core::CellCount> z = worldHeights(projection, t);
    auto tAt = [&t](int x, int y) { return static_cast<double>(t[static_cast<std::size_t>(MatrixSide * y + x)]); };
    auto zAt = [&z](int x, int y) { return z[static_cast<std::size_t>(MatrixSide * y + x)]; };
    const int lastX = lastColumnOf(matrix);
    const int lastY = lastRowOf(matrix);

    // Light from the viewer's upper left: world direction (-x, +y) tilted up.
    const double lx = -0.62, ly = 0.28, lz = 0.73;
    const double lightLength = std::sqrt(lx * lx + ly * ly + lz * lz);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    auto fill = [&painter](const QPolygonF &polygon, QRgb colour) {
        // An outline in the fill colour closes the hairline gaps that antialiased edges of
        // neighbouring quads would leave.
        painter.setPen(QPen(QColor(colour), 1.0));
        painter.setBrush(QColor(colour));
        painter.drawPolygon(polygon);
    };

    // Back to front: quads further from the viewer (smaller i + j) first.
    constexpr int quads = MatrixSide - 1;
    for (int s = 0; s <= 2 * (quads - 1); ++s) {
        for (int i = std::max(0, s - (quads - 1)); i <= std::min(quads - 1, s); ++i) {
            const int j = s - i;
            // Normal of the quad from its diagonals (1, 1, b) and (-1, 1, a).
            const double a = zAt(i, j + 1) - zAt(i + 1, j);
            const double b = zAt(i + 1, j + 1) - zAt(i, j);
            const double nx = a - b, ny = -a - b, nz = 2.0;
            const double light = (nx * lx + ny * ly + nz * lz) / (std::sqrt(nx * nx + ny * ny + nz * nz) * lightLength);
            const double shade = 0.48 + 0.62 * std::max(light, 0.0);
            const double meanT = (tAt(i, j) + tAt(i + 1, j) + tAt(i, j + 1) + tAt(i + 1, j + 1)) / 4.0;
            QRgb colour = scaled(ReliefRampColour(meanT), shade);
            if (i + 1 > lastX || j + 1 > lastY)
                colour = dimmed(colour);
            fill(quadPolygon(projection, z, i, j), colour);
        }
    }

    // The slab's two front walls, following the edge profile down to the base.
    const double base = -IsometricProjection::SlabDepth;
    const QRgb soil = qRgb(112, 90, 68);
    for (int k = 0; k < quads; ++k) {
        const int edge = MatrixSide - 1;
        QPolygonF right(4), left(4);
        right[0] = projection.project(edge, k, zAt(edge, k));
        right[1] = projection.project(edge, k + 1, zAt(edge, k + 1));
        right[2] = projection.project(edge, k + 1, base);
        right[3] = projection.project(edge, k, base);
        left[0] = projection.project(k, edge, zAt(k, edge));
        left[1] = projection.project(k + 1, edge, zAt(k + 1, edge));
        left[2] = projection.project(k + 1, edge, base);
        left[3] = projection.project(k, edge, base);
        fill(right, scaled(soil, 0.62));
        fill(left, scaled(soil, 0.9));
    }
    return image;
}

QPoint IsometricCellAt(const core::HeightMatrix &matrix, QSize size, double verticalScale, QPointF pos)
{
    const std::array<float, core::CellCount> t = RelativeHeights(matrix);
    const IsometricProjection projection(size.expandedTo(QSize(1, 1)), verticalScale, t);
    const std::array<double, core::CellCount> z = worldHeights(projection, t);
    constexpr int quads = MatrixSide - 1;
    // Front to back: the first quad under pos is the visible one.
    for (int s = 2 * (quads - 1); s >= 0; --s) {
        for (int i = std::max(0, s - (quads - 1)); i <= std::min(quads - 1, s); ++i) {
            const int j = s - i;
            const QPolygonF polygon = quadPolygon(projection, z, i, j);
            if (!polygon.containsPoint(pos, Qt::OddEvenFill))
                continue;
            static constexpr int cornerX[] = {0, 1, 1, 0};
            static constexpr int cornerY[] = {0, 0, 1, 1};
            int best = 0;
            double bestDistance = 1e300;
            for (int c = 0; c < 4; ++c) {
                const QPointF d = polygon[c] - pos;
                const double distance = QPointF::dotProduct(d, d);
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = c;
                }
            }
            return {i + cornerX[best], j + cornerY[best]};
        }
    }
    return {-1, -1};
}

} // namespace platform
