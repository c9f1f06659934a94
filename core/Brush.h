// The sculpting brush: strokes of dabs that raise, lower, smooth, flatten, set or roughen the
// heights of a matrix, and the compact record of each stroke that undoes and redoes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/HeightMatrix.h"

namespace core {

// The tools, in the order the viewer numbers them (1 to 6).
enum class BrushTool { Raise, Lower, Smooth, Flatten, SetHeight, Noise };
inline constexpr int BrushToolCount = 6;

// How a dab's effect fades from its centre (full) to its rim.
enum class BrushFalloff { Smooth, Linear, Constant };

// What Flatten may do: move cells toward the target both ways, only raise those below it
// (filling valleys) or only lower those above it (trimming hills).
enum class FlattenForm { Both, FillOnly, CutOnly };

inline constexpr double MinimumBrushRadius = 0.5;
inline constexpr double MaximumBrushRadius = 35.0;
// Dabs follow one another along the path this share of the radius apart, so a stroke's effect
// depends on its path alone, never on how fast the mouse moved or how often events came.
inline constexpr double DabSpacing = 0.25;

struct BrushSettings {
    BrushTool tool = BrushTool::Raise;
    double radius = 4.0; // in cells, clamped to MinimumBrushRadius..MaximumBrushRadius
    // Raise, Lower, Noise: the height a dab adds at its centre, in the matrix's units.
    // Smooth, Flatten, Set height: the share 0..1 of the way to the target a dab moves a cell at
    // its centre.
    double strength = 1.0;
    BrushFalloff falloff = BrushFalloff::Smooth;
    FlattenForm flatten = FlattenForm::Both;
    std::int32_t target = 0; // Set height's height
    std::uint32_t seed = 1;  // Noise's pattern: the same seed gives the same pattern
};

// Whether the tool's strength is a height (Raise, Lower, Noise) rather than a share.
bool StrengthIsHeight(BrushTool tool) noexcept;

// The default height per dab for matrix: 2 % of the extent's span of heights, or of a cell's
// ground size (Width / 71, 1 when Width is not above 0) when the extent is flat. Throws nothing.
double DefaultBrushHeight(const HeightMatrix &matrix) noexcept;

// The weight of a dab at distance / radius = t: 1 at the centre, down to 0 at the rim (t = 1);
// 0 beyond. Throws nothing.
double FalloffAt(BrushFalloff falloff, double t) noexcept;

// The last column and row of the extent a stroke may change: LastColumn and LastRow kept within
// 0..70, as the views draw it.
int ExtentLastColumn(const HeightMatrix &matrix) noexcept;
int ExtentLastRow(const HeightMatrix &matrix) noexcept;

// One cell a stroke changed: its index 71 * y + x and its height before and after.
struct CellChange {
    std::uint16_t index = 0;
    std::int32_t before = 0;
    std::int32_t after = 0;
    bool operator==(const CellChange &) const = default;
};

// What a finished stroke did: only the cells it changed, so a record costs a few bytes a cell
// whatever the number of dabs, and undoing or redoing it touches those cells alone.
struct StrokeRecord {
    BrushTool tool = BrushTool::Raise;
    std::vector<CellChange> changes; // in index order
    // The memory the record holds, in bytes.
    std::size_t bytes() const noexcept { return sizeof(StrokeRecord) + changes.capacity() * sizeof(CellChange); }
};

// Puts back the heights before the stroke (UndoStroke) or after it (RedoStroke). Throws nothing.
void UndoStroke(HeightMatrix &matrix, const StrokeRecord &record) noexcept;
void RedoStroke(HeightMatrix &matrix, const StrokeRecord &record) noexcept;

// One stroke being drawn on a matrix, which it changes in place dab by dab (so it can be shown
// as it goes). Points are in cell units: cell (x, y)'s centre is at (x, y). The heights are
// worked on in fractions and each cell written rounded, clamped to the 32-bit range, so small
// steps add up and the result never wraps; the header is never changed, and only cells of the
// extent within the radius of a dab change.
class BrushStroke final {
public:
    // Starts a stroke on matrix, which must outlive it, with settings (the radius clamped).
    // Throws std::bad_alloc.
    BrushStroke(HeightMatrix &matrix, const BrushSettings &settings);
    ~BrushStroke();
    BrushStroke(const BrushStroke &) = delete;
    BrushStroke &operator=(const BrushStroke &) = delete;

    // The mouse moved to (x, y): the first call puts the first dab there (and takes Flatten's
    // target from the cell under it), each later one puts dabs along the straight line from the
    // previous point, DabSpacing * radius apart, carrying what is left over to the next call.
    // A point further off the grid than the radius is taken at that distance. Returns whether any
    // cell changed. Throws nothing.
    bool moveTo(double x, double y) noexcept;
    // The number of dabs put so far.
    int dabs() const noexcept { return m_dabs; }
    // The target Flatten or Set height moves cells toward (Flatten's known after the first dab).
    double target() const noexcept { return m_target; }

    // Ends the stroke: returns the record of the cells it changed (none, when it changed none).
    // Throws std::bad_alloc.
    StrokeRecord finish() const;

private:
    void dab(double x, double y) noexcept;

    struct Work;
    HeightMatrix &m_matrix;
    BrushSettings m_settings;
    std::unique_ptr<Work> m_work;
    bool m_started = false;
    double m_lastX = 0.0;
    double m_lastY = 0.0;
    double m_carried = 0.0; // path walked since the latest dab
    double m_target = 0.0;
    int m_dabs = 0;
    bool m_changed = false;
};

} // namespace core
