// Drawing the matrix, turning the 3D view with mouse and keys, and telling which cell lies under the mouse.
#include "viewer/HeightView.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <new>

#include "core/MatrixExport.h"
#include "render/BlankImage.h"
#include "render/Relief.h"

namespace viewer {

namespace {

// Degrees a pixel of dragging turns the view.
constexpr double AzimuthPerPixel = 0.4;
// Moving the mouse 100 pixels across and 100 down in one drag hands orbited() 40 degrees of
// azimuth and 30 of elevation.
constexpr double ElevationPerPixel = 0.3;
// Zoom a notch of the wheel (120 eighths of a degree) gives.
constexpr double ZoomPerNotch = 1.2;
// How long the view must rest before its smooth picture is drawn.
constexpr int RestMilliseconds = 150;
// The smooth picture is drawn at twice the size, up to this many pixels a side.
constexpr int LargestSmoothSide = 8192;
// A ground point lies this far from its cell's centre at most, so it always rounds to that cell.
constexpr double HalfCell = 0.499;

} // namespace

// The matrix object is made here once and afterwards assigned into, so *m_matrix can be read even
// with nothing loaded. Whether there is anything to show is told by m_hasMatrix, not by the
// pointer.
HeightView::HeightView(QWidget *parent) : QWidget(parent), m_matrix(std::make_unique<core::HeightMatrix>())
{
    // Without tracking, Qt sends move events only while a button is held, and the cell under a
    // resting hand would not be reported.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the widget before a paint, so each path through paintEvent has to cover
    // the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Starting a running timer begins its interval again, so a stream of camera changes puts the
    // smooth picture off until 150 ms after the last of them.
    m_smoothTimer.setSingleShot(true);
    m_smoothTimer.setInterval(RestMilliseconds);
    connect(&m_smoothTimer, &QTimer::timeout, this, &HeightView::drawSmooth);
}

// Smooths edges by drawing at twice the size and scaling down. Throws std::bad_alloc when memory
// runs out: drawSmooth catches it, renderImage passes it on to its caller.
QImage HeightView::smoothTerrain(QSize pixels) const
{
    // A side of 4096 pixels doubles to exactly 8192 and is still smoothed; with 4097 the picture
    // is drawn once at its own size.
    if (pixels.width() * 2 > LargestSmoothSide || pixels.height() * 2 > LargestSmoothSide)
        return render::RenderTerrain(*m_matrix, m_look, m_camera, pixels).image;
    QImage smooth = render::RenderTerrain(*m_matrix, m_look, m_camera, pixels * 2)
                        .image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // QImage reports a failed allocation by a null image, not by throwing, so it is turned into
    // the exception the callers expect.
    if (smooth.isNull())
        throw std::bad_alloc(); // the scaled copy's memory could not be had
    return smooth;
}

// Marks both 3D pictures stale without drawing anything; the next currentFrame() redraws the sharp
// one, the timer the smooth one. It asks for no repaint, so a caller whose change is visible must
// call update() as well.
void HeightView::frameChanged()
{
    m_frameCurrent = false;
    m_smoothCurrent = false;
    if (m_hasMatrix && m_mode == Mode::ThreeD)
        m_smoothTimer.start();
}

// The 3D picture's size in device pixels, at least 1 x 1 so that a collapsed widget still gives a
// valid image. A view of 641 x 481 at ratio 1.5 gives 962 x 722. Drawing, picking and the checks
// for a stale picture must share this one rounding.
QSize HeightView::framePixels() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize().expandedTo(QSize(1, 1));
}

// Once the view rests: the smooth picture, shown until the next change. Picking keeps reading the sharp frame, which
// shows the same cells.
void HeightView::drawSmooth()
{
    const QSize pixels = framePixels();
    // The timer may have been started before the matrix was cleared, the mode switched or the view
    // hidden, so all of it is checked again here.
    if (!m_hasMatrix || m_mode != Mode::ThreeD || !isVisible())
        return;
    try {
        m_smooth = smoothTerrain(pixels);
    } catch (const std::bad_alloc &) {
        return; // no memory for the smooth picture: the sharp frame stays
    }
    // The ratio makes the painter show the picture at the widget's size. QImage::size() still
    // counts device pixels, which is what paintTerrain compares.
    m_smooth.setDevicePixelRatio(devicePixelRatioF());
    m_smoothCurrent = true;
    update();
}

