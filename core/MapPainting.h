// The way back from a height matrix to a map picture that converts to the same heights.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/Errors.h"
#include "core/GradientTable.h"
#include "core/HeightMatrix.h"
#include "core/MatrixBuilder.h"

namespace core {

// What PaintMatrix does with a height that no gradient index gives at the step the map will have.
enum class PaintMode {
    Exact,   // refuse the matrix, naming the cells
    Nearest, // paint the nearest height that can be had, and count the cells moved
};

// A cell of the extent and the height it holds.
struct HeightCell {
    int x = 0;
    int y = 0;
    std::int32_t height = 0;
    bool operator==(const HeightCell &) const = default;
};

// A matrix that cannot be painted as asked; what() names up to ten cells. number: InvalidFormat
// for an extent no matrix file may hold, InvalidArgument for heights the texts cannot give.
class PaintError final : public Error {
public:
    PaintError(ErrorNumber number, const Cause &cause, std::vector<HeightCell> cells, int cellCount)
        : Error(number, cause), m_cells(std::move(cells)), m_cellCount(cellCount)
    {
    }
    const std::vector<HeightCell> &cells() const noexcept { return m_cells; } // at most ten
    int cellCount() const noexcept { return m_cellCount; }                    // all of them

private:
    std::vector<HeightCell> m_cells;
    int m_cellCount;
};

// A map picture of the matrix's extent, as a colour table and the entry of each pixel.
struct PaintedMap {
    int width = 1;                                       // LastColumn + 1
    int height = 1;                                      // LastRow + 1
    std::array<std::int32_t, GradientEntries> palette{}; // the gradient; see noMatchSlot
    std::vector<std::uint8_t> indices;                   // palette entry of pixel (x, y) at width * y + x
    std::vector<std::int32_t> colours;                   // colour value 0x00BBGGRR of each pixel
    // A cell that must convert to 0 where no index gives 0 is painted in a colour the gradient
    // lacks: it stays unmatched, so a fresh conversion leaves it 0. That colour takes a palette
    // slot whose own entry no pixel can match (a repeated colour, a non-zero top byte); -1 when
    // none was needed. When one was needed and no slot is free, indexed is false and only
    // colours describes the picture.
    int noMatchSlot = -1;
    std::int32_t noMatchColour = 0; // the colour those cells are painted in, when there are any
    bool indexed = true;
    int largestIndex = 0;         // the largest index painted: the converter's step follows from it
    std::int32_t step = 1;        // the step the converter will use
    int unmatchedCells = 0;       // cells painted in the no-match colour
    int movedCells = 0;           // Nearest: cells whose painted height differs from the matrix
    std::int64_t largestMove = 0; // Nearest: the largest such difference
};

// Paints the extent (columns 0..LastColumn, rows 0..LastRow) so that converting the picture with
// the same texts and gradient on a cleared matrix gives back LastColumn, LastRow and every height
// of the extent; cells outside the extent are not painted. The minimum and maximum texts are
// read (and a negative one rewritten) as a build reads them. Of the steps that paint the heights
// exactly, the finest is taken; in Nearest mode the step that moves the heights least.
// Throws PaintError when LastColumn or LastRow lies outside 0..70, or in Exact mode when some
// height cannot be had; ConversionError or OverflowError when the texts cannot be read.
PaintedMap PaintMatrix(const HeightMatrix &matrix, MatrixFields &fields, const GradientTable &gradient, PaintMode mode);

} // namespace core
