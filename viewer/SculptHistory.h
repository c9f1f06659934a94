// The viewer's undo stack of sculpting strokes: whole strokes undone and redone, and the point at
// which the heights were last saved.
#pragma once

#include <cstddef>
#include <deque>

#include "core/Brush.h"
#include "core/HeightMatrix.h"

namespace viewer {

class SculptHistory final {
public:
    // The memory the strokes may hold before the oldest are forgotten: far more than 1,000
    // strokes of the largest brush across the whole grid.
    static constexpr std::size_t MemoryBudget = std::size_t{512} << 20;

    // Takes a finished stroke (one that changed no cell is not kept) and forgets every stroke
    // undone before it; recovered: the record is of strokes brought back from an earlier run.
    // Throws std::bad_alloc.
    void push(core::StrokeRecord record, bool recovered = false);
    bool canUndo() const noexcept { return m_done > 0; }
    bool canRedo() const noexcept { return m_done < m_strokes.size(); }
    // The tool of the stroke Undo (Redo) would take back (do again); canUndo() (canRedo()) must hold.
    core::BrushTool undoTool() const noexcept { return m_strokes[m_done - 1].record.tool; }
    core::BrushTool redoTool() const noexcept { return m_strokes[m_done].record.tool; }
    bool undoRecovered() const noexcept { return m_strokes[m_done - 1].recovered; }
    bool redoRecovered() const noexcept { return m_strokes[m_done].recovered; }
    // Takes back the latest stroke done (does again the latest undone) on matrix; false when there
    // is none. Throws nothing.
    bool undo(core::HeightMatrix &matrix) noexcept;
    bool redo(core::HeightMatrix &matrix) noexcept;

    // Whether the heights differ from those last saved (or opened): strokes done or undone since.
    bool modified() const noexcept { return m_saved != m_done; }
    // The heights as they stand are saved.
    void markSaved() noexcept { m_saved = m_done; }
    // Forgets every stroke: a new file, a discard.
    void clear() noexcept;

    std::size_t size() const noexcept { return m_strokes.size(); }
    std::size_t bytes() const noexcept { return m_bytes; }

private:
    struct Entry {
        core::StrokeRecord record;
        bool recovered = false;
    };
    std::deque<Entry> m_strokes;
    std::size_t m_done = 0;  // strokes m_strokes[0..m_done) are done, the rest undone
    std::size_t m_saved = 0; // m_done when last saved; SIZE_MAX when that state is forgotten
    std::size_t m_bytes = 0;
};

} // namespace viewer
