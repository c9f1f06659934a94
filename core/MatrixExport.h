// Height statistics and the height matrix in formats other tools read: ESRI ASCII grid, CSV, raw 16-bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/HeightMatrix.h"

namespace core {

// Which cells an export or a statistic covers.
enum class ExportArea {
    Extent,   // columns 0..LastColumn and rows 0..LastRow: the map of the last build
    FullGrid, // all 71 x 71 cells, leftovers of earlier builds included
};

// The size of an area in cells. LastColumn and LastRow are clamped to 0..70 first, so a file
// carrying an out-of-range header still gives a usable area (at least one cell).
struct AreaSize {
    int columns = 0;
    int rows = 0;
    bool operator==(const AreaSize &) const = default;
};
AreaSize AreaOf(const HeightMatrix &matrix, ExportArea area) noexcept;

// Lowest, highest and mean height of the cells of one area.
struct HeightStatistics {
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
    double mean = 0.0;
    int cellCount = 0;
    bool operator==(const HeightStatistics &) const = default;
};
HeightStatistics StatisticsOf(const HeightMatrix &matrix, ExportArea area) noexcept;

// Maps heights linearly onto 0..65535, lowest to 0 and highest to 65535, so that a 16-bit
// picture or raw file uses its whole range. Heights are clamped to lowest..highest first; a flat
// range (lowest == highest) maps everything to 0. The result is the nearest integer to
// (h - lowest) * 65535 / (highest - lowest), halves rounded up, computed exactly in 64 bits.
class Scale16 final {
public:
    Scale16(std::int32_t lowest, std::int32_t highest) noexcept;
    // The scale from the lowest to the highest height of the given area.
    static Scale16 over(const HeightMatrix &matrix, ExportArea area) noexcept;

    std::uint16_t operator()(std::int32_t height) const noexcept;
    std::int32_t lowest() const noexcept { return m_lowest; }
    std::int32_t highest() const noexcept { return m_highest; }

private:
    std::int32_t m_lowest;
    std::int32_t m_highest;
};

// Where the grid lies for an ESRI ASCII grid: lower-left corner and the side of one cell.
struct GridPlacement {
    double xllCorner = 0.0;
    double yllCorner = 0.0;
    double cellSize = 1.0;
};

// Returns the area as an ESRI ASCII grid: the header lines ncols, nrows, xllcorner, yllcorner,
// cellsize (no NODATA_value, every cell holds a height), then one line per row, the map's top
// row (y = 0) first, heights as exact integers separated by single spaces; lines end in "\n".
// Numbers of the placement are written in their shortest exact form (1, 0.5, 2.25).
std::string ToAsciiGrid(const HeightMatrix &matrix, ExportArea area, const GridPlacement &placement = {});

// Returns the area as CSV: one line per grid row from y = 0, heights separated by commas, no
// header line; lines end in "\n".
std::string ToCsv(const HeightMatrix &matrix, ExportArea area);

// Returns the area as raw 16-bit little-endian samples, rows from y = 0, x fastest, no header:
// columns * rows * 2 bytes, each height mapped by Scale16::over(matrix, area).
std::vector<unsigned char> ToRaw16(const HeightMatrix &matrix, ExportArea area);

} // namespace core
