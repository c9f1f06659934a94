// The map surface: paints the map image and answers colour-at from it.
#include "platform/widgets/MapSurface.h"

#include <QPainter>

#include "core/HeightMatrix.h"

namespace platform {

MapSurface::MapSurface(QWidget *parent) : QWidget(parent)
{
    setFixedSize(core::MatrixSide, core::MatrixSide);
    // The surface paints every one of its pixels itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // It takes the keyboard focus first when the window opens, so no text box shows a caret.
    setFocusPolicy(Qt::StrongFocus);
}

void MapSurface::load(const QString &path)
{
    m_image.load(path);
    update();
}

std::int32_t MapSurface::colourAt(int x, int y) const
{
    return m_image.colourAt(x, y);
}

void MapSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_image.image());
}

} // namespace platform
