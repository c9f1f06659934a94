// In-memory conversion of a map picture for views that follow maps instead of matrix files.
#include "platform/MapConversion.h"

#include "platform/MapImage.h"

namespace platform {

ConvertedMap ConvertMapFile(const QString &path, core::TextFields fields, const core::GradientTable &gradient)
{
    MapImage image;
    image.load(path);
    ConvertedMap converted;
    core::ResetMatrix(converted.matrix);
    core::BuildMatrix(fields, image, gradient, converted.matrix);

    const core::GradientLookup lookup(gradient);
    for (int y = 0; y < core::MatrixSide; ++y) {
        for (int x = 0; x < core::MatrixSide; ++x) {
            const auto i = static_cast<std::size_t>(core::MatrixSide * y + x);
            converted.colours[i] = image.colourAt(x, y);
            if (x > converted.matrix.LastColumn || y > converted.matrix.LastRow) {
                converted.indices[i] = OutsideMap;
                continue;
            }
            converted.indices[i] = static_cast<std::int16_t>(lookup.find(converted.colours[i]));
            converted.unmatchedCells += converted.indices[i] == UnmatchedCell;
        }
    }
    return converted;
}

std::vector<bool> UnmatchedCellMarks(const ConvertedMap &map)
{
    std::vector<bool> marks(map.indices.size());
    for (std::size_t i = 0; i < marks.size(); ++i)
        marks[i] = map.indices[i] == UnmatchedCell;
    return marks;
}

} // namespace platform
