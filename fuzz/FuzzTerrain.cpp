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

using fuzz::fail;

// Created once and never destroyed: Qt cannot be torn down from an exit handler.
QApplication *application = nullptr;

void checkPictures(const core::HeightMatrix &matrix)
{
    const auto relative = render::RelativeHeights(matrix);
    for (const float t : relative)
        if (!(t >= 0.0f && t <= 1.0f))
            fail("a relative height lies outside 0..1", std::to_string(t));
    const QImage relief = render::ReliefImage(matrix, 2);
    if (relief.size() != QSize(2 * core::MatrixSide, 2 * core::MatrixSide))
        fail("the relief has the wrong size", "");
    const QSize size(32, 24);
    render::TerrainLook look;
    look.exaggeration = 0.1 + (matrix.Width & 0x3F);
    look.wireframe = (matrix.Length & 1) != 0;
    render::TerrainCamera camera;
    camera.azimuth = matrix.LastColumn;
    camera.elevation = matrix.LastRow;
    const render::TerrainFrame frame = render::RenderTerrain(matrix, look, camera, size);
    if (frame.image.size() != size || frame.cells.size() != static_cast<std::size_t>(size.width() * size.height()))
        fail("the 3D view has the wrong size", "");
    for (const std::int16_t cell : frame.cells)
        if (cell < render::TerrainFrame::Wall || cell >= core::CellCount)
            fail("the 3D view records a cell outside the grid", std::to_string(cell));
}

// The viewer's view in both modes: it draws, and every point maps to a grid cell or to none.
void checkView(const core::HeightMatrix &matrix)
{
    static viewer::HeightView *view = [] {
        auto *made = new viewer::HeightView;
        made->resize(40, 30);
        return made;
    }();
    view->setMatrix(matrix);
    QImage target(view->size(), QImage::Format_ARGB32);
    const auto mode = (matrix.Length & 2) != 0 ? viewer::HeightView::Mode::ThreeD : viewer::HeightView::Mode::Relief;
    view->setMode(mode);
    view->render(&target);
    const QPoint cell = view->cellAt(QPoint(matrix.Width & 0x3F, matrix.Length & 0x1F));
    if (cell != QPoint(-1, -1) && (cell.x() < 0 || cell.x() > 70 || cell.y() < 0 || cell.y() > 70))
        fail("the view gives a cell outside the grid", "");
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
    const std::vector<std::uint8_t> bytes = fuzz::wholeMatrixBytes({data, size});
    const core::HeightMatrix matrix = core::DecodeMatrix(bytes);
    // The renderer draws every cell of the grid whatever the frame's size: one picture an input.
    if ((bytes[0] & 1) != 0)
        checkPictures(matrix);
    else
        checkView(matrix);
    return 0;
}
