// The matrix builder: map colours and the four field texts into the height matrix.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

// How a build finds a colour's gradient index; both give the same results.
enum class LookupMethod { Table, Linear };

// Runs one build: stores Width and Length, finds LastColumn/LastRow along row 0 and column 0,
// finds the largest matched gradient index, rewrites negative maximum/minimum texts as their
// negation, forms span and step, and writes the heights of the matched cells of the scanned
// rectangle. Throws ConversionError or OverflowError (what() names the text or the cell), leaving
// in place what it had changed before the failing step.
void BuildMatrix(MatrixFields &fields, const ColourSurface &surface, const GradientTable &gradient,
    HeightMatrix &matrix, LookupMethod method = LookupMethod::Table);

} // namespace core
