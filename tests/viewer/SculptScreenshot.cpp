// Draws the viewer window with a stroke dragged across a matrix in 3D and the brush circle on the
// terrain into a PNG: viewer_sculpt_screenshot MATRIX OUT.png. The mouse is driven through the
// window's own view, as a user's would be.
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "platform/ExportFiles.h"
#include "viewer/HeightView.h"
#include "viewer/SculptRecovery.h"
#include "viewer/SculptTool.h"
#include "viewer/ViewerWindow.h"

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: viewer_sculpt_screenshot MATRIX OUT.png\n");
        return 2;
    }
    // The copy of the unsaved strokes goes into a data folder of this run's own, never the user's.
    const QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    viewer::ViewerWindow window;
    window.resize(1000, 780);
    window.openFile(arguments[1]);
    window.setThreeDView(true);
    window.setExaggeration(4);
    render::TerrainCamera camera;
    camera.azimuth = 200;
    camera.elevation = 40;
    window.view().setHomeCamera(camera);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    viewer::HeightView &view = window.view();
    viewer::SculptTool &sculpt = window.sculpt();
    sculpt.setSculpting(true);
    sculpt.setRadius(4);
    sculpt.setHeightStrength(12);
    // A ridge dragged across the hill's flank, in small moves as a mouse makes them.
    const auto pixel = [&view](double x, double y) { return view.pictureOf(QPointF(x, y)).toPoint(); };
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, pixel(14, 50));
    for (int k = 1; k <= 60; ++k)
        QTest::mouseMove(&view, pixel(14 + k * 0.7, 50 - k * 0.45));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, pixel(56, 23));
    sculpt.setRadius(7);
    QTest::mouseMove(&view, pixel(40, 44));
    QTest::qWait(400); // the smooth picture, once the view rests
    const QImage picture = window.grab().toImage();
    try {
        platform::WriteFileWhole(arguments[2], platform::EncodePng(picture));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "viewer_sculpt_screenshot: %s\n", error.what());
        return 1;
    }
    // Closing would ask about the strokes: the picture is all this program is for.
    window.recovery().remove();
    window.sculpt().history().markSaved();
    return 0;
}
