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

HeightScale ReadHeightScale(MatrixFields &fields)
{
    // Negative height texts are rewritten, maximum first, then minimum.
    makeNonNegative(fieldReal(fields.maximumText(), "maximum height"), &MatrixFields::setMaximumText, fields);
    makeNonNegative(fieldReal(fields.minimumText(), "minimum height"), &MatrixFields::setMinimumText, fields);

    // The span from the texts as they now stand.
    const double maximum = fieldReal(fields.maximumText(), "maximum height");
    HeightScale scale;
    scale.minimum = fieldReal(fields.minimumText(), "minimum height");
    try {
        scale.span = RealToInteger(maximum - scale.minimum);
    } catch (const OverflowError &) {
        throw OverflowError("the height span " + RealToText(maximum - scale.minimum) + " is out of range");
    }
    if (scale.span < 255)
        scale.span = 255;
    return scale;
}

std::int32_t HeightStep(std::int32_t span, int largestIndex) noexcept
{
    return largestIndex == 0 ? 1 : span / largestIndex;
}

std::optional<std::int32_t> HeightOfIndex(const HeightScale &scale, int k, std::int32_t step) noexcept
{
    // k * step can exceed 32 bits; only the final conversion may fail.
    try {
        return RealToInteger(scale.minimum + static_cast<double>(std::int64_t{k} * step));
    } catch (const OverflowError &) {
        return std::nullopt;
    }
}

namespace {

// Width and length: each is stored at once, so a bad length leaves the new width in place.
void storeDimensions(const MatrixFields &fields, HeightMatrix &matrix)
{
    matrix.Width = fieldInteger(fields.widthText(), "width");
    matrix.Length = fieldInteger(fields.lengthText(), "length");
}

// The extent is the last non-border pixel along row 0 and column 0; border gaps do not stop the
// scan, and an all-border line keeps the previous value.
void storeExtent(const ColourSurface &surface, HeightMatrix &matrix)
{
    const MapExtent extent = FindMapExtent(surface, matrix.LastColumn, matrix.LastRow);
    matrix.LastColumn = extent.lastColumn;
    matrix.LastRow = extent.lastRow;
}

// The gradient index of every pixel of the scanned rectangle (-1: no match) and the largest.
struct IndexPass {
    std::array<std::int16_t, CellCount> indices;
    int largestIndex = 0;
};

// The index pass: every pixel of the rectangle is looked up once; the height pass reuses the
// indices, as the surface cannot change in between. Border pixels inside are looked up too.
void findIndices(const ColourSurface &surface, const GradientTable &gradient, LookupMethod method,
    const HeightMatrix &matrix, IndexPass &pass)
{
    const IndexFinder finder(gradient, method);
    pass.largestIndex = 0;
    for (int y = 0; y <= matrix.LastRow; ++y) {
        for (int x = 0; x <= matrix.LastColumn; ++x) {
            const int k = finder.find(surface.colourAt(x, y));
            pass.indices[static_cast<std::size_t>(MatrixSide * y + x)] = static_cast<std::int16_t>(k);
            if (k > pass.largestIndex)
                pass.largestIndex = k;
        }
    }
}

// The height pass. A height depends on the index alone, so each index present is converted once;
// the failure is raised at the first pixel of that index in walk order, and the cells before it
// keep their heights.
void writeHeights(const IndexPass &pass, const HeightScale &scale, std::int32_t step, HeightMatrix &matrix)
{
    std::array<std::optional<std::int32_t>, GradientEntries> heightOf{};
    for (int k = 0; k <= pass.largestIndex; ++k)
        heightOf[static_cast<std::size_t>(k)] = HeightOfIndex(scale, k, step);
    for (int y = 0; y <= matrix.LastRow; ++y) {
        for (int x = 0; x <= matrix.LastColumn; ++x) {
            const std::size_t i = static_cast<std::size_t>(MatrixSide * y + x);
            const int k = pass.indices[i];
            if (k < 0)
                continue;
            const std::optional<std::int32_t> height = heightOf[static_cast<std::size_t>(k)];
            if (!height)
                throw OverflowError(
                    "the height at cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is out of range");
            matrix.Cells[i] = *height;
        }
    }
}

} // namespace

void BuildMatrix(MatrixFields &fields, const ColourSurface &surface, const GradientTable &gradient,
    HeightMatrix &matrix, LookupMethod method)
{
    storeDimensions(fields, matrix);
    storeExtent(surface, matrix);
    IndexPass pass;
    findIndices(surface, gradient, method, matrix, pass);
    const HeightScale scale = ReadHeightScale(fields);
    writeHeights(pass, scale, HeightStep(scale.span, pass.largestIndex), matrix);
}

} // namespace core
