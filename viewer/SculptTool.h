// Sculpting in the viewer: the brush's settings, strokes drawn with the left button in either
// view, the brush circle under the mouse, and the undo stack of the strokes.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

#include "core/Brush.h"
#include "core/HeightMatrix.h"
#include "viewer/HeightView.h"
#include "viewer/SculptHistory.h"

namespace viewer {

class MatrixDocument;

class SculptTool final : public QObject, public HeightViewTool {
    Q_OBJECT

public:
    // Sculpts the heights of document, shown in view; both must outlive the tool.
    SculptTool(MatrixDocument &document, HeightView &view, QObject *parent = nullptr);
    ~SculptTool() override;

    // Whether the left button sculpts (the B key); off, every button does what it does without.
    void setSculpting(bool on);
    bool sculpting() const noexcept { return m_sculpting; }

    void setTool(core::BrushTool tool);
    core::BrushTool tool() const noexcept { return m_settings.tool; }
    // Radius in cells, clamped to 0.5..35.
    void setRadius(double radius);
    double radius() const noexcept { return m_settings.radius; }
    // [ and ] and Ctrl + wheel: the radius a step larger or smaller (a quarter of it, at least 0.5).
    void growRadius(int steps);
    // The height a dab of Raise, Lower or Noise adds at its centre; at least 0.
    void setHeightStrength(double height);
    double heightStrength() const noexcept { return m_heightStrength; }
    // The share 0..100 % of the way to the target a dab of Smooth, Flatten or Set height moves.
    void setShareStrength(double percent);
    double shareStrength() const noexcept { return m_sharePercent; }
    void setFalloff(core::BrushFalloff falloff);
    core::BrushFalloff falloff() const noexcept { return m_settings.falloff; }
    void setFlattenForm(core::FlattenForm form);
    core::FlattenForm flattenForm() const noexcept { return m_settings.flatten; }
    void setTargetHeight(std::int32_t height);
    std::int32_t targetHeight() const noexcept { return m_settings.target; }

    // A matrix came from disk (a file opened or followed): the strokes so far are forgotten and,
    // for another file than before, the height strength goes back to its default for it (2 % of
    // its span).
    void matrixLoaded();

    // Draws a stroke through the given ground points (cell units) with the tool as set, as a
    // drag does: for the benchmark and the tests. Returns whether any cell changed.
    bool strokeThrough(const std::vector<QPointF> &points, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Shows heights brought back from an earlier run's copy as one step of the undo stack, whose
    // undo gives back the heights shown now. Throws std::bad_alloc.
    void restore(const core::HeightMatrix &heights);
    // "Raise", "Smooth" ... of the stroke Undo (Redo) takes back (does again); empty when none.
    QString undoName() const;
    QString redoName() const;

    SculptHistory &history() noexcept { return m_history; }
    bool undo();
    bool redo();
    // Whether there are strokes since the heights were last opened or saved.
    bool modified() const noexcept { return m_history.modified(); }

    // The name of a tool as menus say it ("Raise", "Flatten" ...).
    static QString toolName(core::BrushTool tool);

    // HeightViewTool
    bool takesLeftButton() const override { return m_sculpting; }
    void press(HeightView &view, QPoint pos, Qt::KeyboardModifiers modifiers) override;
    void drag(HeightView &view, QPoint pos) override;
    void release(HeightView &view) override;
    bool ctrlWheel(HeightView &view, int angleDelta) override;
    void paintOver(HeightView &view, QPainter &painter) override;

signals:
    void sculptingChanged(bool on);
    // A setting of the brush changed (tool, radius, strength, falloff, form, target).
    void settingsChanged();
    // A stroke ended, or one was undone or redone: the heights and the undo stack changed.
    void historyChanged();
    // A stroke ended (not undo or redo): the moment to keep a copy against a crash.
    void strokeFinished();

private:
    core::BrushSettings strokeSettings(Qt::KeyboardModifiers modifiers) const;
    void beginStroke(Qt::KeyboardModifiers modifiers);
    void strokeAt(QPointF ground);
    void endStroke();
    void showHeights();

    MatrixDocument &m_document;
    HeightView &m_view;
    QPointer<HeightView> m_viewAlive; // the window may destroy the view first
    bool m_sculpting = false;
    core::BrushSettings m_settings;
    double m_heightStrength = 1.0;
    QString m_strengthFor; // the file the height strength was last set for
    double m_sharePercent = 50.0;
    std::unique_ptr<core::HeightMatrix> m_heights; // the document's heights while a stroke is drawn
    std::unique_ptr<core::BrushStroke> m_stroke;
    SculptHistory m_history;
};

} // namespace viewer
