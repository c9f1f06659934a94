// The widget that draws a height matrix, as a shaded relief or as a 3D view to turn, zoom and pan.
#pragma once

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "core/HeightMatrix.h"
#include "render/TerrainView.h"

namespace viewer {

class HeightView;

// What a tool that works on the heights under the mouse (sculpting) plugs into the view: the view
// hands it the left button (and Ctrl + wheel) while it takes them, and lets it draw over the
// picture. Positions are the widget's own.
class HeightViewTool {
public:
    virtual ~HeightViewTool() = default;
    // Whether the tool takes the left button now; the 3D view then orbits with the middle button
    // and with Alt + left, and pans with the right.
    virtual bool takesLeftButton() const = 0;
    virtual void press(HeightView &view, QPoint pos, Qt::KeyboardModifiers modifiers) = 0;
    virtual void drag(HeightView &view, QPoint pos) = 0;
    virtual void release(HeightView &view) = 0;
    // Ctrl + wheel by angleDelta (eighths of a degree); returns whether it was taken.
    virtual bool ctrlWheel(HeightView &view, int angleDelta) = 0;
    // Draws over the picture shown, in widget coordinates.
    virtual void paintOver(HeightView &view, QPainter &painter) = 0;
};

class HeightView final : public QWidget {
    Q_OBJECT

public:
    // The shaded relief seen from above, or the 3D view (the menu's "3D view").
    enum class Mode { Relief, ThreeD };

    // Steps of the keyboard: arrows turn, Shift+arrows pan, + and - zoom.
    static constexpr double AzimuthStep = 15.0;
    static constexpr double ElevationStep = 5.0;
    static constexpr double ZoomStep = 1.25;
    static constexpr int PanStep = 40; // pixels

    explicit HeightView(QWidget *parent = nullptr);
    ~HeightView() override;

    void setMatrix(const core::HeightMatrix &matrix);
    // Shows no matrix, only a hint how to open one.
    void clearMatrix();
    const core::HeightMatrix &matrix() const noexcept { return *m_matrix; }
    bool hasMatrix() const noexcept { return m_hasMatrix; }

    void setMode(Mode mode);
    Mode mode() const noexcept { return m_mode; }

    // Heights of the 3D view times this over their true scale, clamped to 0.1..50.
    void setExaggeration(double exaggeration);
    double exaggeration() const noexcept { return m_look.exaggeration; }
    // Where the light comes from, in both views.
    void setLight(const render::TerrainLight &light);
    render::TerrainLight light() const noexcept { return m_look.light; }
    void setWireframe(bool on);
    bool wireframe() const noexcept { return m_look.wireframe; }

    // Cells to mark in the relief, e.g. those of a map whose colour the gradient lacks: cell
    // (x, y) at 71 * y + x; empty, or any other length, marks none.
    void setMarkedCells(std::vector<bool> cells);
    const std::vector<bool> &markedCells() const noexcept { return m_marked; }
    // Whether the marks are drawn: crossed squares in the relief, a tint of the cells' surface
    // where it shows in the 3D view.
    void setMarksShown(bool on);
    bool marksShown() const noexcept { return m_marksShown; }

    // Where the 3D view looks from; setting it normalizes it.
    void setCamera(const render::TerrainCamera &camera);
    render::TerrainCamera camera() const noexcept { return m_camera; }
    // The view Home returns to, set as the current one too.
    void setHomeCamera(const render::TerrainCamera &camera);
    render::TerrainCamera homeCamera() const noexcept { return m_homeCamera; }
    void resetView();

    // The rectangle that the relief of matrix fills in a picture of the given size (the widget's
    // and its matrix by default): the grid's true shape, Width over the extent's columns and
    // Length over its rows, as large as the picture allows, centred.
    QRect reliefRect() const { return reliefRectIn(size(), *m_matrix); }
    static QRect reliefRectIn(QSize size, const core::HeightMatrix &matrix);
    // The cell under widget position pos in the current mode, or (-1, -1) when there is none;
    // in 3D the cell whose surface is drawn at that pixel.
    QPoint cellAt(QPoint pos);
    // The point of the ground under widget position pos, in cell units (cell (x, y)'s centre at
    // (x, y)), by the same rule as cellAt: the point always lies within half a cell of the cell
    // cellAt names (in 3D, where the view ray meets the level of that cell's drawn height).
    // std::nullopt where cellAt finds none.
    std::optional<QPointF> groundAt(QPoint pos);
    // Where ground point (x, y) shows in the widget: in 3D at the surface's drawn height there.
    // hidden, when given, tells whether a nearer surface covers that point in the 3D view.
    QPointF pictureOf(QPointF ground, bool *hidden = nullptr);
    // The latest mouse position over the view, and whether the mouse is over it.
    QPoint mousePosition() const noexcept { return m_mousePosition; }
    bool mouseInside() const noexcept { return m_mouseInside; }
    // The tool that takes the left button while it wants it (nullptr: none); it must outlive the
    // view or be unset first.
    void setTool(HeightViewTool *tool);

    // Returns the current mode and view drawn into a picture of the given size, as the widget
    // shows it at rest at that size (the 3D view with smooth edges). Throws std::bad_alloc when
    // the memory for it runs out.
    QImage renderImage(QSize size) const;
    // Whether the last paint ran out of memory for the 3D view and showed a message instead.
    bool drawFailed() const noexcept { return m_drawFailed; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The cell under the mouse changed; (-1, -1) when the mouse is over no cell.
    void cellHovered(int x, int y);
    // The 3D view was turned, zoomed, panned or reset.
    void cameraChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void hover(QPoint cell);
    void hoverUnderMouse();
    void viewChanged();
    void frameChanged();
    void drawSmooth();
    QSize framePixels() const;
    // The 3D view drawn at twice the size and scaled down, for smooth edges (at the size itself
    // when twice would pass 8192 pixels a side).
    QImage smoothTerrain(QSize pixels) const;
    const render::TerrainFrame &currentFrame();
    void paintTerrain(QPainter &painter);
    void paintRelief(QPainter &painter, QSize size) const;
    void paintLegend(QPainter &painter, QSize size) const;
    void paintMarks(QPainter &painter, const QRect &relief) const;
    QImage marksOver(const render::TerrainFrame &frame) const;
    void paintHint(QPainter &painter, QSize size) const;

    std::unique_ptr<core::HeightMatrix> m_matrix;
    bool m_hasMatrix = false;
    Mode m_mode = Mode::Relief;
    render::TerrainLook m_look;
    render::TerrainCamera m_camera;
    render::TerrainCamera m_homeCamera;
    // One pixel per cell, drawn scaled without smoothing; made when first drawn (a cache).
    mutable QImage m_relief;
    mutable bool m_reliefCurrent = false; // m_relief shows the current matrix and light
    render::TerrainFrame m_frame;         // the 3D view at the widget's size, its memory reused by each redraw
    bool m_frameCurrent = false;          // m_frame shows the current matrix, look and view
    QImage m_smooth;                      // the same, antialiased, drawn once the view rests
    bool m_smoothCurrent = false;
    bool m_drawFailed = false;
    QTimer m_smoothTimer;
    std::vector<bool> m_marked;
    bool m_marksShown = false;
    QPoint m_hovered{-1, -1};
    Qt::MouseButton m_dragButton = Qt::NoButton;
    bool m_dragOrbits = false; // the drag turns the view (else it pans)
    QPointF m_dragLast;
    HeightViewTool *m_tool = nullptr;
    bool m_toolDrag = false; // the left button is down for the tool
    QPoint m_mousePosition;
    bool m_mouseInside = false;
};

} // namespace viewer