HeightView::~HeightView() = default;

void HeightView::setMatrix(const core::HeightMatrix &matrix)
{
    *m_matrix = matrix;
    // The flags are set before hoverUnderMouse() below, because that goes through cellAt(), which
    // reads m_hasMatrix and in 3D may draw the new frame.
    m_hasMatrix = true;
    m_reliefCurrent = false;
    frameChanged();
    update();
    // The same spot may now hold another height, or another cell in 3D.
    hoverUnderMouse();
}

void HeightView::clearMatrix()
{
    *m_matrix = core::HeightMatrix();
    // The relief need not be marked stale here: it is not painted without a matrix, and setMatrix
    // marks it when the next one comes.
    m_hasMatrix = false;
    frameChanged();
    update();
    hover({-1, -1});
}

void HeightView::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    frameChanged();
    update();
    // hover() swallows a repeated cell, so the hovered cell is reset first. Listeners then hear of
    // the cell in the new mode even if its indices are the same, and with the mouse elsewhere the
    // reset stands.
    hover({-1, -1});
    hoverUnderMouse();
}

void HeightView::setExaggeration(double exaggeration)
{
    // Infinity and NaN are dropped before clamping; a NaN would also never compare equal to the
    // stored value, so the check for no change could not work.
    if (!std::isfinite(exaggeration))
        return;
    exaggeration = render::ClampedExaggeration(exaggeration);
    // Compared after clamping, so going further past a limit already reached causes no redraw.
    if (exaggeration == m_look.exaggeration)
        return;
    m_look.exaggeration = exaggeration;
    frameChanged();
    // The flat relief is made without the exaggeration, so in that mode there is nothing to
    // repaint or pick again; the stale mark is enough for a later switch to 3D.
    if (m_mode == Mode::ThreeD) {
        update();
        hoverUnderMouse();
    }
}

void HeightView::setLight(const render::TerrainLight &light)
{
    if (light == m_look.light)
        return;
    m_look.light = light;
    // Light shades both the relief and the 3D picture, so both are made anew. It moves no ground,
    // which is why the hovered cell is not looked up again.
    m_reliefCurrent = false;
    frameChanged();
    update();
}

void HeightView::setWireframe(bool on)
{
    if (on == m_look.wireframe)
        return;
    m_look.wireframe = on;
    frameChanged();
    if (m_mode == Mode::ThreeD)
        update();
}

void HeightView::setMarkedCells(std::vector<bool> cells)
{
    // The flags are row by row, the cell at (x, y) at MatrixSide * y + x. A list of any other
    // length is taken as no marks, so the drawing code may index a list that is not empty without
    // checking bounds.
    if (cells.size() != static_cast<std::size_t>(core::CellCount))
        cells.clear();
    m_marked = std::move(cells);
    update();
}

void HeightView::setMarksShown(bool on)
{
    m_marksShown = on;
    update();
}

void HeightView::setCamera(const render::TerrainCamera &camera)
{
    // Normalized before comparing, so another way of writing the present camera neither redraws
    // nor emits cameraChanged. Drags, wheel, keys and reset all come through here, which keeps
    // m_camera normalized.
    const render::TerrainCamera normalized = camera.normalized();
    if (normalized == m_camera)
        return;
    m_camera = normalized;
    viewChanged();
}

void HeightView::setHomeCamera(const render::TerrainCamera &camera)
{
    // The new home is also shown at once, not just kept for resetView().
    m_homeCamera = camera.normalized();
    setCamera(m_homeCamera);
}

void HeightView::resetView()
{
    setCamera(m_homeCamera);
}

void HeightView::viewChanged()
{
    frameChanged();
    // Emitted in the flat mode too, where the camera is kept for the next switch to 3D though
    // nothing is repainted.
    emit cameraChanged();
    if (m_mode != Mode::ThreeD)
        return;
    update();
    // Picking needs a finished frame, so doing it here would draw one for each mouse move of a
    // drag. mouseReleaseEvent looks the cell up once the drag ends.
    if (m_dragButton == Qt::NoButton)
        hoverUnderMouse();
}

