// Survey of a map against a gradient, walking the surface exactly as a build does.
#include "core/MapSurvey.h"

#include <unordered_map>

#include "core/HeightMatrix.h"

namespace core {

MapSurvey SurveyMap(
    const ColourSurface &surface, const GradientTable &gradient, int previousLastColumn, int previousLastRow)
{
    MapSurvey survey;
    const MapExtent extent = FindMapExtent(surface, previousLastColumn, previousLastRow);
    survey.lastColumn = extent.lastColumn;
    survey.lastRow = extent.lastRow;
    survey.columnFound = extent.columnFound;
    survey.rowFound = extent.rowFound;

    const GradientLookup lookup(gradient);
    std::unordered_map<std::int32_t, std::size_t> unmatchedSlot;
    for (int y = 0; y <= survey.lastRow; ++y) {
        for (int x = 0; x <= survey.lastColumn; ++x) {
            const std::int32_t colour = surface.colourAt(x, y);
            ++survey.scannedPixels;
            // The border colour is looked up like any other colour inside the rectangle.
            const int index = lookup.find(colour);
            if (index >= 0) {
                ++survey.matchedPixels;
                if (index > survey.largestIndex)
                    survey.largestIndex = index;
                continue;
            }
            const auto [slot, isNew] = unmatchedSlot.try_emplace(colour, survey.unmatched.size());
            if (isNew)
                survey.unmatched.push_back(UnmatchedColour{colour, 0, x, y});
            ++survey.unmatched[slot->second].count;
        }
    }
    return survey;
}

} // namespace core
