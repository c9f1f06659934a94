// The light, the exaggeration's range, the height ramp and the colour arithmetic of both views.
#include "render/Shading.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/MatrixExport.h"

namespace render {

namespace {

// Turns light angles, heights and colours into the values the views paint with. RelativeHeights
// scales a matrix to 0..1, ReliefRampColour mixes the two neighbouring stops around such a value,
// and ScaledColour and DimmedColour darken the result. Nothing is kept between calls, so their
// order is free.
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

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

Direction TowardsLight(const TerrainLight &light) noexcept
{
    const double azimuth = radians(std::isfinite(light.azimuth) ? light.azimuth : TerrainLight::DefaultAzimuth);
    const double altitude =
        radians(std::clamp(std::isfinite(light.altitude) ? light.altitude : TerrainLight::DefaultAltitude,
            TerrainLight::MinimumAltitude, TerrainLight::MaximumAltitude));
    // The y part is negated because y points south: azimuth 0, north, must give a negative y.
    return {std::cos(altitude) * std::sin(azimuth), -std::cos(altitude) * std::cos(azimuth), std::sin(altitude)};
}

double ClampedExaggeration(double exaggeration) noexcept
{
    // Infinity also gives the default, not the maximum; NaN would pass through the clamp
    // unchanged.
    return std::clamp(
        std::isfinite(exaggeration) ? exaggeration : DefaultExaggeration, MinimumExaggeration, MaximumExaggeration);
}

QRgb ReliefRampColour(double t) noexcept
{
    if (!(t > 0.0))
        t = 0.0; // also catches NaN
    t = std::min(t, 1.0);
    // Finds the first stop at or above t, never past the last. The stops must rise strictly, or f
    // divides by zero. For t = 0.5, i is 3 and f is 0.05 / 0.25 = 0.2, so red is 168.8, rounded to
    // 169.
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
    // Leaves before the division below, which a zero range would turn into NaN for cells at the
    // lowest height.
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
    // The first half averages with the grey, the second darkens: channel 200 with grey 100 gives
    // 75.
    auto channel = [grey](int c) { return static_cast<int>(std::lround((c + grey) * 0.5 * 0.5)); };
    return qRgb(channel(qRed(colour)), channel(qGreen(colour)), channel(qBlue(colour)));
}

} // namespace render
