// Nearest gradient colours: CIELAB or RGB distances, and snapping stray map colours onto the gradient.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/GradientTable.h"

namespace core {

// How the distance between two colours is measured.
enum class ColourMetric {
    Lab, // CIELAB Delta E*76 (Euclidean in L*a*b*), sRGB with the D65 white point
    Rgb, // Euclidean over the red, green and blue channels, 0..255 each
};

// Returns the CIELAB coordinates (L*, a*, b*) of the sRGB colour value 0x00BBGGRR (top byte ignored).
std::array<double, 3> LabOf(std::int32_t colour) noexcept;

// Returns the distance between two colour values 0x00BBGGRR under the metric (top bytes ignored).
// For the tests, which hold the metrics to known distances; the programs measure through
// NearestEntry.
double ColourDistance(std::int32_t first, std::int32_t second, ColourMetric metric) noexcept;

// Finds the gradient entry nearest to a colour among the entries a map pixel can match and that
// are not the border colour: producing the border colour would change a map's extent, and an
// entry with a non-zero top byte matches no pixel.
class NearestEntry final {
public:
    NearestEntry(const GradientTable &gradient, ColourMetric metric);

    struct Match {
        int index = -1;        // -1 when the gradient offers no entry at all
        double distance = 0.0; // under the metric
    };
    // Returns the nearest entry; of entries at the same distance, the lowest index.
    Match find(std::int32_t colour) const noexcept;

private:
    ColourMetric m_metric;
    std::vector<int> m_indices;                  // candidate entries, ascending
    std::vector<std::array<double, 3>> m_points; // their coordinates under the metric
};

// What SnapColours did.
struct SnapReport {
    int snapped = 0;              // pixels given a gradient colour
    double largestDistance = 0.0; // the farthest any of them moved
    int left = 0;                 // unmatched pixels farther than the limit, left as they were
};

// Gives every pixel of the top-left 71 x 71 of a picture (colours row after row, width x height)
// whose colour the gradient lacks and that is not the border colour the colour of its nearest
// entry, unless that lies farther than maxDistance: such a pixel is left and counted. Pixels that
// match, border-coloured pixels and everything outside 71 x 71 stay as they are.
// Throws std::invalid_argument when colours does not hold width x height values.
SnapReport SnapColours(std::span<std::int32_t> colours, int width, int height, const GradientTable &gradient,
    ColourMetric metric, std::optional<double> maxDistance = std::nullopt);

} // namespace core
