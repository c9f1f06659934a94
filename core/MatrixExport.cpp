// Height statistics and the text and raw exports of the height matrix.
#include "core/MatrixExport.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

#include "core/LittleEndian.h"
#include "core/NumberConversions.h"

namespace core {

namespace {

// Cells lie row by row, so x = 3, y = 2 reads index 71 * 2 + 3 = 145. Nothing is checked here:
// callers must keep x and y inside the area AreaOf returns.
std::int32_t heightAt(const HeightMatrix &matrix, int x, int y) noexcept
{
    return matrix.Cells[static_cast<std::size_t>(MatrixSide * y + x)];
}

void appendInteger(std::string &out, std::int32_t value)
{
    // The longest int32, -2147483648, takes 11 characters, so to_chars cannot run out of room and
    // its error code needs no test. It writes no terminating zero, hence the append up to
    // result.ptr.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Writes the area's heights, rows separated by "\n" and cells by separator.
void appendRows(std::string &out, const HeightMatrix &matrix, ExportArea area, char separator)
{
    const AreaSize size = AreaOf(matrix, area);
    for (int y = 0; y < size.rows; ++y) {
        for (int x = 0; x < size.columns; ++x) {
            if (x > 0)
                out.push_back(separator);
            appendInteger(out, heightAt(matrix, x, y));
        }
        // The last row gets its line end too, so the text of either export ends in "\n".
        out.push_back('\n');
    }
}

} // namespace

AreaSize AreaOf(const HeightMatrix &matrix, ExportArea area) noexcept
{
    if (area == ExportArea::FullGrid)
        return {MatrixSide, MatrixSide};
    // The clamp comes before the + 1 that turns a last index into a count: 70 gives 71 columns,
    // 200 also 71, and -5 gives 1. An area therefore has at least one cell, which the mean in
    // StatisticsOf relies on.
    return {std::clamp(matrix.LastColumn, 0, MatrixSide - 1) + 1, std::clamp(matrix.LastRow, 0, MatrixSide - 1) + 1};
}

HeightStatistics StatisticsOf(const HeightMatrix &matrix, ExportArea area) noexcept
{
    const AreaSize size = AreaOf(matrix, area);
    HeightStatistics stats;
    // Starting from the opposite ends of int32 makes the first cell replace both values, whatever
    // its sign.
    stats.lowest = std::numeric_limits<std::int32_t>::max();
    stats.highest = std::numeric_limits<std::int32_t>::min();
    std::int64_t sum = 0; // at most 5041 * 2^31 in magnitude: far inside 64 bits
    for (int y = 0; y < size.rows; ++y) {
        for (int x = 0; x < size.columns; ++x) {
            const std::int32_t h = heightAt(matrix, x, y);
            stats.lowest = std::min(stats.lowest, h);
            stats.highest = std::max(stats.highest, h);
            sum += h;
        }
    }
    stats.cellCount = size.columns * size.rows;
    stats.mean = static_cast<double>(sum) / stats.cellCount;
    return stats;
}

// Ends given in the wrong order are swapped, because std::clamp in operator() requires its lower
// bound not to exceed the upper one.
Scale16::Scale16(std::int32_t lowest, std::int32_t highest) noexcept
    : m_lowest(std::min(lowest, highest)), m_highest(std::max(lowest, highest))
{
}

Scale16 Scale16::over(const HeightMatrix &matrix, ExportArea area) noexcept
{
    const HeightStatistics stats = StatisticsOf(matrix, area);
    return Scale16(stats.lowest, stats.highest);
}

std::uint16_t Scale16::operator()(std::int32_t height) const noexcept
{
    const std::int64_t range = std::int64_t{m_highest} - m_lowest; // up to 2^32 - 1
    // A flat range would otherwise divide by zero below.
    if (range == 0)
        return 0;
    const std::int64_t offset = std::int64_t{std::clamp(height, m_lowest, m_highest)} - m_lowest;
    // round(offset * 65535 / range), halves up: (2 * offset * 65535 + range) / (2 * range).
    // 2 * (2^32 - 1) * 65535 stays below 2^49.
    const std::int64_t scaled = (2 * offset * 65535 + range) / (2 * range);
    // The cast loses nothing: the highest height has offset == range and gives 65535 after
    // truncation. With ends 0 and 2, height 1 gives (2 * 1 * 65535 + 2) / 4 = 32768, the half
    // 32767.5 rounded up.
    return static_cast<std::uint16_t>(scaled);
}

std::string ToAsciiGrid(const HeightMatrix &matrix, ExportArea area, const GridPlacement &placement)
{
    const AreaSize size = AreaOf(matrix, area);
    std::string out;
    // Only an estimate, 128 characters for the header and six per cell with its separator; longer
    // heights just make the string grow.
    out.reserve(128 + static_cast<std::size_t>(size.columns * size.rows) * 6);
    out += "ncols " + std::to_string(size.columns) + "\n";
    out += "nrows " + std::to_string(size.rows) + "\n";
    out += "xllcorner " + RealToText(placement.xllCorner) + "\n";
    out += "yllcorner " + RealToText(placement.yllCorner) + "\n";
    out += "cellsize " + RealToText(placement.cellSize) + "\n";
    // The format lists the northernmost row first; the map's row y = 0 is its top row.
    appendRows(out, matrix, area, ' ');
    return out;
}

std::string ToCsv(const HeightMatrix &matrix, ExportArea area)
{
    std::string out;
    const AreaSize size = AreaOf(matrix, area);
    out.reserve(static_cast<std::size_t>(size.columns * size.rows) * 6);
    appendRows(out, matrix, area, ',');
    return out;
}

std::vector<unsigned char> ToRaw16(const HeightMatrix &matrix, ExportArea area)
{
    const AreaSize size = AreaOf(matrix, area);
    // The scale is formed once, from the same area that is written, so one height can yield
    // different samples for Extent and FullGrid.
    const Scale16 scale = Scale16::over(matrix, area);
    std::vector<unsigned char> out;
    out.reserve(static_cast<std::size_t>(size.columns * size.rows) * 2);
    for (int y = 0; y < size.rows; ++y) {
        for (int x = 0; x < size.columns; ++x) {
            const std::uint16_t sample = scale(heightAt(matrix, x, y));
            AppendLittleEndian16(out, sample);
        }
    }
    return out;
}

} // namespace core
