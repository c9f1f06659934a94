// The survey of a map: the build's own pass over it, told as a report.
#include "core/MapSurvey.h"

namespace core {

MapSurvey SurveyOf(const MapScan &scan)
{
    MapSurvey survey;
    survey.lastColumn = scan.extent.lastColumn;
    survey.lastRow = scan.extent.lastRow;
    survey.columnFound = scan.extent.columnFound;
    survey.rowFound = scan.extent.rowFound;
    survey.scannedPixels = scan.matchedCells + scan.unmatchedCells;
    survey.matchedPixels = scan.matchedCells;
    survey.largestIndex = scan.largestIndex;
    survey.unmatched = scan.unmatched;
    return survey;
}

MapSurvey SurveyMap(
    const ColourSurface &surface, const GradientTable &gradient, int previousLastColumn, int previousLastRow)
{
    return SurveyOf(ScanMap(surface, gradient, previousLastColumn, previousLastRow));
}

} // namespace core
