// Painting a matrix back into a map: choose the step the converter will use, then each cell's index.
#include "core/MapPainting.h"

#include <algorithm>
#include <optional>

#include "core/PaletteFiles.h"

namespace core {

namespace {

constexpr int NoMatch = -1; // the index of a cell painted in a colour the gradient lacks

// A height one colour of the map gives, and the index that gives it (NoMatch: 0 by staying
// unmatched on a fresh matrix).
struct Level {
    std::int32_t height = 0;
    int index = NoMatch;
};

// One way of painting the extent: the largest index the map will hold fixes the step.
struct Candidate {
    int largestIndex = 0;
    std::int32_t step = 1;
    std::vector<int> chosen; // per extent cell, walk order
    int missed = 0;          // cells whose height this step cannot give
    std::int64_t largestMove = 0;
    std::vector<HeightCell> firstMissed; // up to ten
    bool valid = false;                  // the largest index chosen is largestIndex, so the step holds
};

// The heights available at a step, sorted by height; of indices giving one height the largest,
// so that the largest index turns up wherever its height is wanted.
std::vector<Level> levelsAt(
    const GradientTable &gradient, const HeightScale &scale, int largestIndex, std::int32_t step, bool borderAllowed)
{
    std::vector<Level> levels;
    for (int k = 0; k <= largestIndex; ++k) {
        if (!IsOwnMatch(gradient, k) ||
            (!borderAllowed && gradient.Entries[static_cast<std::size_t>(k)] == BorderColour))
            continue;
        if (const std::optional<std::int32_t> height = HeightOfIndex(scale, k, step))
            levels.push_back({*height, k});
    }
    std::sort(levels.begin(), levels.end(),
        [](const Level &a, const Level &b) { return a.height != b.height ? a.height < b.height : a.index > b.index; });
    levels.erase(
        std::unique(levels.begin(), levels.end(), [](const Level &a, const Level &b) { return a.height == b.height; }),
        levels.end());
    // A cell of 0 can always be had: a colour the gradient lacks leaves a cleared cell at 0.
    const auto zero =
        std::lower_bound(levels.begin(), levels.end(), 0, [](const Level &l, std::int32_t h) { return l.height < h; });
    if (zero == levels.end() || zero->height != 0)
        levels.insert(zero, Level{0, NoMatch});
    return levels;
}

// The level nearest to a height; of two at the same distance the lower.
const Level &nearestLevel(const std::vector<Level> &levels, std::int32_t height)
{
    const auto above = std::lower_bound(
        levels.begin(), levels.end(), height, [](const Level &l, std::int32_t h) { return l.height < h; });
    if (above == levels.begin())
        return *above;
    if (above == levels.end())
        return levels.back();
    const auto below = std::prev(above);
    return std::int64_t{above->height} - height < std::int64_t{height} - below->height ? *above : *below;
}

Candidate evaluate(
    const HeightMatrix &matrix, const GradientTable &gradient, const HeightScale &scale, int largestIndex)
{
    Candidate candidate;
    candidate.largestIndex = largestIndex;
    candidate.step = HeightStep(scale.span, largestIndex);
    const std::vector<Level> levels = levelsAt(gradient, scale, largestIndex, candidate.step, true);
    // The pixels that end the top row and the left column decide the extent: the border colour
    // there would move it (unless the extent is a single column or row, which a cleared matrix
    // keeps anyway).
    const std::vector<Level> edgeLevels = levelsAt(gradient, scale, largestIndex, candidate.step, false);
    const int lastColumn = matrix.LastColumn, lastRow = matrix.LastRow;
    int largestChosen = 0;
    candidate.chosen.reserve(static_cast<std::size_t>((lastColumn + 1) * (lastRow + 1)));
    for (int y = 0; y <= lastRow; ++y) {
        for (int x = 0; x <= lastColumn; ++x) {
            const bool edge = (y == 0 && x == lastColumn && lastColumn > 0) || (x == 0 && y == lastRow && lastRow > 0);
            const std::int32_t height = matrix.cell(x, y);
            const Level &level = nearestLevel(edge ? edgeLevels : levels, height);
            candidate.chosen.push_back(level.index);
            largestChosen = std::max(largestChosen, level.index);
            if (level.height != height) {
                if (++candidate.missed <= 10)
                    candidate.firstMissed.push_back({x, y, height});
                const std::int64_t move = std::int64_t{level.height} - height;
                candidate.largestMove = std::max(candidate.largestMove, move < 0 ? -move : move);
            }
        }
    }
    // With no index above 0 the step is 1 whatever the cells hold, unmatched ones included.
    candidate.valid = largestIndex == 0 ? largestChosen <= 0 : largestChosen == largestIndex;
    return candidate;
}

std::string cellList(const std::vector<HeightCell> &cells, int count)
{
    std::string text;
    for (const HeightCell &cell : cells) {
        text += text.empty() ? "" : ", ";
        // Appended piece by piece: GCC 12 at -O3 takes "(" + std::to_string(...) for an overlapping copy.
        text.append("(").append(std::to_string(cell.x)).append(", ").append(std::to_string(cell.y)).append(") ");
        text.append(std::to_string(cell.height));
    }
    if (count > static_cast<int>(cells.size()))
        text += ", ...";
    return text;
}

// A colour no gradient entry holds and that is not the border colour: near magenta, which marks
// "no picture here" on the map surface.
std::int32_t noMatchColour(const GradientTable &gradient)
{
    const GradientLookup lookup(gradient);
    std::int32_t colour = BorderColour - 1;
    while (lookup.find(colour) >= 0)
        --colour;
    return colour;
}

} // namespace

PaintedMap PaintMatrix(const HeightMatrix &matrix, MatrixFields &fields, const GradientTable &gradient, PaintMode mode)
{
    if (matrix.LastColumn < 0 || matrix.LastColumn >= MatrixSide || matrix.LastRow < 0 || matrix.LastRow >= MatrixSide)
        throw PaintError(ErrorNumber::InvalidFormat,
            Cause{Reason::ExtentOutside, {std::to_string(matrix.LastColumn), std::to_string(matrix.LastRow)}}, {}, 0);
    const HeightScale scale = ReadHeightScale(fields);

    // Every largest index a map can hold, each with its own step; the best valid one wins. The
    // all-0 candidate (no index above 0) is always valid, so there is always a picture.
    std::optional<Candidate> best;
    const auto better = [mode](const Candidate &a, const Candidate &b) {
        if (mode == PaintMode::Nearest && a.largestMove != b.largestMove)
            return a.largestMove < b.largestMove;
        if (a.missed != b.missed)
            return a.missed < b.missed;
        if (a.largestMove != b.largestMove)
            return a.largestMove < b.largestMove;
        return a.largestIndex > b.largestIndex; // the finer step
    };
    for (int largest = GradientEntries - 1; largest >= 0; --largest) {
        if (largest > 0 && !IsOwnMatch(gradient, largest))
            continue;
        Candidate candidate = evaluate(matrix, gradient, scale, largest);
        if (candidate.valid && (!best || better(candidate, *best)))
            best = std::move(candidate);
        if (best && best->missed == 0 && mode == PaintMode::Exact)
            break; // counting down, the first exact candidate has the finest step
    }
    if (mode == PaintMode::Exact && best->missed > 0)
        throw PaintError(ErrorNumber::InvalidArgument,
            Cause{best->missed == 1 ? Reason::CellMissed : Reason::CellsMissed,
                {std::to_string(best->missed), std::to_string(best->step), cellList(best->firstMissed, best->missed)}},
            best->firstMissed, best->missed);

    PaintedMap painted;
    painted.width = matrix.LastColumn + 1;
    painted.height = matrix.LastRow + 1;
    painted.largestIndex = best->largestIndex;
    painted.step = best->step;
    painted.movedCells = best->missed;
    painted.largestMove = best->largestMove;
    for (int k = 0; k < GradientEntries; ++k)
        painted.palette[static_cast<std::size_t>(k)] = gradient.Entries[static_cast<std::size_t>(k)] & 0xFFFFFF;
    painted.unmatchedCells = static_cast<int>(std::count(best->chosen.begin(), best->chosen.end(), NoMatch));

    std::int32_t noMatch = 0;
    if (painted.unmatchedCells > 0) {
        noMatch = noMatchColour(gradient);
        painted.noMatchColour = noMatch;
        for (int k = GradientEntries - 1; k >= 0 && painted.noMatchSlot < 0; --k)
            if (!IsOwnMatch(gradient, k))
                painted.noMatchSlot = k;
        if (painted.noMatchSlot >= 0)
            painted.palette[static_cast<std::size_t>(painted.noMatchSlot)] = noMatch;
        else
            painted.indexed = false;
    }
    painted.indices.reserve(best->chosen.size());
    painted.colours.reserve(best->chosen.size());
    for (const int index : best->chosen) {
        painted.indices.push_back(
            static_cast<std::uint8_t>(index == NoMatch ? std::max(painted.noMatchSlot, 0) : index));
        painted.colours.push_back(index == NoMatch ? noMatch : painted.palette[static_cast<std::size_t>(index)]);
    }
    return painted;
}

} // namespace core
