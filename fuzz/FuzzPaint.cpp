// Fuzzes painting and snapping: a painted map converts back to its matrix, snap only moves stray colours.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/ColourMatch.h"
#include "core/Errors.h"
#include "core/GradientTable.h"
#include "core/HeightMatrix.h"
#include "core/MapPainting.h"
#include "core/MatrixBuilder.h"
#include "core/PaletteFiles.h"
#include "fuzz/FuzzSupport.h"

namespace {

using fuzz::Fail;

// The input read front to back; past its end every read gives 0.
class Reader final {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    // Stops advancing at the end, so m_at never exceeds the size and an input of any length, even
    // an empty one, drives a complete check.
    std::uint8_t byte() { return m_at < m_bytes.size() ? m_bytes[m_at++] : 0; }
    std::int32_t int32()
    {
        // The first byte read is the lowest, and the value is put together unsigned so that a set
        // top bit does not shift into a sign. FF FF FF FF gives 4294967295 here, and the memcpy
        // below turns the same bits into -1.
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t{byte()} << (8 * i);
        std::int32_t signedValue;
        std::memcpy(&signedValue, &value, sizeof value);
        return signedValue;
    }
    // The result lies within 0 to 0xFFFFFF, so the top byte is clear.
    std::int32_t colour() { return byte() | byte() << 8 | byte() << 16; }
    // The rest of the input, which the cells repeat when it is shorter than they need.
    std::span<const std::uint8_t> rest() const { return m_bytes.subspan(std::min(m_at, m_bytes.size())); }

private:
    // A view only: the input bytes must outlive the Reader and every span that rest() hands out.
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

// Byte i of the repeated rest (0 when there is none).
std::uint8_t repeated(std::span<const std::uint8_t> rest, std::size_t i)
{
    // The empty case is taken first because the remainder by a size of 0 is undefined. With three
    // bytes left, i = 7 gives byte 1.
    return rest.empty() ? 0 : rest[i % rest.size()];
}

// A picture of colour values and the border colour beyond it, as the map surface shows one.
class PictureSurface final : public core::ColourSurface {
public:
    // Keeps a reference to the colours, not a copy, so the vector must outlive the surface and
    // hold at least width * height values.
    PictureSurface(const std::vector<std::int32_t> &colours, int width, int height)
        : m_colours(colours), m_width(width), m_height(height)
    {
    }
    std::int32_t colourAt(int x, int y) const override
    {
        // Pixels lie row by row: at width 3 the pixel x = 1, y = 2 is element 7. With a width and
        // height of 0 every non-negative position gives the border colour and the vector is never
        // indexed.
        return x < m_width && y < m_height ? m_colours[static_cast<std::size_t>(m_width * y + x)] : core::BorderColour;
    }

private:
    const std::vector<std::int32_t> &m_colours;
    int m_width;
    int m_height;
};

// A gradient of a few distinct colours from the input: at indices 0..n-1, or spread over 0..255
// so that large indices (fine steps) are reached; every other entry repeats a lower one, so it
// is no pixel's match and the painter has few candidates to weigh.
core::GradientTable gradientOf(Reader &in, bool spread)
{
    // Gives 1 to 32 colours. Spread over 0 to 255 they stand at least 8 entries apart, so no two
    // share an index: a count of 3 gives 0, 127 and 255. The count > 1 test below keeps the
    // division from having a zero divisor.
    const int count = 1 + in.byte() % 32;
    core::GradientTable gradient;
    std::vector<int> at;
    for (int j = 0; j < count; ++j)
        at.push_back(spread && count > 1 ? j * 255 / (count - 1) : j);
    // The positions in at ascend strictly, so one pass over the entries with a single cursor
    // places them all. The first position is 0, so entry 0 takes a colour from the input and the
    // copying starts from it.
    int next = 0;
    for (int k = 0; k < core::GradientEntries; ++k) {
        if (next < count && at[static_cast<std::size_t>(next)] == k) {
            gradient.Entries[static_cast<std::size_t>(k)] = in.colour();
            ++next;
        } else {
            gradient.Entries[static_cast<std::size_t>(k)] =
                gradient.Entries[static_cast<std::size_t>(k == 0 ? 0 : k - 1)];
        }
    }
    return gradient;
}

bool holdsBorderColour(const core::GradientTable &gradient)
{
    // A pixel of the border colour looks the same as the space beyond the picture, so checkPaint
    // makes no promise of exactness for a gradient holding it.
    return std::find(gradient.Entries.begin(), gradient.Entries.end(), core::BorderColour) != gradient.Entries.end();
}

std::string cellName(int x, int y)
{
    return std::to_string(x) + ", " + std::to_string(y);
}

// Paints a matrix, then converts the picture back on a cleared matrix with the same texts.
void checkPaint(Reader &in, std::uint8_t flags)
{
    // Bit 1 picks the paint mode, 4 the way heights are made, 16 and 32 the texts, 64 the spread
    // gradient. The reads that follow have a fixed order; changing it gives stored inputs another
    // meaning.
    const bool nearest = flags & 1;
    const bool byIndex = flags & 4;
    // Both are inclusive last positions, so 0 and 0 is an extent of one cell.
    const int lastColumn = in.byte() % core::MatrixSide;
    const int lastRow = in.byte() % core::MatrixSide;
    const core::GradientTable gradient = gradientOf(in, flags & 64);
    // The texts: the defaults, or whole numbers of any sign (a negative one is rewritten).
    core::TextFields texts;
    // Both numbers are read even when the default texts stay, so the flag for the texts does not
    // shift the bytes that the cells use.
    const std::int32_t minimum = in.int32(), maximum = in.int32();
    if (flags & 16) {
        // Without flag 32 the numbers stay small: the minimum within -999 to 999, the maximum
        // within -99999 to 99999. With it they span all of int32.
        texts.minimum = std::to_string(flags & 32 ? minimum : minimum % 1000);
        texts.maximum = std::to_string(flags & 32 ? maximum : maximum % 100000);
    }

    core::HeightMatrix matrix;
    matrix.LastColumn = lastColumn;
    matrix.LastRow = lastRow;
    const std::span<const std::uint8_t> rest = in.rest();
    // Stays true only while each height is known to come from a gradient index. It then forbids a
    // refusal in exact mode and any moved cell in either mode.
    bool exactlyPaintable = byIndex && !holdsBorderColour(gradient);
    if (byIndex) {
        // Heights that an index gives at the step of the largest index used: exactly paintable.
        std::vector<int> own;
        // Only indices that are their own match are used, since the colour of a repeated entry
        // would be read back as another index.
        for (int k = 0; k < core::GradientEntries; ++k)
            if (core::IsOwnMatch(gradient, k))
                own.push_back(k);
        // Without any such index there is nothing to choose from, and the remainder below would
        // divide by zero.
        if (own.empty())
            return;
        // Two passes are needed: the step depends on the largest index used anywhere in the
        // extent, so all indices are chosen before the first height is worked out.
        std::vector<int> chosen;
        int largest = 0;
        for (std::size_t i = 0; i < std::size_t(lastColumn + 1) * std::size_t(lastRow + 1); ++i) {
            chosen.push_back(own[repeated(rest, i) % own.size()]);
            largest = std::max(largest, chosen.back());
        }
        // The reader gets its own copy, so that any rewriting of the texts does not reach the
        // painting, which starts from the original ones.
        core::TextFields scaleTexts = texts;
        core::HeightScale scale;
        try {
            scale = core::ReadHeightScale(scaleTexts);
        } catch (const core::Error &) {
            // Texts that give no scale give no heights either, so the input is dropped here; the
            // other branch does carry such texts on to the painter.
            return;
        }
        const std::int32_t step = core::HeightStep(scale.span, largest);
        std::size_t i = 0;
        for (int y = 0; y <= lastRow; ++y)
            for (int x = 0; x <= lastColumn; ++x) {
                // Takes the indices in the row by row order in which they were chosen.
                const std::optional<std::int32_t> height = core::HeightOfIndex(scale, chosen[i++], step);
                // A height beyond int32 is left 0; the step may then no longer be had exactly.
                exactlyPaintable = exactlyPaintable && height.has_value();
                matrix.cell(x, y) = height.value_or(0);
            }
    } else {
        std::size_t i = 0;
        for (int y = 0; y <= lastRow; ++y)
            for (int x = 0; x <= lastColumn; ++x, i += 2) {
                // Mostly small heights, near the levels; now and then any int32.
                const std::uint8_t high = repeated(rest, i);
                // Two bytes make a height from -4096 to 57343: 0x10 and 0x05 give 0x1005 - 4096 =
                // 5. From a high byte of 0xF0 on, the low byte is repeated four times instead, so
                // 0x80 gives 0x80808080, a large negative height.
                const std::uint8_t low = repeated(rest, i + 1);
                matrix.cell(x, y) =
                    high >= 0xF0 ? std::int32_t(std::uint32_t(low) * 0x01010101u) : (high << 8 | low) - 4096;
            }
    }
    // Heights outside the extent, which no picture of it carries.
    if (lastColumn < core::MatrixSide - 1)
        matrix.cell(core::MatrixSide - 1, 0) = 7;

    // Painting and the later build each start from a fresh copy of the same texts, so neither sees
    // what the other made of them.
    core::TextFields paintTexts = texts;
    core::PaintedMap painted;
    try {
        painted = core::PaintMatrix(
            matrix, paintTexts, gradient, nearest ? core::PaintMode::Nearest : core::PaintMode::Exact);
    } catch (const core::PaintError &error) {
        // Nearest mode may move heights but has to paint every matrix whose texts can be read.
        if (nearest)
            Fail("nearest mode refused a matrix", error.what());
        if (exactlyPaintable)
            Fail("exact mode refused heights an index gives", error.what());
        // The list holds 1 to 10 cells while the count covers all of them: 300 refused cells may
        // come with ten named, but never fewer refused than named.
        if (error.cellCount() <= 0 || error.cells().empty() || error.cells().size() > 10 ||
            static_cast<int>(error.cells().size()) > error.cellCount())
            Fail("a refusal names no cells or too many", error.what());
        for (const core::HeightCell &cell : error.cells())
            if (cell.x > lastColumn || cell.y > lastRow || matrix.cell(cell.x, cell.y) != cell.height)
                Fail("a refusal names a cell the matrix does not hold", error.what());
        return;
    } catch (const core::Error &) {
        // Texts no build reads: a build refuses them too.
        core::TextFields buildTexts = texts;
        // The build runs on a picture of no pixels, which leaves the texts as the thing in
        // question. If it refuses as well, the two agree; if it gets through, control reaches the
        // Fail below.
        core::HeightMatrix back;
        static const std::vector<std::int32_t> noColours;
        const PictureSurface none(noColours, 0, 0);
        try {
            core::BuildMatrix(buildTexts, none, gradient, back);
        } catch (const core::Error &) {
            return;
        }
        Fail("paint refused texts a build reads", texts.minimum + ", " + texts.maximum);
    }

    if (painted.width != lastColumn + 1 || painted.height != lastRow + 1)
        Fail("the painted map is not the extent's size",
            std::to_string(painted.width) + " x " + std::to_string(painted.height));
    const std::size_t pixels = std::size_t(painted.width) * std::size_t(painted.height);
    // Has to come before the loop, which indexes both vectors up to the pixel count.
    if (painted.colours.size() != pixels || painted.indices.size() != pixels)
        Fail("the painted map does not hold a colour and an index per pixel", "");
    for (std::size_t i = 0; i < pixels; ++i) {
        if ((painted.colours[i] & 0xFF000000) != 0)
            Fail("a painted colour has a top byte", std::to_string(i));
        if (painted.indexed && painted.palette[painted.indices[i]] != painted.colours[i])
            Fail("the colour table and the colours disagree", std::to_string(i));
    }

    core::TextFields buildTexts = texts;
    core::HeightMatrix back;
    const PictureSurface surface(painted.colours, painted.width, painted.height);
    // Not inside a try: a build that throws on a painted picture leaves the fuzz target as an
    // uncaught exception and counts as a crash.
    const core::MapScan scan = core::BuildMatrix(buildTexts, surface, gradient, back);
    if (back.LastColumn != lastColumn || back.LastRow != lastRow)
        Fail("the painted map converts to another extent",
            std::to_string(back.LastColumn) + ", " + std::to_string(back.LastRow));
    // The step between heights follows from the largest index, so a difference here would rescale
    // the whole map.
    if (scan.largestIndex != painted.largestIndex)
        Fail("the painted map's largest index is not the one reported", std::to_string(scan.largestIndex));
    if (scan.unmatchedCells != painted.unmatchedCells)
        Fail("the painted map's unmatched cells are not the ones reported", std::to_string(scan.unmatchedCells));
    int moved = 0;
    std::int64_t largestMove = 0;
    for (int y = 0; y < core::MatrixSide; ++y)
        for (int x = 0; x < core::MatrixSide; ++x) {
            if (x > lastColumn || y > lastRow) {
                // The 7 placed outside the extent must not come through either; such cells are
                // checked for 0 and left out of the moved count.
                if (back.cell(x, y) != 0)
                    Fail("a cell beyond the painted extent holds a height", cellName(x, y));
                continue;
            }
            // Widened first, because two int32 heights can lie up to 4294967295 apart.
            const std::int64_t move = std::int64_t{back.cell(x, y)} - matrix.cell(x, y);
            if (move != 0) {
                ++moved;
                largestMove = std::max(largestMove, move < 0 ? -move : move);
            }
        }
    if (!nearest && moved != 0)
        Fail("an exact painting converts to other heights", std::to_string(moved) + " cells");
    if (moved != painted.movedCells || largestMove != painted.largestMove)
        Fail("the moved cells reported are not the cells that moved",
            std::to_string(painted.movedCells) + " by " + std::to_string(painted.largestMove) + " reported, " +
                std::to_string(moved) + " by " + std::to_string(largestMove) + " found");
    // Exact mode is already held to no moves above, so this adds the nearest mode: where an exact
    // painting exists, it has to be found.
    if (exactlyPaintable && moved != 0)
        Fail("nearest mode moved heights an index gives", std::to_string(moved));
}

// Snaps a picture of gradient colours, the border colour and stray colours.
void checkSnap(Reader &in, std::uint8_t flags)
{
    const core::ColourMetric metric = flags & 2 ? core::ColourMetric::Rgb : core::ColourMetric::Lab;
    const int width = 1 + in.byte() % 80;
    const int height = 1 + in.byte() % 80;
    const core::GradientTable gradient = gradientOf(in, flags & 64);
    // Only the low 16 bits count, giving a limit of 0 to 655.35 in steps of a hundredth: 250
    // becomes 2.5. The bytes are consumed even when flag 8 sets no limit.
    const std::uint16_t limit = static_cast<std::uint16_t>(in.int32());
    const std::optional<double> maxDistance = flags & 8 ? std::optional<double>(limit / 100.0) : std::nullopt;

    std::vector<int> candidates; // entries a snapped pixel may take
    // The first entry of each colour is enough, as repeats lie at the same distance. The list is
    // empty when every entry is the border colour.
    for (int k = 0; k < core::GradientEntries; ++k)
        if (core::PixelIndexOfEntry(gradient, k) == k &&
            gradient.Entries[static_cast<std::size_t>(k)] != core::BorderColour)
            candidates.push_back(k);
    const std::span<const std::uint8_t> rest = in.rest();
    std::vector<std::int32_t> before;
    for (std::size_t i = 0; i < std::size_t(width) * std::size_t(height); ++i) {
        // Each pixel takes four bytes, the kind and three for a free colour. Kinds below 128 pick
        // one of the first 32 entries, 128 to 143 the border colour, the others the free colour,
        // which may still happen to be in the gradient.
        const std::uint8_t kind = repeated(rest, 4 * i);
        if (kind < 128)
            before.push_back(gradient.Entries[kind % 32]);
        else if (kind < 144)
            before.push_back(core::BorderColour);
        else
            before.push_back(
                repeated(rest, 4 * i + 1) | repeated(rest, 4 * i + 2) << 8 | repeated(rest, 4 * i + 3) << 16);
    }
    // Snapping works in place, so the untouched picture is kept for the comparison.
    std::vector<std::int32_t> after = before;
    const core::SnapReport report = core::SnapColours(after, width, height, gradient, metric, maxDistance);

    const fuzz::FirstIndex firstIndex(gradient.Entries);
    // The distance depends on the colour alone once gradient and metric are fixed, so each stray
    // colour is searched for once however many pixels share it.
    std::map<std::int32_t, double> nearestDistance; // of each stray colour, by a plain search
    int snapped = 0, left = 0;
    double largestDistance = 0.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            const std::int32_t was = before[i], now = after[i];
            // Pixels beyond the matrix, border pixels and colours already in the gradient must
            // come back unchanged, and count neither as snapped nor as left.
            if (x >= core::MatrixSide || y >= core::MatrixSide || was == core::BorderColour || firstIndex(was) >= 0) {
                if (now != was)
                    Fail("snap changed a pixel it must leave", cellName(x, y));
                continue;
            }
            auto found = nearestDistance.find(was);
            if (found == nearestDistance.end()) {
                // Stays -1 when there is no candidate, which marks the pixel as one that can only
                // be left.
                double best = -1.0;
                for (const int k : candidates) {
                    const double d = core::ColourDistance(was, gradient.Entries[static_cast<std::size_t>(k)], metric);
                    if (best < 0.0 || d < best)
                        best = d;
                }
                found = nearestDistance.emplace(was, best).first;
            }
            const double best = found->second;
            if (now == was) {
                // A pixel may stay only without a candidate or with the nearest one beyond the
                // limit. The limit itself is within reach: at 2.5, a best distance of 2.5 has to
                // be snapped.
                if (best >= 0.0 && !(maxDistance && best > *maxDistance))
                    Fail("snap left a pixel within reach of the gradient", cellName(x, y));
                ++left;
                continue;
            }
            if (now == core::BorderColour)
                Fail("snap made a pixel the border colour", cellName(x, y));
            if (firstIndex(now) < 0)
                Fail("snap gave a pixel a colour the gradient lacks", cellName(x, y));
            const double distance = core::ColourDistance(was, now, metric);
            // Compares distances rather than entries, so either of two equally near colours is
            // accepted.
            if (distance != best)
                Fail("snap did not take the nearest entry", cellName(x, y));
            if (maxDistance && distance > *maxDistance)
                Fail("snap moved a pixel farther than the limit", cellName(x, y));
            ++snapped;
            largestDistance = std::max(largestDistance, distance);
        }
    // With nothing snapped the largest distance has to be exactly 0.
    if (report.snapped != snapped || report.left != left || report.largestDistance != largestDistance)
        Fail("snap's report does not count what it did",
            std::to_string(report.snapped) + " snapped, " + std::to_string(report.left) + " left");
    // No pixel became or stopped being the border colour, so the map's extent stays.
    const core::MapExtent was = core::FindMapExtent(PictureSurface(before, width, height), 0, 0);
    const core::MapExtent now = core::FindMapExtent(PictureSurface(after, width, height), 0, 0);
    if (was.lastColumn != now.lastColumn || was.lastRow != now.lastRow)
        Fail("snap changed the map's extent", "");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // An empty input still runs a check: all reads give 0, so exact mode is asked to paint a
    // single cell of height -4096.
    Reader in(std::span<const std::uint8_t>(data, size));
    // Bit 128 chooses the check and the other bits pass on to it. Bits 2 and 8 matter only to
    // snapping, 1, 4, 16 and 32 only to painting, 64 to both.
    const std::uint8_t flags = in.byte();
    if (flags & 128)
        checkSnap(in, flags);
    else
        checkPaint(in, flags);
    return 0;
}
