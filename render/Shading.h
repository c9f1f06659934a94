// How both views light and colour a height matrix: the light with its defaults and range, the
// ambient share, the exaggeration's range, the height ramp and the colour arithmetic they share.
#pragma once

#include <QColor>

#include <array>

#include "core/HeightMatrix.h"

namespace render {

// Where the light comes from: compass degrees and degrees above the horizon.
struct TerrainLight {
    static constexpr double DefaultAzimuth = 315.0; // the north-west
    static constexpr double DefaultAltitude = 45.0;
    static constexpr double MinimumAltitude = 5.0;
    static constexpr double MaximumAltitude = 90.0;

    double azimuth = DefaultAzimuth;
    double altitude = DefaultAltitude;
    bool operator==(const TerrainLight &) const = default;
};

// A direction in world axes: x east, y south, z up.
using Direction = std::array<double, 3>;

// Returns the unit vector towards light: an azimuth or altitude that is not a number taken as its
// default, the altitude clamped to MinimumAltitude..MaximumAltitude. The north-west at 45 degrees
// is (-1, -1, sqrt 2) / 2.
Direction TowardsLight(const TerrainLight &light) noexcept;

// The share of its colour a surface keeps however it faces the light; the light adds the rest.
inline constexpr double AmbientShare = 0.42;

// Heights times the exaggeration over their true scale, within this range (the 3D view's).
inline constexpr double DefaultExaggeration = 1.0;
inline constexpr double MinimumExaggeration = 0.1;
inline constexpr double MaximumExaggeration = 50.0;

// Returns exaggeration clamped to MinimumExaggeration..MaximumExaggeration; a value that is not a
// number gives DefaultExaggeration.
double ClampedExaggeration(double exaggeration) noexcept;

// Returns the ramp colour of a relative height t (clamped to 0..1): deep green at 0 through
// light green, straw and sand to snow white at 1. Its luminance rises strictly with t, so
// brighter always means higher.
QRgb ReliefRampColour(double t) noexcept;

// The relative heights 0..1 of all 71 x 71 cells, scaled from the lowest to the highest height
// inside the extent; cells outside it are clamped to 0..1. A flat extent gives 0 everywhere.
std::array<float, core::CellCount> RelativeHeights(const core::HeightMatrix &matrix);

// Returns colour with each channel times factor, rounded and kept within 0..255: how the relief
// and the 3D view shade a colour.
QRgb ScaledColour(QRgb colour, double factor) noexcept;

// Returns colour as cells outside the extent are drawn: half-way to its own grey, then darkened,
// so that it is always darker than the same height inside the extent.
QRgb DimmedColour(QRgb colour) noexcept;

} // namespace render