QRect HeightView::reliefRectIn(QSize size, const core::HeightMatrix &matrix)
{
    return render::ReliefRect(matrix, size);
}

// The sharp frame, drawn on demand and kept until it is stale. The reference is to m_frame itself,
// so the next redraw overwrites what it shows. May throw std::bad_alloc, which paintEvent catches.
const render::TerrainFrame &HeightView::currentFrame()
{
    // In device pixels, so that a high-density screen gets a sharp picture and picking its own
    // pixels; the framing does not depend on the scale.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = framePixels();
    // The size is checked besides the flag because the device pixel ratio can change, as on a move
    // to another screen, without the flag being cleared.
    if (!m_frameCurrent || m_frame.image.size() != pixels) {
        render::RenderTerrain(m_frame, *m_matrix, m_look, m_camera, pixels);
        m_frame.image.setDevicePixelRatio(ratio);
        // Set last, so that after a change a drawing that throws leaves the frame stale and the
        // next call tries again.
        m_frameCurrent = true;
    }
    return m_frame;
}

// Answers (-1, -1) for no cell. In 3D the cell is read from the frame at that pixel, so a stale
// frame is drawn first; in the flat mode it is worked out from the relief's rectangle.
QPoint HeightView::cellAt(QPoint pos)
{
    if (!m_hasMatrix)
        return {-1, -1};
    if (m_mode == Mode::ThreeD) {
        const render::TerrainFrame &frame = currentFrame();
        const qreal ratio = frame.image.devicePixelRatio();
        // Widget positions become device pixels, rounded down: 101 at ratio 1.5 is 151.5 and reads
        // pixel 151.
        return frame.cellAt(
            QPoint(static_cast<int>(std::floor(pos.x() * ratio)), static_cast<int>(std::floor(pos.y() * ratio))));
    }
    const QRect relief = reliefRect();
    if (relief.isEmpty() || !relief.contains(pos))
        return {-1, -1};
    // Multiplying before the integer division keeps the fraction: 320 pixels into a relief 640
    // wide gives MatrixSide / 2, where dividing first would give 0.
    const int x = (pos.x() - relief.left()) * core::MatrixSide / relief.width();
    const int y = (pos.y() - relief.top()) * core::MatrixSide / relief.height();
    return {std::clamp(x, 0, core::MatrixSide - 1), std::clamp(y, 0, core::MatrixSide - 1)};
}

// The point under the mouse in cell coordinates, whole numbers being cell centres, or nothing
// where cellAt finds no cell. It is kept within that cell, so rounding the result gives cellAt's
// answer again.
std::optional<QPointF> HeightView::groundAt(QPoint pos)
{
    const QPoint cell = cellAt(pos);
    if (cell.x() < 0)
        return std::nullopt;
    if (m_mode != Mode::ThreeD) {
        const QRect square = reliefRect();
        const double side = square.width() / double(core::MatrixSide);
        // Centres lie at whole numbers, hence the half taken off: with cells 10 pixels wide, 25
        // pixels from the left edge is 2.5 - 0.5 = 2, the middle of cell 2.
        const QPointF at((pos.x() - square.left()) / side - 0.5, (pos.y() - square.top()) / side - 0.5);
        return QPointF(std::clamp(at.x(), cell.x() - HalfCell, cell.x() + HalfCell),
            std::clamp(at.y(), cell.y() - HalfCell, cell.y() + HalfCell));
    }
    // The ray through the pixel's centre, met with the level of the cell's drawn height: the
    // projection is linear over that level, so two steps across it give the point.
    const qreal ratio = devicePixelRatioF();
    // Built for the frame's device pixels, so the projected points can be set against the pixel
    // that cellAt looked up.
    const render::TerrainProjection projection(*m_matrix, m_look.exaggeration, m_camera, framePixels());
    const double height = projection.drawnHeight(cell.x(), cell.y());
    const QPointF origin = projection.project(cell.x(), cell.y(), height);
    const QPointF across = projection.project(cell.x() + 1, cell.y(), height) - origin;
    const QPointF along = projection.project(cell.x(), cell.y() + 1, height) - origin;
    const QPointF pixel = QPointF(std::floor(pos.x() * ratio) + 0.5, std::floor(pos.y() * ratio) + 0.5) - origin;
    // Solves pixel = a * across + b * along by Cramer's rule. With across (10, 0), along (0, 5)
    // and pixel (3, 1) the determinant is 50, a is 15 / 50 = 0.3 and b is 10 / 50 = 0.2.
    const double determinant = across.x() * along.y() - across.y() * along.x();
    // Seen edge-on, the two steps fall on one line and have no single solution; the cell's centre
    // is the answer then. Written as a negated test so that a NaN takes this way too.
    if (!(std::abs(determinant) > 1e-12))
        return QPointF(cell);
    const double a = (pixel.x() * along.y() - pixel.y() * along.x()) / determinant;
    const double b = (across.x() * pixel.y() - across.y() * pixel.x()) / determinant;
    // The drawn surface may slope while the solution assumes level ground, so it can land outside
    // the cell and is drawn back to its edge.
    return QPointF(cell.x() + std::clamp(a, -HalfCell, HalfCell), cell.y() + std::clamp(b, -HalfCell, HalfCell));
}

