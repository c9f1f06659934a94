// Colour distances in CIELAB and RGB, nearest gradient entries, and the snapping of stray colours.
#include "core/ColourMatch.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "core/ColourValues.h"
#include "core/HeightMatrix.h"
#include "core/MatrixBuilder.h"

namespace core {

namespace {

// Measures how far apart colours are and moves stray pixels onto the gradient. A colour becomes
// three coordinates under the chosen metric, so one Euclidean distance serves both metrics.
// NearestEntry computes the coordinates of its candidate entries once, then compares each colour
// asked for with the whole list. SnapColours changes the picture in place: it passes over pixels
// that already match, asks NearestEntry about the rest and remembers the answers by colour.
std::array<double, 3> channelsOf(std::int32_t colour) noexcept
{
    const Rgb c = RgbOf(colour);
    return {double(c.red), double(c.green), double(c.blue)};
}

// sRGB transfer curve undone: a channel 0..255 as linear light 0..1.
double linearOf(double channel) noexcept
{
    const double c = channel / 255.0;
    // Dark channels lie on a straight line, the others on a power curve: channel 10 (0.0392) is
    // divided by 12.92, channel 11 (0.0431) takes the power.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Cube root with a straight line near zero, where the root would be too steep. The pieces meet at
// t = (6/29)^3, where both give 6/29. Zero gives 4/29, which makes L* of black 116 * 4/29 - 16 =
// 0.
double labCurve(double t) noexcept
{
    constexpr double delta = 6.0 / 29.0;
    return t > delta * delta * delta ? std::cbrt(t) : t / (3.0 * delta * delta) + 4.0 / 29.0;
}

std::array<double, 3> pointOf(std::int32_t colour, ColourMetric metric) noexcept
{
    return metric == ColourMetric::Lab ? LabOf(colour) : channelsOf(colour);
}

// The root is not needed to rank entries, but callers compare the result with a limit and report
// it. In RGB, channels that differ by 3, 4 and 0 are 5 apart.
double distanceOf(const std::array<double, 3> &p, const std::array<double, 3> &q) noexcept
{
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

} // namespace

std::array<double, 3> LabOf(std::int32_t colour) noexcept
{
    const auto [r8, g8, b8] = channelsOf(colour);
    const double r = linearOf(r8), g = linearOf(g8), b = linearOf(b8);
    // Linear sRGB to CIE XYZ (D65), each divided by the D65 white's own coordinate.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = (0.2126729 * r + 0.7151522 * g + 0.0721750 * b) / 1.00000;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = labCurve(x), fy = labCurve(y), fz = labCurve(z);
    // Equal x, y and z cancel in a* and b*, so greys land at about zero on both and white at L*
    // 100.
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double ColourDistance(std::int32_t first, std::int32_t second, ColourMetric metric) noexcept
{
    return distanceOf(pointOf(first, metric), pointOf(second, metric));
}

// Leaves out entries a snapped pixel must not receive. If none remain, the lists stay empty and
// find returns index -1.
NearestEntry::NearestEntry(const GradientTable &gradient, ColourMetric metric) : m_metric(metric)
{
    for (int k = 0; k < GradientEntries; ++k) {
        const std::int32_t colour = gradient.Entries[static_cast<std::size_t>(k)];
        // A lower index of the same colour is at the same distance and wins the tie anyway.
        if (PixelIndexOfEntry(gradient, k) != k || colour == BorderColour)
            continue;
        // Both lists grow together: find relies on position i meaning the same entry in each.
        m_indices.push_back(k);
        m_points.push_back(pointOf(colour, metric));
    }
}

NearestEntry::Match NearestEntry::find(std::int32_t colour) const noexcept
{
    const std::array<double, 3> point = pointOf(colour, m_metric);
    Match best;
    for (std::size_t i = 0; i < m_indices.size(); ++i) {
        const double distance = distanceOf(point, m_points[i]);
        // Strictly nearer only: at an equal distance the lower index, met first, stays.
        if (best.index < 0 || distance < best.distance)
            best = {m_indices[i], distance};
    }
    return best;
}

SnapReport SnapColours(std::span<std::int32_t> colours, int width, int height, const GradientTable &gradient,
    ColourMetric metric, std::optional<double> maxDistance)
{
    // Negative sides are refused before the casts, which would turn them into huge sizes. A side
    // of zero with no colours passes, and the report stays empty.
    if (width < 0 || height < 0 || colours.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("the colours do not fill a picture of the size given");
    const GradientLookup lookup(gradient);
    const NearestEntry nearest(gradient, metric);
    std::unordered_map<std::int32_t, NearestEntry::Match> known; // a stray colour tends to repeat
    SnapReport report;
    for (int y = 0; y < std::min(height, MatrixSide); ++y) {
        for (int x = 0; x < std::min(width, MatrixSide); ++x) {
            // The row stride is the full picture width, even though x stops at the map's edge.
            std::int32_t &pixel =
                colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            // Border pixels go first, as they mark the map's extent and must not be recoloured
            // even when the gradient lacks that colour.
            if (pixel == BorderColour || lookup.find(pixel) >= 0)
                continue;
            auto found = known.find(pixel);
            // Each distinct colour is searched for once. A match with index -1 is remembered too.
            if (found == known.end())
                found = known.emplace(pixel, nearest.find(pixel)).first;
            const NearestEntry::Match match = found->second;
            // The limit itself still counts as near enough: with maxDistance 5.0, a pixel at 5.0
            // is snapped and one at 5.1 is left. Without a limit, a pixel is left only when there
            // are no candidates.
            if (match.index < 0 || (maxDistance && match.distance > *maxDistance)) {
                ++report.left;
                continue;
            }
            pixel = gradient.Entries[static_cast<std::size_t>(match.index)];
            ++report.snapped;
            report.largestDistance = std::max(report.largestDistance, match.distance);
        }
    }
    return report;
}

} // namespace core
