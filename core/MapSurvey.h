// What a build would see of a map: its extent, how many pixels match the gradient, and which
// colours do not, so a user can tell at once why part of a map stays flat.
#pragma once

#include <cstdint>
#include <vector>

#include "core/GradientTable.h"
#include "core/MatrixBuilder.h"

namespace core {

// The survey of one map against one gradient: the build's pass (MapScan) told as a report.
struct MapSurvey {
    int lastColumn = 0;                     // as the build's scan of row 0 leaves LastColumn
    int lastRow = 0;                        // as the build's scan of column 0 leaves LastRow
    bool columnFound = false;               // row 0 holds a colour other than the border colour
    bool rowFound = false;                  // column 0 holds a colour other than the border colour
    int scannedPixels = 0;                  // (lastColumn + 1) * (lastRow + 1)
    int matchedPixels = 0;                  // pixels of the rectangle whose colour the gradient holds
    int largestIndex = 0;                   // the largest matched gradient index; 0 when nothing matches
    std::vector<UnmatchedColour> unmatched; // in the order their first pixel is met

    // Pixels of the rectangle whose colour the gradient lacks.
    int unmatchedPixels() const noexcept { return scannedPixels - matchedPixels; }

    bool operator==(const MapSurvey &) const = default;
};

// Returns the survey a pass makes of its map.
MapSurvey SurveyOf(const MapScan &scan);

// Surveys the surface as a build would walk it (ScanMap), starting from the extent a matrix holds
// before the build (0 and 0 after ResetMatrix). Reads the surface only.
MapSurvey SurveyMap(
    const ColourSurface &surface, const GradientTable &gradient, int previousLastColumn = 0, int previousLastRow = 0);

} // namespace core