// The way back from groundAt: cell coordinates to a widget position. hidden may be null; it
// becomes true only in 3D with a matrix, when nearer ground covers the point.
QPointF HeightView::pictureOf(QPointF ground, bool *hidden)
{
    if (hidden != nullptr)
        *hidden = false;
    if (m_mode != Mode::ThreeD) {
        const QRect square = reliefRect();
        const double side = square.width() / double(core::MatrixSide);
        return {square.left() + (ground.x() + 0.5) * side, square.top() + (ground.y() + 0.5) * side};
    }
    const render::TerrainProjection projection(*m_matrix, m_look.exaggeration, m_camera, framePixels());
    const double gx = std::clamp(ground.x(), 0.0, double(core::MatrixSide - 1));
    const double gy = std::clamp(ground.y(), 0.0, double(core::MatrixSide - 1));
    // The corner stops one short of the last cell so that x0 + 1 exists. On the far edge u is then
    // 1 and the last cell gets the whole weight.
    const int x0 = std::min(static_cast<int>(gx), core::MatrixSide - 2);
    const int y0 = std::min(static_cast<int>(gy), core::MatrixSide - 2);
    const double u = gx - x0, v = gy - y0;
    // The height between four centres, weighted by nearness: at (2.25, 3) u is 0.25 and v is 0,
    // giving 0.75 of cell (2, 3) and 0.25 of cell (3, 3).
    const double height =
        (1 - v) * ((1 - u) * projection.drawnHeight(x0, y0) + u * projection.drawnHeight(x0 + 1, y0)) +
        v * ((1 - u) * projection.drawnHeight(x0, y0 + 1) + u * projection.drawnHeight(x0 + 1, y0 + 1));
    // Projected from the ground as given, not as clamped: a point beyond the border keeps its
    // place and takes the border's height.
    const QPointF pixel = projection.project(ground.x(), ground.y(), height);
    if (hidden != nullptr && m_hasMatrix) {
        // Covered when the frame holds a surface nearer than the point by more than the drawn
        // triangles can differ from the smooth surface there (a cell's size).
        const render::TerrainFrame &frame = currentFrame();
        const int px = static_cast<int>(std::floor(pixel.x())), py = static_cast<int>(std::floor(pixel.y()));
        // Beyond the picture there is no depth to compare with, so such a point is not called
        // hidden.
        if (px >= 0 && py >= 0 && px < frame.image.width() && py < frame.image.height()) {
            // Smaller depths are nearer. The tolerance follows the cell's longer side: for cells
            // of 10 by 20 a surface must be more than 30 nearer to count as covering.
            const render::CellSize cell = render::CellSizeOf(*m_matrix);
            const float drawn =
                frame.depths[static_cast<std::size_t>(py) * static_cast<std::size_t>(frame.image.width()) +
                    static_cast<std::size_t>(px)];
            *hidden =
                drawn < projection.depth(ground.x(), ground.y(), height) - 1.5 * std::max(cell.across, cell.along);
        }
    }
    // From the frame's device pixels back to widget units: 300 at ratio 1.5 is 200.
    return pixel / devicePixelRatioF();
}

