// The one way a map picture becomes heights, for the window, the converter and the viewer alike,
// and a picture file converted in memory with what a view shows of each cell: its colour and
// its gradient index, or that the gradient lacks it.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "core/GradientTable.h"
#include "core/HeightMatrix.h"
#include "core/MatrixBuilder.h"
#include "platform/MapImage.h"

namespace platform {

using core::OutsideMap;    // the cell lies outside the scanned rectangle
using core::UnmatchedCell; // the gradient lacks the cell's colour

// Converts the picture on the map image into matrix with the four texts and the gradient, read
// from wherever the caller's program takes it: one build (core::BuildMatrix) over what matrix
// already holds, so cells the map does not reach keep their values, and negative height texts
// are rewritten in texts. Returns the build's pass over the map. Every program converts through
// here: the window over its map surface's image, the converter and the viewer over a picture
// file they load. Throws core::ConversionError or core::OverflowError when the texts or a height
// fail, leaving in place what the build changed before.
core::MapScan ConvertMap(const MapImage &picture, core::MatrixFields &texts, const core::GradientTable &gradient,
    core::HeightMatrix &matrix);

// A picture file converted on a fresh matrix: the matrix, the colour of each cell, and the pass
// (each cell's index, UnmatchedCell or OutsideMap, and the unmatched colours).
struct ConvertedMap : core::MapScan {
    core::HeightMatrix matrix;                           // the matrix convert writes: a fresh one, built once
    std::array<std::int32_t, core::CellCount> colours{}; // colour-at of each cell, 0x00BBGGRR
};

// Loads the picture at path through the map image and converts it (ConvertMap) on a freshly
// reset matrix, as convert does; the texts are a copy, so rewritten negatives stay here.
// Throws PictureError when the file cannot be read as a picture, core::ConversionError or
// core::OverflowError when the texts or a height fail.
ConvertedMap ConvertMapFile(const QString &path, core::TextFields fields, const core::GradientTable &gradient);

// The same for a picture already on a map image: ConvertMap on a freshly reset matrix, with the
// colour of each cell. Throws core::ConversionError or core::OverflowError as ConvertMap does.
ConvertedMap ConvertMapImage(const MapImage &image, core::TextFields fields, const core::GradientTable &gradient);

// Returns, for each cell at 71 * y + x, whether the gradient lacks its colour (UnmatchedCell):
// the marks a view draws over the map's stray colours.
std::vector<bool> UnmatchedCellMarks(const core::MapScan &scan);

} // namespace platform
