// Sculpting in the viewer: strokes from the mouse, the brush circle, undo and redo.
#include "viewer/SculptTool.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "viewer/MatrixDocument.h"

namespace viewer {

namespace {

// Points of the brush circle drawn over the 3D view, following the surface.
constexpr int CirclePoints = 96;

} // namespace

// Turns mouse input from the view into brush strokes on the document's heights. A press copies the
// heights into m_heights and starts a stroke on that copy; each movement that changes cells hands
// the copy back to the document, and the release turns the stroke into one record in the history.
// Undo, redo and restored heights take the same route through m_heights and showHeights, and are
// refused while a stroke is under way. The setters emit settingsChanged only for a real change, so
// controls may feed values back without looping.
SculptTool::SculptTool(MatrixDocument &document, HeightView &view, QObject *parent)
    : QObject(parent),
      m_document(document),
      m_view(view),
      m_viewAlive(&view),
      m_heights(std::make_unique<core::HeightMatrix>())
{
    m_view.setTool(this);
}

SculptTool::~SculptTool()
{
    // m_view is a reference and cannot tell whether the view still exists; the QPointer turns null
    // when the view is destroyed. A living view must let go of the tool before it is gone.
    if (m_viewAlive)
        m_viewAlive->setTool(nullptr);
}

QString SculptTool::toolName(core::BrushTool tool)
{
    switch (tool) {
    case core::BrushTool::Raise:
        return tr("Raise");
    case core::BrushTool::Lower:
        return tr("Lower");
    case core::BrushTool::Smooth:
        return tr("Smooth");
    case core::BrushTool::Flatten:
        return tr("Flatten");
    case core::BrushTool::SetHeight:
        return tr("Set height");
    case core::BrushTool::Noise:
        return tr("Noise");
    }
    return {};
}

void SculptTool::setSculpting(bool on)
{
    if (on == m_sculpting)
        return;
    // Ends the stroke first, so that cells it has already changed become a step that can be
    // undone. The release that follows finds no stroke and does nothing.
    if (!on && m_stroke)
        endStroke();
    m_sculpting = on;
    if (on)
        m_view.setCursor(Qt::CrossCursor);
    else
        m_view.unsetCursor();
    m_view.update();
    emit sculptingChanged(on);
}

void SculptTool::setTool(core::BrushTool tool)
{
    if (tool == m_settings.tool)
        return;
    m_settings.tool = tool;
    emit settingsChanged();
}

void SculptTool::setRadius(double radius)
{
    // A NaN would pass through the clamp and, being unequal to everything, be stored as the
    // radius.
    if (!std::isfinite(radius))
        return;
    radius = std::clamp(radius, core::MinimumBrushRadius, core::MaximumBrushRadius);
    if (radius == m_settings.radius)
        return;
    m_settings.radius = radius;
    m_view.update();
    emit settingsChanged();
}

void SculptTool::growRadius(int steps)
{
    double radius = m_settings.radius;
    // Each step is a quarter of the radius reached so far, at least 0.5: 10 grows to 12.5, while 1
    // grows to 1.5, as a quarter of it would be too little. setRadius clamps the result.
    for (int k = 0; k < std::abs(steps); ++k)
        radius += (steps > 0 ? 1 : -1) * std::max(0.5, radius / 4.0);
    // Steps land on halves, so that going up and down comes back to where it started.
    setRadius(std::round(radius * 2.0) / 2.0);
}

void SculptTool::setHeightStrength(double height)
{
    // Unusable heights are ignored rather than clamped, and there is no upper limit here, unlike
    // the share, which is held to 0..100.
    if (!std::isfinite(height) || height < 0.0 || height == m_heightStrength)
        return;
    m_heightStrength = height;
    emit settingsChanged();
}

void SculptTool::setShareStrength(double percent)
{
    if (!std::isfinite(percent))
        return;
    percent = std::clamp(percent, 0.0, 100.0);
    if (percent == m_sharePercent)
        return;
    m_sharePercent = percent;
    emit settingsChanged();
}

void SculptTool::setFalloff(core::BrushFalloff falloff)
{
    if (falloff == m_settings.falloff)
        return;
    m_settings.falloff = falloff;
    emit settingsChanged();
}

void SculptTool::setFlattenForm(core::FlattenForm form)
{
    if (form == m_settings.flatten)
        return;
    m_settings.flatten = form;
    emit settingsChanged();
}

void SculptTool::setTargetHeight(std::int32_t height)
{
    if (height == m_settings.target)
        return;
    m_settings.target = height;
    emit settingsChanged();
}

void SculptTool::matrixLoaded()
{
    // The stroke is dropped without a record, because its changes and those in the history belong
    // to heights that are no longer shown.
    m_stroke.reset();
    m_history.clear();
    // The same file rewritten keeps the strength the user set; another file gets its own default.
    if (m_document.hasMatrix() && m_document.path() != m_strengthFor) {
        m_strengthFor = m_document.path();
        // Whole units when the step is large enough to show, else a tenth or finer.
        const double height = core::DefaultBrushHeight(m_document.matrix());
        // A default of 12.4 becomes 12, and one of 3.456 becomes 3.46.
        m_heightStrength = height >= 10.0 ? std::round(height) : std::round(height * 100.0) / 100.0;
    }
    emit settingsChanged();
    emit historyChanged();
}

core::BrushSettings SculptTool::strokeSettings(Qt::KeyboardModifiers modifiers) const
{
    core::BrushSettings settings = m_settings;
    // Shift smooths and Ctrl turns Raise and Lower round, without changing tools.
    if (modifiers.testFlag(Qt::ShiftModifier))
        settings.tool = core::BrushTool::Smooth;
    else if (modifiers.testFlag(Qt::ControlModifier) && settings.tool == core::BrushTool::Raise)
        settings.tool = core::BrushTool::Lower;
    else if (modifiers.testFlag(Qt::ControlModifier) && settings.tool == core::BrushTool::Lower)
        settings.tool = core::BrushTool::Raise;
    // Chosen after the modifiers, since the tool in effect decides the unit: Raise with Shift held
    // smooths, so a share of 50 gives 0.5 and the height strength is not used.
    settings.strength = core::StrengthIsHeight(settings.tool) ? m_heightStrength : m_sharePercent / 100.0;
    // Each stroke of Noise a pattern of its own, the same again after undo and redo.
    settings.seed = static_cast<std::uint32_t>(m_history.size() + 1);
    return settings;
}

// The modifiers are read once, here; pressing or letting go of Shift or Ctrl during a drag does
// not alter the stroke.
void SculptTool::beginStroke(Qt::KeyboardModifiers modifiers)
{
    if (!m_document.hasMatrix())
        return;
    *m_heights = m_document.matrix();
    m_stroke = std::make_unique<core::BrushStroke>(*m_heights, strokeSettings(modifiers));
}

void SculptTool::strokeAt(QPointF ground)
{
    if (m_stroke && m_stroke->moveTo(ground.x(), ground.y()))
        showHeights();
}

void SculptTool::showHeights()
{
    m_document.setEditedMatrix(*m_heights);
}

void SculptTool::endStroke()
{
    if (!m_stroke)
        return;
    core::StrokeRecord record = m_stroke->finish();
    // Cleared before the signals, so that slots may call undo, redo or restore, which refuse while
    // m_stroke is set.
    m_stroke.reset();
    // A click that changed no cell adds no undo step and emits nothing.
    if (record.changes.empty())
        return;
    m_history.push(std::move(record));
    emit historyChanged();
    emit strokeFinished();
}

bool SculptTool::strokeThrough(const std::vector<QPointF> &points, Qt::KeyboardModifiers modifiers)
{
    beginStroke(modifiers);
    bool changed = false;
    // moveTo stands left of the ||, so it runs for every point even after a change was seen. The
    // document is updated once after the loop, not at each point as in a drag.
    for (const QPointF &point : points)
        changed = (m_stroke && m_stroke->moveTo(point.x(), point.y())) || changed;
    if (changed)
        showHeights();
    endStroke();
    return changed;
}

// Builds a record by hand from the cells that differ, each with its index, the height shown now
// and the restored one. Applying it to a copy of the shown heights gives the restored ones, and
// undo leads back. Equal heights leave no step.
void SculptTool::restore(const core::HeightMatrix &heights)
{
    if (m_stroke || !m_document.hasMatrix())
        return;
    core::StrokeRecord record;
    const core::HeightMatrix &shown = m_document.matrix();
    for (std::size_t i = 0; i < shown.Cells.size(); ++i)
        if (shown.Cells[i] != heights.Cells[i])
            record.changes.push_back({static_cast<std::uint16_t>(i), shown.Cells[i], heights.Cells[i]});
    if (record.changes.empty())
        return;
    *m_heights = shown;
    core::RedoStroke(*m_heights, record);
    // Marked as recovered because no tool was set in this record; undoName and redoName then say
    // so instead of naming a tool.
    m_history.push(std::move(record), true);
    showHeights();
    emit historyChanged();
}

QString SculptTool::undoName() const
{
    if (!m_history.canUndo())
        return {};
    return m_history.undoRecovered() ? tr("recovered strokes") : toolName(m_history.undoTool());
}

QString SculptTool::redoName() const
{
    if (!m_history.canRedo())
        return {};
    return m_history.redoRecovered() ? tr("recovered strokes") : toolName(m_history.redoTool());
}

bool SculptTool::undo()
{
    if (m_stroke || !m_history.canUndo())
        return false;
    *m_heights = m_document.matrix();
    // Works on a fresh copy of the document's heights, as m_heights may be left over from an
    // earlier stroke.
    m_history.undo(*m_heights);
    showHeights();
    emit historyChanged();
    return true;
}

bool SculptTool::redo()
{
    if (m_stroke || !m_history.canRedo())
        return false;
    *m_heights = m_document.matrix();
    m_history.redo(*m_heights);
    showHeights();
    emit historyChanged();
    return true;
}

void SculptTool::press(HeightView &view, QPoint pos, Qt::KeyboardModifiers modifiers)
{
    // The stroke begins even if the press misses the terrain, so a drag that comes onto it later
    // draws.
    beginStroke(modifiers);
    if (const auto ground = view.groundAt(pos))
        strokeAt(*ground);
}

void SculptTool::drag(HeightView &view, QPoint pos)
{
    // Off the terrain the stroke waits; it goes on where the mouse comes back onto it.
    if (const auto ground = view.groundAt(pos))
        strokeAt(*ground);
}

void SculptTool::release(HeightView &)
{
    endStroke();
}

bool SculptTool::ctrlWheel(HeightView &, int angleDelta)
{
    if (!m_sculpting || angleDelta == 0)
        return false;
    // Only the sign counts: a delta of 240 is one step, just as 120 is.
    growRadius(angleDelta > 0 ? 1 : -1);
    return true;
}

void SculptTool::paintOver(HeightView &view, QPainter &painter)
{
    if (!m_sculpting || !view.mouseInside())
        return;
    const auto ground = view.groundAt(view.mousePosition());
    if (!ground)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    const double radius = m_settings.radius;
    // In 3D the circle lies on the surface, and where a nearer slope covers it, it is not drawn.
    QPainterPath circle;
    bool drawing = false;
    // Runs to CirclePoints inclusive, so the last point falls on the first and closes the ring. It
    // is not closed as a path, since hidden parts may split it into several arcs.
    for (int k = 0; k <= CirclePoints; ++k) {
        const double angle = 2.0 * std::numbers::pi * k / CirclePoints;
        bool hidden = false;
        const QPointF at =
            view.pictureOf(*ground + QPointF(radius * std::cos(angle), radius * std::sin(angle)), &hidden);
        if (hidden) {
            // The next visible point then starts a new arc with moveTo, instead of a line across
            // the hidden part.
            drawing = false;
        } else if (!drawing) {
            circle.moveTo(at);
            drawing = true;
        } else {
            circle.lineTo(at);
        }
    }
    // Dark under light, so it reads on snow as well as on grass.
    painter.setPen(QPen(QColor(0, 0, 0, 150), 3.0));
    painter.drawPath(circle);
    // Half as wide as the dark pen, so 0.75 of dark shows on either side of the light line.
    painter.setPen(QPen(QColor(255, 255, 255, 230), 1.5));
    painter.drawPath(circle);
    const QPointF centre = view.pictureOf(*ground);
    // Drawn with the light pen still set and no brush: a small ring at the point under the mouse.
    painter.drawEllipse(centre, 2.0, 2.0);
    painter.restore();
}

} // namespace viewer