void HeightView::setTool(HeightViewTool *tool)
{
    // The view calls the tool through this pointer when painting and on mouse events, so it must
    // stay valid until another tool or nullptr is set. A drag under way is dropped without a call
    // to release().
    m_tool = tool;
    m_toolDrag = false;
    update();
}

// A picture of any size, apart from the widget's own frame, which it neither uses nor replaces.
// The tool's drawing is left out.
QImage HeightView::renderImage(QSize size) const
{
    size = size.expandedTo(QSize(1, 1));
    if (m_hasMatrix && m_mode == Mode::ThreeD) {
        QImage image = smoothTerrain(size);
        if (m_marksShown && !m_marked.empty()) {
            QPainter painter(&image);
            // Drawn once more at the final size, because the smoothed image holds colours alone
            // and the marks need the cell behind each pixel.
            painter.drawImage(0, 0, marksOver(render::RenderTerrain(*m_matrix, m_look, m_camera, size)));
        }
        return image;
    }
    QImage image = render::BlankImage(size, QImage::Format_RGB32);
    QPainter painter(&image);
    if (m_hasMatrix)
        paintRelief(painter, size);
    else
        paintHint(painter, size);
    return image;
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
        paintHint(painter, size());
        return;
    }
    try {
        if (m_mode == Mode::ThreeD)
            paintTerrain(painter);
        else
            paintRelief(painter, size());
        if (m_tool != nullptr)
            m_tool->paintOver(*this, painter);
        // Cleared only after the picture and the tool's drawing are both done, so it tells how the
        // last attempt with a matrix ended.
        m_drawFailed = false;
    } catch (const std::bad_alloc &) {
        // Out of memory for the picture: the window stays, saying so.
        m_drawFailed = true;
        const QRect area(QPoint(0, 0), size());
        painter.fillRect(area, m_look.background);
        painter.setPen(QColor(200, 204, 210));
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
            m_mode == Mode::ThreeD ? tr("Out of memory: the 3D view cannot be drawn.")
                                   : tr("Out of memory: the relief cannot be drawn."));
    }
}

void HeightView::paintTerrain(QPainter &painter)
{
    // A smooth picture of another size, as after a change of pixel ratio, is passed over for the
    // sharp frame.
    if (m_smoothCurrent && m_smooth.size() == framePixels())
        painter.drawImage(QPointF(0, 0), m_smooth);
    else
        painter.drawImage(QPointF(0, 0), currentFrame().image);
    if (m_marksShown && !m_marked.empty()) {
        // Taken from the sharp frame even over the smooth picture, since only the frame knows its
        // pixels' cells; both have the same size, so they line up.
        QImage marks = marksOver(currentFrame());
        marks.setDevicePixelRatio(devicePixelRatioF());
        painter.drawImage(QPointF(0, 0), marks);
    }
}

void HeightView::paintHint(QPainter &painter, QSize size) const
{
    const QRect area(QPoint(0, 0), size);
    painter.fillRect(area, m_look.background);
    painter.setPen(QColor(200, 204, 210));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
        tr("No matrix to show.\nOpen a .mtx file with File > Open, or drop one here."));
}

void HeightView::paintRelief(QPainter &painter, QSize size) const
{
    // Made when first drawn: a view that shows 3D, or a file rewritten many times a second,
    // never pays for a relief nobody sees.
    if (!m_reliefCurrent) {
        // Kept between paints and made anew only after a new matrix or light, not when the size
        // changes: drawImage below scales it.
        m_relief = render::ReliefImage(*m_matrix, 1, m_look.light);
        m_reliefCurrent = true;
    }
    painter.fillRect(QRect(QPoint(0, 0), size), m_look.background);
    const QRect relief = reliefRectIn(size, *m_matrix);
    // No smoothing: every cell stays a crisp rectangle of its ground's shape.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(relief, m_relief);
    // Outline where the extent ends, so leftovers are told apart at a glance.
    const int lastX = std::clamp(m_matrix->LastColumn, 0, core::MatrixSide - 1);
    const int lastY = std::clamp(m_matrix->LastRow, 0, core::MatrixSide - 1);
    // No outline when the extent reaches the last column and row. Otherwise the indices count the
    // last cell in, hence the + 1 below: a last column of 9 outlines 10 cells.
    if (lastX < core::MatrixSide - 1 || lastY < core::MatrixSide - 1) {
        const double cellWidth = relief.width() / double(core::MatrixSide);
        const double cellHeight = relief.height() / double(core::MatrixSide);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QColor(255, 255, 255, 150), 1.5, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(relief.left(), relief.top(), (lastX + 1) * cellWidth, (lastY + 1) * cellHeight));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    paintMarks(painter, relief);
    paintLegend(painter, size);
}

