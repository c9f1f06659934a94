// A map picture converted in memory exactly as "hillwright-cli convert" does, with what a view
// shows of each cell: its colour and its gradient index, or that the gradient lacks it.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "core/GradientTable.h"
#include "core/HeightMatrix.h"
#include "core/MatrixBuilder.h"

namespace platform {

inline constexpr std::int16_t UnmatchedCell = -1; // the gradient lacks the cell's colour
inline constexpr std::int16_t OutsideMap = -2;    // the cell lies outside the scanned rectangle

struct ConvertedMap {
    core::HeightMatrix matrix;                           // the matrix convert writes: a fresh one, built once
    std::array<std::int32_t, core::CellCount> colours{}; // colour-at of each cell, 0x00BBGGRR
    // The gradient index each cell of the scanned rectangle was given, UnmatchedCell where its
    // colour has no match (its height stays 0), OutsideMap beyond the rectangle.
    std::array<std::int16_t, core::CellCount> indices{};
    int unmatchedCells = 0;
};

// Loads the picture at path through the map image and builds a fresh matrix from it with the
// texts and gradient, as convert does; the texts are a copy, so rewritten negatives stay here.
// Throws PictureError when the file cannot be read as a picture, core::ConversionError or
// core::OverflowError when the texts or a height fail.
ConvertedMap ConvertMapFile(const QString &path, core::TextFields fields, const core::GradientTable &gradient);

// Returns, for each cell at 71 * y + x, whether the gradient lacks its colour (UnmatchedCell):
// the marks a view draws over the map's stray colours.
std::vector<bool> UnmatchedCellMarks(const ConvertedMap &map);

} // namespace platform
