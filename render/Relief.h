// The shaded relief of a height matrix: a pure function from a matrix to a QImage.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include "core/HeightMatrix.h"
#include "render/Shading.h"

namespace render {

// Returns the shaded relief, one square of cellPixels x cellPixels pixels per cell (71 * cellPixels
// square, Format_RGB32): the ramp colour of each cell's relative height, darkened on slopes facing
// away from light (see TowardsLight for its defaults and range), the slopes those of cells of
// CellSizeOf's shape. Shading only darkens, so the highest cell of the extent is the brightest.
// Cells outside the extent are drawn dimmed and faded. ReliefShape tells the shape to show it in.
QImage ReliefImage(const core::HeightMatrix &matrix, int cellPixels = 1, const TerrainLight &light = {});

// The largest rectangle of the grid's true shape (71 cells of CellSizeOf's size each way) that a
// picture of the given size holds, centred in it: where the relief is drawn.
QRect ReliefRect(const core::HeightMatrix &matrix, QSize size);

} // namespace render