// The marked cells' surface, where the frame shows it, tinted in the marks' colour: nearer
// surfaces cover them as they cover the cells.
QImage HeightView::marksOver(const render::TerrainFrame &frame) const
{
    // Callers check that m_marked is not empty, since it is indexed here by the frame's cell
    // numbers. A negative number stands for no cell and leaves the pixel transparent.
    QImage marks = render::BlankImage(frame.image.size(), QImage::Format_ARGB32_Premultiplied);
    marks.fill(Qt::transparent);
    // The image format wants colours already multiplied by their alpha: red 255 at alpha 170 is
    // stored as 170.
    const QRgb tint = qPremultiply(qRgba(255, 0, 160, 170));
    const int width = marks.width();
    for (int y = 0; y < marks.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(marks.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::int16_t cell =
                frame
                    .cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            if (cell >= 0 && m_marked[static_cast<std::size_t>(cell)])
                line[x] = tint;
        }
    }
    return marks;
}

// Each marked cell crossed and outlined in a colour no relief tint comes near, so it shows on
// any height.
void HeightView::paintMarks(QPainter &painter, const QRect &relief) const
{
    if (!m_marksShown || m_marked.empty())
        return;
    const double cellWidth = relief.width() / double(core::MatrixSide);
    const double cellHeight = relief.height() / double(core::MatrixSide);
    const double cell = std::min(cellWidth, cellHeight);
    // Inset and pen grow with the cell but stay at least a pixel: a cell of 20 pixels gets an
    // inset of 3 and a pen of about 3.3, one of 4 pixels gets 1 and 1.
    const double inset = std::max(1.0, cell * 0.15);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(255, 0, 160), std::max(1.0, cell / 6.0)));
    painter.setBrush(Qt::NoBrush);
    for (int y = 0; y < core::MatrixSide; ++y) {
        for (int x = 0; x < core::MatrixSide; ++x) {
            if (!m_marked[static_cast<std::size_t>(core::MatrixSide * y + x)])
                continue;
            const QRectF box(relief.left() + x * cellWidth + inset, relief.top() + y * cellHeight + inset,
                cellWidth - 2 * inset, cellHeight - 2 * inset);
            painter.drawRect(box);
            painter.drawLine(box.topLeft(), box.bottomRight());
            painter.drawLine(box.topRight(), box.bottomLeft());
        }
    }
    painter.restore();
}

