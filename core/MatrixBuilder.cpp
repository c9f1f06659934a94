// The matrix builder: map colours and the four field texts into the heights of the matrix.
#include "core/MatrixBuilder.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/Errors.h"
#include "core/NumberConversions.h"

namespace core {

namespace {

// The conversions' own reasons quote the text; the user needs to know which box holds it.
template <typename Convert> auto fieldValue(const std::string &text, const char *name, Convert convert)
{
    try {
        return convert(text);
    } catch (const ConversionError &) {
        throw ConversionError(Reason::BoxNotANumber, {name, text});
    } catch (const OverflowError &) {
        throw OverflowError(Reason::BoxOutOfRange, {name, text});
    }
}

std::int32_t fieldInteger(const std::string &text, const char *name)
{
    return fieldValue(text, name, [](const std::string &t) { return TextToInteger(t); });
}

double fieldReal(const std::string &text, const char *name)
{
    return fieldValue(text, name, [](const std::string &t) { return TextToReal(t); });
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
    makeNonNegative(fieldReal(fields.maximumText(), HW_TRANSLATABLE("ErrorReason", "maximum height")),
        &MatrixFields::setMaximumText, fields);
    makeNonNegative(fieldReal(fields.minimumText(), HW_TRANSLATABLE("ErrorReason", "minimum height")),
        &MatrixFields::setMinimumText, fields);

    // The span from the texts as they now stand.
    const double maximum = fieldReal(fields.maximumText(), HW_TRANSLATABLE("ErrorReason", "maximum height"));
    HeightScale scale;
    scale.minimum = fieldReal(fields.minimumText(), HW_TRANSLATABLE("ErrorReason", "minimum height"));
    try {
        scale.span = RealToInteger(maximum - scale.minimum);
    } catch (const OverflowError &) {
        throw OverflowError(Reason::HeightSpanOutOfRange, {RealToText(maximum - scale.minimum)});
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
    matrix.Width = fieldInteger(fields.widthText(), HW_TRANSLATABLE("ErrorReason", "width"));
    matrix.Length = fieldInteger(fields.lengthText(), HW_TRANSLATABLE("ErrorReason", "length"));
}

// Collects the unmatched colours of a pass in the order they are first met. Neighbouring pixels
// mostly share a colour, so the last one is remembered before the table is asked.
class UnmatchedColours final {
public:
    explicit UnmatchedColours(std::vector<UnmatchedColour> &list) : m_list(list) {}

    void add(std::int32_t colour, int x, int y)
    {
        if (m_last == NoSlot || m_list[m_last].colour != colour) {
            const auto [slot, isNew] = m_slots.try_emplace(colour, m_list.size());
            if (isNew)
                m_list.push_back(UnmatchedColour{colour, 0, x, y});
            m_last = slot->second;
        }
        ++m_list[m_last].count;
    }

private:
    std::vector<UnmatchedColour> &m_list;
    std::unordered_map<std::int32_t, std::size_t> m_slots;
    static constexpr std::size_t NoSlot = static_cast<std::size_t>(-1);
    std::size_t m_last = NoSlot; // the slot of the latest colour added
};

// The height pass. A height depends on the index alone, so each index present is converted once;
// the failure is raised at the first pixel of that index in walk order, and the cells before it
// keep their heights.
void writeHeights(const MapScan &scan, const HeightScale &scale, std::int32_t step, HeightMatrix &matrix)
{
    std::array<std::optional<std::int32_t>, GradientEntries> heightOf{};
    for (int k = 0; k <= scan.largestIndex; ++k)
        heightOf[static_cast<std::size_t>(k)] = HeightOfIndex(scale, k, step);
    for (int y = 0; y <= scan.extent.lastRow; ++y) {
        for (int x = 0; x <= scan.extent.lastColumn; ++x) {
            const std::size_t i = static_cast<std::size_t>(MatrixSide * y + x);
            const int k = scan.indices[i];
            if (k < 0)
                continue;
            const std::optional<std::int32_t> height = heightOf[static_cast<std::size_t>(k)];
            if (!height)
                throw OverflowError(Reason::CellHeightOutOfRange, {std::to_string(x), std::to_string(y)});
            matrix.Cells[i] = *height;
        }
    }
}

} // namespace

MapScan ScanMap(const ColourSurface &surface, const GradientTable &gradient, int previousLastColumn,
    int previousLastRow, LookupMethod method)
{
    MapScan scan;
    scan.extent = FindMapExtent(surface, previousLastColumn, previousLastRow);
    scan.indices.fill(OutsideMap);
    const IndexFinder finder(gradient, method);
    UnmatchedColours unmatched(scan.unmatched);
    for (int y = 0; y <= scan.extent.lastRow; ++y) {
        for (int x = 0; x <= scan.extent.lastColumn; ++x) {
            const std::int32_t colour = surface.colourAt(x, y);
            const int k = finder.find(colour);
            scan.indices[static_cast<std::size_t>(MatrixSide * y + x)] = static_cast<std::int16_t>(k);
            if (k < 0) {
                ++scan.unmatchedCells;
                unmatched.add(colour, x, y);
                continue;
            }
            ++scan.matchedCells;
            if (k > scan.largestIndex)
                scan.largestIndex = k;
        }
    }
    return scan;
}

MapScan BuildMatrix(MatrixFields &fields, const ColourSurface &surface, const GradientTable &gradient,
    HeightMatrix &matrix, LookupMethod method)
{
    storeDimensions(fields, matrix);
    // The one pass; the height pass reuses its indices, as the surface cannot change in between.
    MapScan scan = ScanMap(surface, gradient, matrix.LastColumn, matrix.LastRow, method);
    matrix.LastColumn = scan.extent.lastColumn;
    matrix.LastRow = scan.extent.lastRow;
    const HeightScale scale = ReadHeightScale(fields);
    writeHeights(scan, scale, HeightStep(scale.span, scan.largestIndex), matrix);
    return scan;
}

} // namespace core
