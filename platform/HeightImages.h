// Pictures of a height matrix: the 16-bit greyscale height image and the shaded relief, pure
// functions from a matrix to a QImage, and the colours they share with the 3D view.
#pragma once

#include <QColor>
#include <QImage>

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

// Returns colour with each channel times factor, rounded and kept within 0..255: how the relief
// and the 3D view shade a colour.
QRgb ScaledColour(QRgb colour, double factor) noexcept;

// Returns colour as cells outside the extent are drawn: half-way to its own grey, then darkened,
// so that it is always darker than the same height inside the extent.
QRgb DimmedColour(QRgb colour) noexcept;

// Returns the shaded relief, one square of cellPixels x cellPixels pixels per cell (71 * cellPixels
// square, Format_RGB32): the ramp colour of each cell's relative height, darkened on slopes facing
// away from the light (compass azimuth and altitude in degrees; the north-west, 45 degrees up by
// default; the altitude is taken as 5..90). Shading only darkens, so the highest cell of the
// extent is the brightest. Cells outside the extent are drawn dimmed and faded.
QImage ReliefImage(
    const core::HeightMatrix &matrix, int cellPixels = 1, double lightAzimuth = 315.0, double lightAltitude = 45.0);

} // namespace platform