// The ramp from the extent's lowest (bottom) to its highest height (top), in the bottom-right
// corner on a dark backdrop, so it reads over the relief as well as beside it.
void HeightView::paintLegend(QPainter &painter, QSize size) const
{
    if (size.width() < 160 || size.height() < 120)
        return; // too small a picture for it
    const core::HeightStatistics stats = core::StatisticsOf(*m_matrix, core::ExportArea::Extent);
    const QFontMetrics metrics = painter.fontMetrics();
    const QString high = QString::number(stats.highest);
    const QString low = QString::number(stats.lowest);
    const int textWidth = std::max(metrics.horizontalAdvance(high), metrics.horizontalAdvance(low));
    const int barWidth = 12;
    // A third of the picture within limits: 300 pixels high gives a bar of 100, 600 gives 160.
    const int barHeight = std::clamp(size.height() / 3, 40, 160);
    const int margin = 8;
    // Three margins lie inside the width, left of the text, between text and bar, and right of the
    // bar; the fourth in the offset is the gap to the picture's edge. Text 30 wide makes a
    // backdrop of 66, 8 pixels from the edge.
    const QRect backdrop(size.width() - (textWidth + barWidth + 4 * margin),
        size.height() - (barHeight + 2 * margin + metrics.height()), textWidth + barWidth + 3 * margin,
        barHeight + metrics.height() + margin);
    if (backdrop.left() < 0 || backdrop.top() < 0)
        return; // too small a picture for it
    painter.fillRect(backdrop, QColor(0, 0, 0, 150));
    // QRect::right() is the last pixel inside, one less than left plus width, hence the + 1.
    const QRect bar(backdrop.right() - margin - barWidth + 1, backdrop.top() + metrics.height() / 2 + margin / 2,
        barWidth, barHeight);
    for (int row = 0; row < bar.height(); ++row) {
        // The top row gets 1, the highest height's colour, and the bottom row 0. A bar of one row
        // would divide by zero and takes 1.
        const double t = bar.height() > 1 ? 1.0 - row / double(bar.height() - 1) : 1.0;
        painter.fillRect(QRect(bar.left(), bar.top() + row, bar.width(), 1), QColor(render::ReliefRampColour(t)));
    }
    painter.setPen(QColor(230, 232, 236));
    // Half a text line taller than the bar at either end, so each number is centred on the end of
    // the ramp it names.
    const QRect labels(
        backdrop.left() + margin, bar.top() - metrics.height() / 2, textWidth, bar.height() + metrics.height());
    painter.drawText(labels, Qt::AlignRight | Qt::AlignTop, high);
    painter.drawText(labels, Qt::AlignRight | Qt::AlignBottom, low);
}

void HeightView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Qt repaints after a resize by itself, so no update() is needed here.
    frameChanged();
}

void HeightView::mousePressEvent(QMouseEvent *event)
{
    // While a tool takes the left button, Alt + left still turns the view, as the middle button does.
    const bool toolTakes = m_tool != nullptr && m_tool->takesLeftButton() && m_hasMatrix;
    const bool alt = event->modifiers().testFlag(Qt::AltModifier);
    if (toolTakes && event->button() == Qt::LeftButton && !alt && m_dragButton == Qt::NoButton && !m_toolDrag) {
        // Set before press(), so that a tool which calls setTool() from there ends the drag for
        // good instead of having it switched on again afterwards.
        m_toolDrag = true;
        m_tool->press(*this, event->position().toPoint(), event->modifiers());
        event->accept();
        return;
    }
    // One drag at a time: a second button pressed during a drag goes to the base class and does
    // not take the drag over.
    if (m_mode != Mode::ThreeD || m_dragButton != Qt::NoButton || m_toolDrag) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton ||
        event->button() == Qt::MiddleButton) {
        m_dragButton = event->button();
        // Without a tool, left turns while right and middle pan. With one, middle turns, as does
        // left, which gets this far only with Alt, and right alone pans.
        m_dragOrbits = toolTakes ? event->button() == Qt::MiddleButton || event->button() == Qt::LeftButton
                                 : event->button() == Qt::LeftButton;
        m_dragLast = event->position();
        event->accept();
    }
}

void HeightView::mouseMoveEvent(QMouseEvent *event)
{
    m_mousePosition = event->position().toPoint();
    m_mouseInside = true;
    if (m_toolDrag) {
        m_tool->drag(*this, m_mousePosition);
        hover(cellAt(m_mousePosition));
        update();
        return;
    }
    if (m_dragButton == Qt::NoButton) {
        hover(cellAt(event->position().toPoint()));
        if (m_tool != nullptr && m_tool->takesLeftButton())
            update(); // the brush follows the mouse
        return;
    }
    const QPointF delta = event->position() - m_dragLast;
    // Each move is measured from the one before, since the camera already holds the earlier steps.
    m_dragLast = event->position();
    if (m_dragOrbits) {
        setCamera(m_camera.orbited(delta.x() * AzimuthPerPixel, delta.y() * ElevationPerPixel));
    } else {
        // Built for the widget's size, not framePixels(), because the mouse's movement is in
        // widget units.
        const render::TerrainProjection projection(*m_matrix, m_look.exaggeration, m_camera, size());
        setCamera(render::PannedCamera(m_camera, projection, delta));
    }
}

