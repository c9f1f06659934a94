// Drawing the matrix and telling which cell lies under the mouse.
#include "viewer/HeightView.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "platform/HeightImages.h"

namespace viewer {

namespace {

const QColor Background(0x2b, 0x2f, 0x36);

} // namespace

HeightView::HeightView(QWidget *parent)
    : QWidget(parent), m_matrix(std::make_unique<core::HeightMatrix>())
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

HeightView::~HeightView() = default;

void HeightView::setMatrix(const core::HeightMatrix &matrix)
{
    *m_matrix = matrix;
    m_hasMatrix = true;
    m_relief = platform::ReliefImage(*m_matrix);
    m_isometric = QImage();
    update();
    // The same spot may now hold another height, or another cell in 3D.
    if (underMouse())
        hover(cellAt(mapFromGlobal(QCursor::pos())));
}

void HeightView::clearMatrix()
{
    *m_matrix = core::HeightMatrix();
    m_hasMatrix = false;
    m_isometric = QImage();
    update();
    hover({-1, -1});
}

void HeightView::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    update();
    hover({-1, -1});
}

void HeightView::setVerticalScale(double scale)
{
    scale = std::max(scale, 0.0);
    if (scale == m_verticalScale)
        return;
    m_verticalScale = scale;
    m_isometric = QImage();
    if (m_mode == Mode::Isometric)
        update();
}

QRect HeightView::reliefRect() const
{
    const int side = std::min(width(), height());
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

QPoint HeightView::cellAt(QPoint pos) const
{
    if (!m_hasMatrix)
        return {-1, -1};
    if (m_mode == Mode::Isometric)
        return platform::IsometricCellAt(*m_matrix, size(), m_verticalScale, QPointF(pos) + QPointF(0.5, 0.5));
    const QRect square = reliefRect();
    if (square.isEmpty() || !square.contains(pos))
        return {-1, -1};
    const int x = (pos.x() - square.left()) * core::MatrixSide / square.width();
    const int y = (pos.y() - square.top()) * core::MatrixSide / square.height();
    return {std::clamp(x, 0, core::MatrixSide - 1), std::clamp(y, 0, core::MatrixSide - 1)};
}

QSize HeightView::sizeHint() const
{
    return {640, 640};
}

QSize HeightView::minimumSizeHint() const
{
    return {core::MatrixSide * 2, core::MatrixSide * 2};
}

void HeightView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_hasMatrix) {
        painter.fillRect(rect(), Background);
        painter.setPen(QColor(200, 204, 210));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         tr("No matrix to show.\nOpen a .mtx file with File > Open, or drop one here."));
        return;
    }
    if (m_mode == Mode::Isometric) {
        if (m_isometric.size() != size())
            m_isometric = platform::IsometricImage(*m_matrix, size(), m_verticalScale, Background);
        painter.drawImage(0, 0, m_isometric);
        return;
    }
    painter.fillRect(rect(), Background);
    const QRect square = reliefRect();
    // No smoothing: every cell stays a crisp square.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(square, m_relief);
    // Outline where the extent ends, so leftovers are told apart at a glance.
    const int lastX = std::clamp(m_matrix->LastColumn, 0, core::MatrixSide - 1);
    const int lastY = std::clamp(m_matrix->LastRow, 0, core::MatrixSide - 1);
    if (lastX < core::MatrixSide - 1 || lastY < core::MatrixSide - 1) {
        const double cell = square.width() / double(core::MatrixSide);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QColor(255, 255, 255, 150), 1.5, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(square.left(), square.top(), (lastX + 1) * cell, (lastY + 1) * cell));
    }
}

void HeightView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_isometric = QImage();
}

void HeightView::mouseMoveEvent(QMouseEvent *event)
{
    hover(cellAt(event->position().toPoint()));
}

void HeightView::leaveEvent(QEvent *)
{
    hover({-1, -1});
}

void HeightView::hover(QPoint cell)
{
    if (cell == m_hovered)
        return;
    m_hovered = cell;
    emit cellHovered(cell.x(), cell.y());
}

} // namespace viewer
