// The widget that draws a height matrix, as a shaded relief or as an isometric 3D view.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <memory>

#include "core/HeightMatrix.h"

namespace viewer {

class HeightView final : public QWidget {
    Q_OBJECT

public:
    enum class Mode { Relief, Isometric };

    explicit HeightView(QWidget *parent = nullptr);
    ~HeightView() override;

    void setMatrix(const core::HeightMatrix &matrix);
    // Shows no matrix, only a hint how to open one.
    void clearMatrix();
    const core::HeightMatrix &matrix() const noexcept { return *m_matrix; }
    bool hasMatrix() const noexcept { return m_hasMatrix; }

    void setMode(Mode mode);
    Mode mode() const noexcept { return m_mode; }

    // Multiplies the height of the 3D view; 1 lets the whole range rise by a third of the grid.
    void setVerticalScale(double scale);
    double verticalScale() const noexcept { return m_verticalScale; }

    // The square that the relief fills: as large as the widget allows, centred.
    QRect reliefRect() const;
    // The cell under widget position pos in the current mode, or (-1, -1) when there is none.
    QPoint cellAt(QPoint pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The cell under the mouse changed; (-1, -1) when the mouse is over no cell.
    void cellHovered(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void hover(QPoint cell);

    std::unique_ptr<core::HeightMatrix> m_matrix;
    bool m_hasMatrix = false;
    Mode m_mode = Mode::Relief;
    double m_verticalScale = 1.0;
    QImage m_relief;     // one pixel per cell, drawn scaled without smoothing
    QImage m_isometric;  // drawn at the widget's size; rebuilt when stale
    QPoint m_hovered{-1, -1};
};

} // namespace viewer
