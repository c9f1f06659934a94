// Fuzzes the pictures of a matrix: relative heights, the shaded relief, the 3D renderer and the viewer's view.
#include <QApplication>
#include <QImage>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <string>
#include <vector>

#include "core/HeightMatrix.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MatrixInput.h"
#include "render/Relief.h"
#include "render/TerrainView.h"
#include "viewer/HeightView.h"

namespace {

using fuzz::Fail;

// Created once and never destroyed: Qt cannot be torn down from an exit handler.
QApplication *application = nullptr;

// The relative heights lie in 0..1, and the relief has one square of pixels a cell.
void checkRelief(const core::HeightMatrix &matrix)
{
    const auto relative = render::RelativeHeights(matrix);
    for (const float t : relative)
        if (!(t >= 0.0f && t <= 1.0f))
            Fail("a relative height lies outside 0..1", std::to_string(t));
    const int cellPixels = 1 + (matrix.Width & 1);
    const QImage relief = render::ReliefImage(matrix, cellPixels);
    if (relief.size() != QSize(cellPixels * core::MatrixSide, cellPixels * core::MatrixSide))
        Fail("the relief has the wrong size", std::to_string(cellPixels));
}

// A 3D frame has the size asked for and records only cells of the grid, walls or background.
// The renderer draws every cell of the grid whatever the frame's size, so the frame is small; the
// zoom (1 to 60 times) brings the grid lines of the wireframe into view and moves most cells out
// of it, where the renderer passes them by.
void checkFrame(const core::HeightMatrix &matrix)
{
    const QSize size(16, 12);
    render::TerrainLook look;
    look.exaggeration = 0.1 + (matrix.Width & 0x3F);
    look.wireframe = (matrix.Length & 1) != 0;
    render::TerrainCamera camera;
    camera.azimuth = matrix.LastColumn;
    camera.elevation = matrix.LastRow;
    camera.zoom = double(1 << (matrix.Width >> 6 & 7));
    const render::TerrainFrame frame = render::RenderTerrain(matrix, look, camera, size);
    if (frame.image.size() != size || frame.cells.size() != static_cast<std::size_t>(size.width() * size.height()))
        Fail("the 3D view has the wrong size", "");
    for (const std::int16_t cell : frame.cells)
        if (cell < render::TerrainFrame::Wall || cell >= core::CellCount)
            Fail("the 3D view records a cell outside the grid", std::to_string(cell));
}

// The viewer's view in either mode: it draws, and every point maps to a grid cell or to none. A
// small view, as for the frame above, and the same zooms.
void checkView(const core::HeightMatrix &matrix, viewer::HeightView::Mode mode)
{
    static viewer::HeightView *view = [] {
        auto *made = new viewer::HeightView;
        made->resize(16, 12);
        return made;
    }();
    view->setMatrix(matrix);
    QImage target(view->size(), QImage::Format_ARGB32);
    view->setMode(mode);
    render::TerrainCamera camera = view->homeCamera();
    camera.zoom = double(1 << (matrix.Width >> 6 & 7));
    view->setCamera(camera);
    view->render(&target);
    // Points inside the view and just below it.
    const QPoint cell = view->cellAt(QPoint(matrix.Width & 0x0F, matrix.Length & 0x0F));
    if (cell != QPoint(-1, -1) && (cell.x() < 0 || cell.x() > 70 || cell.y() < 0 || cell.y() > 70))
        Fail("the view gives a cell outside the grid", "");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    application = new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes = fuzz::WholeMatrixBytes({data, size});
    const core::HeightMatrix matrix = core::DecodeMatrix(bytes);
    // One picture an input, picked by its first byte: each walks every cell of the grid.
    switch (bytes[0] & 3) {
    case 0:
        checkRelief(matrix);
        break;
    case 1:
        checkFrame(matrix);
        break;
    default:
        checkView(matrix, (bytes[0] & 3) == 3 ? viewer::HeightView::Mode::ThreeD : viewer::HeightView::Mode::Relief);
        break;
    }
    return 0;
}
