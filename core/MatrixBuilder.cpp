// The matrix builder: map colours and the four field texts into the heights of the matrix.
#include "core/MatrixBuilder.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/Errors.h"
#include "core/NumberConversions.h"

namespace core {

namespace {

// The conversions' own reasons quote the text; the user needs to know which box holds it.
std::int32_t fieldInteger(const std::string &text, const char *name)
{
    try {
        return TextToInteger(text);
    } catch (const ConversionError &) {
        throw ConversionError(std::string("the ") + name + " text \"" + text + "\" is not a number");
    } catch (const OverflowError &) {
        throw OverflowError(std::string("the ") + name + " text \"" + text + "\" is out of range");
    }
}

double fieldReal(const std::string &text, const char *name)
{
    try {
        return TextToReal(text);
    } catch (const ConversionError &) {
        throw ConversionError(std::string("the ") + name + " text \"" + text + "\" is not a number");
    } catch (const OverflowError &) {
        throw OverflowError(std::string("the ") + name + " text \"" + text + "\" is out of range");
    }
}

// A negative height text is shown as its positive counterpart from then on; -0 stays as typed.
void makeNonNegative(double value, void (MatrixFields::*set)(const std::string &), MatrixFields &fields)
{
    if (value < 0.0)
        (fields.*set)(RealToText(-value));
}

// The colour-to-index answer for either lookup method.
class IndexFinder final {
public:
    IndexFinder(const GradientTable &gradient, LookupMethod method) : m_gradient(gradient)
    {
        if (method == LookupMethod::Table)
            m_table.emplace(gradient);
    }
    int find(std::int32_t colour) const noexcept
    {
        return m_table ? m_table->find(colour) : FindLinear(m_gradient, colour);
    }

private:
    const GradientTable &m_gradient;
    std::optional<GradientLookup> m_table;
};

} // namespace

MapExtent FindMapExtent(const ColourSurface &surface, int previousLastColumn, int previousLastRow)
{
    MapExtent extent{previousLastColumn, previousLastRow};
    for (int x = 0; x < MatrixSide; ++x) {
        if (surface.colourAt(x, 0) != BorderColour) {
            extent.lastColumn = x;
            extent.columnFound = true;
        }
    }
    for (int y = 0; y < MatrixSide; ++y) {
        if (surface.colourAt(0, y) != BorderColour) {
            extent.lastRow = y;
            extent.rowFound = true;
        }
    }
    return extent;
}

void BuildMatrix(MatrixFields &fields, const ColourSurface &surface, const GradientTable &gradient,
                 HeightMatrix &matrix, LookupMethod method)
{
    // Width and length: each is stored at once, so a bad length leaves the new width in place.
    matrix.Width = fieldInteger(fields.widthText(), "width");
    matrix.Length = fieldInteger(fields.lengthText(), "length");

    // The extent is the last non-border pixel along row 0 and column 0; border gaps
    // do not stop the scan, and an all-border line keeps the previous value.
    const MapExtent extent = FindMapExtent(surface, matrix.LastColumn, matrix.LastRow);
    matrix.LastColumn = extent.lastColumn;
    matrix.LastRow = extent.lastRow;

    // The index pass: look every pixel of the rectangle up once; the height pass reuses the
    // indices, as the surface cannot change in between. Border pixels inside are looked up too.
    const IndexFinder finder(gradient, method);
    const int lastColumn = matrix.LastColumn;
    const int lastRow = matrix.LastRow;
    std::array<std::int16_t, CellCount> indices;
    int largestIndex = 0;
    for (int y = 0; y <= lastRow; ++y) {
        for (int x = 0; x <= lastColumn; ++x) {
            const int k = finder.find(surface.colourAt(x, y));
            indices[static_cast<std::size_t>(MatrixSide * y + x)] = static_cast<std::int16_t>(k);
            if (k > largestIndex)
                largestIndex = k;
        }
    }

    // Negative height texts are rewritten, maximum first, then minimum.
    makeNonNegative(fieldReal(fields.maximumText(), "maximum height"), &MatrixFields::setMaximumText, fields);
    makeNonNegative(fieldReal(fields.minimumText(), "minimum height"), &MatrixFields::setMinimumText, fields);

    // The span from the texts as they now stand.
    const double maximum = fieldReal(fields.maximumText(), "maximum height");
    const double minimum = fieldReal(fields.minimumText(), "minimum height");
    std::int32_t span = 0;
    try {
        span = RealToInteger(maximum - minimum);
    } catch (const OverflowError &) {
        throw OverflowError("the height span " + RealToText(maximum - minimum) + " is out of range");
    }

    // The span is at least 255; both divisor and dividend are positive, so the step is at least 1.
    if (span < 255)
        span = 255;
    const std::int32_t step = largestIndex == 0 ? 1 : span / largestIndex;

    // The height pass: k * step can exceed 32 bits; only the final conversion may fail. A height
    // depends on the index alone, so each index present is converted once; the failure is raised
    // at the first pixel of that index in walk order, and the cells before it keep their heights.
    std::array<std::int32_t, GradientEntries> heightOf{};
    std::array<bool, GradientEntries> fits{};
    for (int k = 0; k <= largestIndex; ++k) {
        try {
            heightOf[static_cast<std::size_t>(k)] = RealToInteger(minimum + static_cast<double>(std::int64_t{k} * step));
            fits[static_cast<std::size_t>(k)] = true;
        } catch (const OverflowError &) {
            fits[static_cast<std::size_t>(k)] = false;
        }
    }
    for (int y = 0; y <= lastRow; ++y) {
        for (int x = 0; x <= lastColumn; ++x) {
            const std::size_t i = static_cast<std::size_t>(MatrixSide * y + x);
            const int k = indices[i];
            if (k < 0)
                continue;
            if (!fits[static_cast<std::size_t>(k)])
                throw OverflowError("the height at cell (" + std::to_string(x) + ", " + std::to_string(y) +
                                    ") is out of range");
            matrix.Cells[i] = heightOf[static_cast<std::size_t>(k)];
        }
    }
}

} // namespace core