void HeightView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_toolDrag && event->button() == Qt::LeftButton) {
        // Cleared before release(), so the tool finds the drag already over if it calls back into
        // the view.
        m_toolDrag = false;
        m_tool->release(*this);
        hover(cellAt(event->position().toPoint()));
        return;
    }
    // Only the button that began the drag ends it; releasing another one leaves the view turning
    // or panning.
    if (event->button() != m_dragButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragButton = Qt::NoButton;
    hover(cellAt(event->position().toPoint()));
}

void HeightView::wheelEvent(QWheelEvent *event)
{
    // The tool is asked first, in both modes. If it returns false, Ctrl and the wheel zoom the 3D
    // view like the wheel alone.
    if (m_tool != nullptr && event->modifiers().testFlag(Qt::ControlModifier) &&
        m_tool->ctrlWheel(*this, event->angleDelta().y())) {
        event->accept();
        update();
        return;
    }
    if (m_mode != Mode::ThreeD || event->angleDelta().y() == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    // A power, so that turns add up and opposite ones cancel: 120 gives 1.2, 240 gives 1.44, -120
    // gives 1 / 1.2, and the small steps of a touchpad give fractions of a notch.
    const double factor = std::pow(ZoomPerNotch, event->angleDelta().y() / 120.0);
    const render::TerrainProjection projection(*m_matrix, m_look.exaggeration, m_camera, size());
    setCamera(render::ZoomedCamera(m_camera, projection, size(), factor, event->position()));
    event->accept();
}

void HeightView::keyPressEvent(QKeyEvent *event)
{
    if (m_mode != Mode::ThreeD) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool pan = event->modifiers().testFlag(Qt::ShiftModifier);
    const render::TerrainProjection projection(*m_matrix, m_look.exaggeration, m_camera, size());
    const QPointF centre(width() / 2.0, height() / 2.0);
    switch (event->key()) {
    case Qt::Key_Left:
        setCamera(
            pan ? render::PannedCamera(m_camera, projection, QPointF(-PanStep, 0)) : m_camera.orbited(-AzimuthStep, 0));
        break;
    case Qt::Key_Right:
        setCamera(
            pan ? render::PannedCamera(m_camera, projection, QPointF(PanStep, 0)) : m_camera.orbited(AzimuthStep, 0));
        break;
    case Qt::Key_Up:
        setCamera(pan ? render::PannedCamera(m_camera, projection, QPointF(0, -PanStep))
                      : m_camera.orbited(0, ElevationStep));
        break;
    case Qt::Key_Down:
        setCamera(pan ? render::PannedCamera(m_camera, projection, QPointF(0, PanStep))
                      : m_camera.orbited(0, -ElevationStep));
        break;
    case Qt::Key_Plus:
    // Plus and equals share a key on many keyboards, so zooming in works there without Shift.
    case Qt::Key_Equal:
        setCamera(render::ZoomedCamera(m_camera, projection, size(), ZoomStep, centre));
        break;
    case Qt::Key_Minus:
        setCamera(render::ZoomedCamera(m_camera, projection, size(), 1.0 / ZoomStep, centre));
        break;
    case Qt::Key_Home:
        resetView();
        break;
    default:
        QWidget::keyPressEvent(event);
        // Returns before accept(), so the base class decides about keys not used here and they can
        // reach the parent widget.
        return;
    }
    event->accept();
}

void HeightView::enterEvent(QEnterEvent *event)
{
    // The mouse may come back without moving (a bar over the view hidden): the brush shows at once.
    m_mousePosition = event->position().toPoint();
    m_mouseInside = true;
    if (m_tool != nullptr)
        update();
}

void HeightView::leaveEvent(QEvent *)
{
    m_mouseInside = false;
    if (m_tool != nullptr)
        update();
    hover({-1, -1});
}

void HeightView::hoverUnderMouse()
{
    // For changes that come without a mouse event: the cursor's position is asked for, and nothing
    // is reported while it is outside the view.
    if (underMouse())
        hover(cellAt(mapFromGlobal(QCursor::pos())));
}

void HeightView::hover(QPoint cell)
{
    if (cell == m_hovered)
        return;
    // Stored before the signal, so a slot that leads back here with the same cell does not emit it
    // again. Leaving the view or finding no cell is reported as (-1, -1).
    m_hovered = cell;
    emit cellHovered(cell.x(), cell.y());
}

} // namespace viewer
