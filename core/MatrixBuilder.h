// The matrix builder: map colours and the four field texts into the height matrix.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/GradientTable.h"
#include "core/HeightMatrix.h"

namespace core {

inline constexpr std::int32_t BorderColour = 0xFF00FF; // magenta, where no picture covers the surface

inline constexpr const char *DefaultMaximumText = "300";
inline constexpr const char *DefaultMinimumText = "0";
inline constexpr const char *DefaultWidthText = "2000";
inline constexpr const char *DefaultLengthText = "2000";

// The builder's access to the four texts; a write takes effect at once.
class MatrixFields {
public:
    virtual ~MatrixFields() = default;
    virtual std::string widthText() const = 0;
    virtual std::string lengthText() const = 0;
    virtual std::string minimumText() const = 0;
    virtual std::string maximumText() const = 0;
    virtual void setMinimumText(const std::string &text) = 0;
    virtual void setMaximumText(const std::string &text) = 0;
};

// The four texts as plain data, holding the window's defaults until changed.
struct TextFields final : MatrixFields {
    std::string width = DefaultWidthText;
    std::string length = DefaultLengthText;
    std::string minimum = DefaultMinimumText;
    std::string maximum = DefaultMaximumText;

    std::string widthText() const override { return width; }
    std::string lengthText() const override { return length; }
    std::string minimumText() const override { return minimum; }
    std::string maximumText() const override { return maximum; }
    void setMinimumText(const std::string &text) override { minimum = text; }
    void setMaximumText(const std::string &text) override { maximum = text; }
};

// Anything that answers colour-at(x, y) for 0 <= x, y <= 70 as 0x00BBGGRR.
class ColourSurface {
public:
    virtual ~ColourSurface() = default;
    virtual std::int32_t colourAt(int x, int y) const = 0;
};

// How far a map reaches: the last column of row 0 and the last row of column 0 whose pixel is not
// the border colour. A line that is all border colour keeps the previous value.
struct MapExtent {
    int lastColumn = 0;
    int lastRow = 0;
    bool columnFound = false; // row 0 holds a pixel other than the border colour
    bool rowFound = false;    // column 0 holds a pixel other than the border colour

    bool operator==(const MapExtent &) const = default;
};

// Reads all 71 pixels of row 0 and of column 0 (a border-coloured gap does not end a scan) and
// returns the extent, starting from the previous LastColumn and LastRow.
MapExtent FindMapExtent(const ColourSurface &surface, int previousLastColumn, int previousLastRow);

// The height scale a build forms from the minimum and maximum texts once negative ones are
// rewritten: heights are minimum + index x step, the step following from span and the largest
// matched index.
struct HeightScale {
    double minimum = 0.0;    // the minimum text as a number
    std::int32_t span = 255; // maximum - minimum rounded to int32, raised to at least 255
};

// Rewrites a negative maximum text, then a negative minimum text, as its negation (-0 stays as
// typed) and forms the scale from the texts as they then stand. Throws ConversionError when a
// text is no number, OverflowError when the span is out of range; a text rewritten before the
// failure stays rewritten.
HeightScale ReadHeightScale(MatrixFields &fields);

// Returns the height added per gradient index: 1 when largestIndex is 0, otherwise span divided
// by largestIndex, truncated (at least 1 for a span of at least 255 and an index up to 255).
std::int32_t HeightStep(std::int32_t span, int largestIndex) noexcept;

// Returns the height a pixel of index k gets at this step, minimum + k x step rounded with halves
// to the even neighbour (k x step formed exactly); nullopt when it lies outside the int32 range.
std::optional<std::int32_t> HeightOfIndex(const HeightScale &scale, int k, std::int32_t step) noexcept;

// How a build finds a colour's gradient index; both give the same results. Linear, the plain
// search from index 0 up, is there for the tests and benchmarks that hold the table against it;
// the programs use Table.
enum class LookupMethod { Table, Linear };

// What a cell of a map's pass holds when it has no gradient index.
inline constexpr std::int16_t UnmatchedCell = -1; // the gradient lacks the cell's colour
inline constexpr std::int16_t OutsideMap = -2;    // the cell lies outside the scanned rectangle

// A colour of the scanned rectangle that no gradient entry holds.
struct UnmatchedColour {
    std::int32_t colour = 0; // 0x00BBGGRR
    int count = 0;           // pixels of the rectangle with this colour
    int firstX = 0;          // the first such pixel in walk order (rows top to bottom,
    int firstY = 0;          // each row left to right)

    bool operator==(const UnmatchedColour &) const = default;
};

// What the one pass over a map finds, the pass every build makes: the extent, each cell's
// gradient index (UnmatchedCell, OutsideMap), the largest matched index and the colours the
// gradient lacks. The survey, a view's marks and its hover readout are all read from it.
struct MapScan {
    MapExtent extent;
    // Cell 71 * y + x: its smallest matching gradient index, UnmatchedCell, or OutsideMap beyond
    // the scanned rectangle (columns 0 to extent.lastColumn, rows 0 to extent.lastRow).
    std::array<std::int16_t, CellCount> indices{};
    int largestIndex = 0;                   // the largest matched index; 0 when nothing matches
    int matchedCells = 0;                   // cells of the rectangle whose colour the gradient holds
    int unmatchedCells = 0;                 // cells of the rectangle whose colour it lacks
    std::vector<UnmatchedColour> unmatched; // in the order their first pixel is met

    bool operator==(const MapScan &) const = default;
};

// The pass: finds the extent from the previous LastColumn and LastRow (FindMapExtent), then
// looks every pixel of the scanned rectangle up in the gradient once (the smallest index whose
// entry equals the colour; the border colour inside the rectangle is looked up like any other).
// Reads the surface only.
MapScan ScanMap(const ColourSurface &surface, const GradientTable &gradient, int previousLastColumn,
    int previousLastRow, LookupMethod method = LookupMethod::Table);

// Runs one build: stores Width and Length, makes the map's pass (ScanMap from the matrix's
// LastColumn and LastRow, which it then stores), rewrites negative maximum/minimum texts as
// their negation, forms span and step, and writes the heights of the matched cells of the
// scanned rectangle. Returns the pass. Throws ConversionError or OverflowError (what() names the
// text or the cell), leaving in place what it had changed before the failing step.
MapScan BuildMatrix(MatrixFields &fields, const ColourSurface &surface, const GradientTable &gradient,
    HeightMatrix &matrix, LookupMethod method = LookupMethod::Table);

} // namespace core
