// Pictures of a height matrix: 16-bit height image and shaded relief.
#include "platform/HeightImages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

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
int lastColumnOf(const core::HeightMatrix &matrix)
{
    return core::AreaOf(matrix, core::ExportArea::Extent).columns - 1;
}
int lastRowOf(const core::HeightMatrix &matrix)
{
    return core::AreaOf(matrix, core::ExportArea::Extent).rows - 1;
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
        t = 0.0; // also catches NaN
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

QRgb ScaledColour(QRgb colour, double factor) noexcept
{
    auto channel = [factor](int c) { return std::clamp(static_cast<int>(std::lround(c * factor)), 0, 255); };
    return qRgb(channel(qRed(colour)), channel(qGreen(colour)), channel(qBlue(colour)));
}

QRgb DimmedColour(QRgb colour) noexcept
{
    const int grey = qGray(colour);
    auto channel = [grey](int c) { return static_cast<int>(std::lround((c + grey) * 0.5 * 0.5)); };
    return qRgb(channel(qRed(colour)), channel(qGreen(colour)), channel(qBlue(colour)));
}

bool IsLeftover(const core::HeightMatrix &matrix, int x, int y) noexcept
{
    return x > lastColumnOf(matrix) || y > lastRowOf(matrix);
}

QImage ReliefImage(const core::HeightMatrix &matrix, int cellPixels, double lightAzimuth, double lightAltitude)
{
    cellPixels = std::max(cellPixels, 1);
    const std::array<float, core::CellCount> t = RelativeHeights(matrix);
    const int lastX = lastColumnOf(matrix);
    const int lastY = lastRowOf(matrix);
    auto at = [&t](int x, int y) { return static_cast<double>(t[static_cast<std::size_t>(MatrixSide * y + x)]); };
    // Towards the light, x east, y south, z up: the north-west at 45 degrees is (-1, -1, sqrt 2) / 2.
    const double azimuth = (std::isfinite(lightAzimuth) ? lightAzimuth : 315.0) * std::numbers::pi / 180.0;
    const double altitude =
        std::clamp(std::isfinite(lightAltitude) ? lightAltitude : 45.0, 5.0, 90.0) * std::numbers::pi / 180.0;
    const double lx = std::cos(altitude) * std::sin(azimuth), ly = -std::cos(altitude) * std::cos(azimuth);
    const double lz = std::sin(altitude);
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
            QRgb colour = ScaledColour(ReliefRampColour(at(x, y)), ReliefAmbient + (1.0 - ReliefAmbient) * shade);
            if (leftover)
                colour = DimmedColour(colour);
            for (int py = 0; py < cellPixels; ++py) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y * cellPixels + py));
                std::fill(line + x * cellPixels, line + (x + 1) * cellPixels, colour);
            }
        }
    }
    return image;
}

} // namespace platform
