// The viewer's undo stack of sculpting strokes.
#include "viewer/SculptHistory.h"

#include <limits>
#include <utility>

namespace viewer {

namespace {

constexpr std::size_t Forgotten = std::numeric_limits<std::size_t>::max();

} // namespace

void SculptHistory::push(core::StrokeRecord record, bool recovered)
{
    if (record.changes.empty())
        return;
    while (m_strokes.size() > m_done) {
        m_bytes -= m_strokes.back().record.bytes();
        m_strokes.pop_back();
    }
    if (m_saved != Forgotten && m_saved > m_done)
        m_saved = Forgotten; // the saved heights lay among the strokes just forgotten
    m_bytes += record.bytes();
    m_strokes.push_back({std::move(record), recovered});
    ++m_done;
    // The oldest strokes go first when memory runs short; the newest is always kept.
    while (m_bytes > MemoryBudget && m_strokes.size() > 1) {
        m_bytes -= m_strokes.front().record.bytes();
        m_strokes.pop_front();
        --m_done;
        m_saved = m_saved == 0 || m_saved == Forgotten ? Forgotten : m_saved - 1;
    }
}

bool SculptHistory::undo(core::HeightMatrix &matrix) noexcept
{
    if (!canUndo())
        return false;
    --m_done;
    core::UndoStroke(matrix, m_strokes[m_done].record);
    return true;
}

bool SculptHistory::redo(core::HeightMatrix &matrix) noexcept
{
    if (!canRedo())
        return false;
    core::RedoStroke(matrix, m_strokes[m_done].record);
    ++m_done;
    return true;
}

void SculptHistory::clear() noexcept
{
    m_strokes.clear();
    m_done = 0;
    m_saved = 0;
    m_bytes = 0;
}

} // namespace viewer
