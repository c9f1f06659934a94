// The shaded relief: each cell's ramp colour, darkened by its slope's angle to the light.
#include "render/Relief.h"

#include <algorithm>
#include <cmath>

#include "core/MatrixExport.h"
#include "render/BlankImage.h"
#include "render/TerrainView.h"

namespace render {

namespace {

using core::MatrixSide;

// How steep the relief looks: the whole height range rises by this many cell sides.
constexpr double ReliefHeightCells = 12.0;

// The relative heights of the cells, the extent they were scaled over and the cells' shape: their
// ground width and length over the shorter of the two.
struct ReliefHeights {
    std::array<float, core::CellCount> t;
    int lastX;
    int lastY;
    double across = 1.0;
    double along = 1.0;

    double at(int x, int y) const noexcept
    {
        return static_cast<double>(t[static_cast<std::size_t>(MatrixSide * y + x)]);
    }
    bool isLeftover(int x, int y) const noexcept { return x > lastX || y > lastY; }
};

// Returns how much of the light cell (x, y) gets, 0..1, 1 on flat ground: its slope is taken from
// neighbours of its own kind only, so that leftovers of another build do not cast false cliffs
// along the edge of the extent.
double shadeOf(const ReliefHeights &heights, int x, int y, const Direction &light)
{
    const bool leftover = heights.isLeftover(x, y);
    const int maxX = leftover ? MatrixSide - 1 : heights.lastX;
    const int maxY = leftover ? MatrixSide - 1 : heights.lastY;
    const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, maxX);
    const int y0 = std::max(y - 1, 0), y1 = std::min(y + 1, maxY);
    // Slopes per the shorter cell side, so that a long cell slopes less than a short one.
    const double dx = x1 > x0 ? (heights.at(x1, y) - heights.at(x0, y)) / ((x1 - x0) * heights.across) : 0.0;
    const double dy = y1 > y0 ? (heights.at(x, y1) - heights.at(x, y0)) / ((y1 - y0) * heights.along) : 0.0;
    const double nx = -ReliefHeightCells * dx, ny = -ReliefHeightCells * dy;
    const double lit = (nx * light[0] + ny * light[1] + light[2]) / std::sqrt(nx * nx + ny * ny + 1.0);
    const double flatLight = light[2];
    return std::clamp(lit / flatLight, 0.0, 1.0);
}

} // namespace

QImage ReliefImage(const core::HeightMatrix &matrix, int cellPixels, const TerrainLight &light)
{
    cellPixels = std::max(cellPixels, 1);
    const core::AreaSize extent = core::AreaOf(matrix, core::ExportArea::Extent);
    const CellSize cell = CellSizeOf(matrix);
    const double shorter = std::min(cell.across, cell.along);
    const ReliefHeights heights{
        RelativeHeights(matrix), extent.columns - 1, extent.rows - 1, cell.across / shorter, cell.along / shorter};
    const Direction towardsLight = TowardsLight(light);

    QImage image = BlankImage(QSize(MatrixSide * cellPixels, MatrixSide * cellPixels), QImage::Format_RGB32);
    for (int y = 0; y < MatrixSide; ++y) {
        for (int x = 0; x < MatrixSide; ++x) {
            const double shade = shadeOf(heights, x, y, towardsLight);
            QRgb colour = ScaledColour(ReliefRampColour(heights.at(x, y)), AmbientShare + (1.0 - AmbientShare) * shade);
            if (heights.isLeftover(x, y))
                colour = DimmedColour(colour);
            const std::ptrdiff_t left = std::ptrdiff_t{x} * cellPixels;
            for (int py = 0; py < cellPixels; ++py) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y * cellPixels + py));
                std::fill(line + left, line + left + cellPixels, colour);
            }
        }
    }
    return image;
}

QRect ReliefRect(const core::HeightMatrix &matrix, QSize size)
{
    const CellSize cell = CellSizeOf(matrix);
    const double acrossOverAlong = cell.across / cell.along;
    // The largest of that shape inside, in whole pixels, the shorter side at least one.
    int width = size.width();
    int height = static_cast<int>(std::lround(width / acrossOverAlong));
    if (height > size.height()) {
        height = size.height();
        width = static_cast<int>(std::lround(height * acrossOverAlong));
    }
    width = std::clamp(width, std::min(1, size.width()), std::max(size.width(), 0));
    height = std::clamp(height, std::min(1, size.height()), std::max(size.height(), 0));
    return {(size.width() - width) / 2, (size.height() - height) / 2, width, height};
}

} // namespace render
