// The conversion of a map picture into heights, and its in-memory form for views of maps.
#include "platform/MapConversion.h"

#include <utility>

namespace platform {

core::MapScan ConvertMap(
    const MapImage &picture, core::MatrixFields &texts, const core::GradientTable &gradient, core::HeightMatrix &matrix)
{
    return core::BuildMatrix(texts, picture, gradient, matrix, core::LookupMethod::Table);
}

ConvertedMap ConvertMapFile(const QString &path, core::TextFields fields, const core::GradientTable &gradient)
{
    MapImage image;
    // A picture that cannot be read throws here, before any conversion. An empty path does not
    // throw: it leaves the plain border image, which is then converted.
    image.load(path);
    return ConvertMapImage(image, std::move(fields), gradient);
}

ConvertedMap ConvertMapImage(const MapImage &image, core::TextFields fields, const core::GradientTable &gradient)
{
    ConvertedMap converted;
    // Needed before ConvertMap, which builds over whatever the matrix already holds.
    core::ResetMatrix(converted.matrix);
    // The cast assigns the MapScan base alone, leaving the matrix that the same call has just
    // filled untouched.
    static_cast<core::MapScan &>(converted) = ConvertMap(image, fields, gradient, converted.matrix);
    for (int y = 0; y < core::MatrixSide; ++y)
        for (int x = 0; x < core::MatrixSide; ++x)
            converted.colours[static_cast<std::size_t>(core::MatrixSide * y + x)] = image.colourAt(x, y);
    return converted;
}

std::vector<bool> UnmatchedCellMarks(const core::MapScan &scan)
{
    std::vector<bool> marks(scan.indices.size());
    // Cells marked OutsideMap stay false: they were not scanned, so they are not stray colours.
    for (std::size_t i = 0; i < marks.size(); ++i)
        marks[i] = scan.indices[i] == UnmatchedCell;
    return marks;
}

} // namespace platform
