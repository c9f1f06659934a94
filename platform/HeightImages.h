// Pictures of a height matrix: the 16-bit greyscale height image, the shaded relief and the
// isometric 3D view, all pure functions from a matrix to a QImage.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>

#include <array>

#include "core/HeightMatrix.h"
#include "core/MatrixExport.h"

namespace platform {

// Returns the area as a Format_Grayscale16 image, one pixel per cell, row y = 0 at the top,
// each height mapped by core::Scale16::over(matrix, area): lowest black, highest white.
QImage HeightImage16(const core::HeightMatrix &matrix, core::ExportArea area);

// Returns the ramp colour of a relative height t (clamped to 0..1): deep green at 0 through
// light green, straw and sand to snow white at 1. Its luminance rises strictly with t, so
// brighter always means higher.
QRgb ReliefRampColour(double t) noexcept;

// The relative heights 0..1 of all 71 x 71 cells, scaled from the lowest to the highest height
// inside the extent; cells outside it are clamped to 0..1. A flat extent gives 0 everywhere.
std::array<float, core::CellCount> RelativeHeights(const core::HeightMatrix &matrix);

// True when cell (x, y) lies outside the extent (x > LastColumn or y > LastRow): a leftover of
// an earlier build.
bool IsLeftover(const core::HeightMatrix &matrix, int x, int y) noexcept;

// Returns the shaded relief, one square of cellPixels x cellPixels pixels per cell (71 * cellPixels
// square, Format_RGB32): the ramp colour of each cell's relative height, darkened on slopes facing
// away from a light in the north-west (upper left) at 45 degrees. Shading only darkens, so the
// highest cell of the extent is the brightest. Cells outside the extent are drawn dimmed and faded.
QImage ReliefImage(const core::HeightMatrix &matrix, int cellPixels = 1);

// The isometric projection of the grid of cell centres, fitted into an image of a given size.
// The map's top-left corner (0, 0) lies at the back, the bottom-right corner (70, 70) in front;
// the whole height range of the extent rises by 0.35 x the grid's side times verticalScale. The
// drawing (surface and slab) of the given relative heights is centred and fills the image.
class IsometricProjection final {
public:
    IsometricProjection(QSize size, double verticalScale, const std::array<float, core::CellCount> &relativeHeights);

    // Screen position of grid point (x, y) at height z, in cell sides above the lowest height.
    QPointF project(double x, double y, double z) const noexcept;
    // Height in cell sides of the relative height t at this vertical scale.
    double heightOf(double t) const noexcept { return t * m_heightUnits; }

    static constexpr double SlabDepth = 2.5;  // cell sides of slab under the lowest height

private:
    double m_heightUnits;
    double m_pixelsPerCell = 1.0;
    QPointF m_origin;
};

// Returns the isometric 3D view (Format_RGB32, of the given size) over the background colour:
// the surface through the cell centres as shaded quads drawn back to front, standing on a slab
// whose front walls follow the edge profile; quads touching cells outside the extent are dimmed.
QImage IsometricImage(const core::HeightMatrix &matrix, QSize size, double verticalScale = 1.0,
                      QColor background = QColor(0x2b, 0x2f, 0x36));

// Returns the cell whose centre lies nearest to the surface point under screen position pos in
// IsometricImage(matrix, size, verticalScale), or (-1, -1) when pos misses the surface.
QPoint IsometricCellAt(const core::HeightMatrix &matrix, QSize size, double verticalScale, QPointF pos);

} // namespace platform
