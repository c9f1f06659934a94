// The viewer: what the relief and the 3D view draw, and how the window follows its file on disk.
#include <QDir>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "core/HeightMatrix.h"
#include "platform/ExportFiles.h"
#include "platform/FileSystemPath.h"
#include "render/Relief.h"
#include "render/TerrainView.h"
#include "tests/support/MatrixBytes.h"
#include "viewer/HeightView.h"
#include "viewer/MatrixDocument.h"
#include "viewer/ViewerWindow.h"

namespace {

constexpr int PeakX = 20;
constexpr int PeakY = 30;

// Flat ground at 0 with one cell at height, the extent covering the whole grid.
std::unique_ptr<core::HeightMatrix> peakMatrix(int height)
{
    auto matrix = std::make_unique<core::HeightMatrix>();
    matrix->Width = 2000;
    matrix->Length = 2000;
    matrix->LastColumn = 70;
    matrix->LastRow = 70;
    matrix->cell(PeakX, PeakY) = height;
    return matrix;
}

using testsupport::BytesOf;

// Truncating write: the file's length becomes that of bytes.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The way the converter writes: over the old bytes, without truncating.
void writeInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadWrite), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The way editors save: a new file renamed over the old one.
void replaceByRename(const QString &path, const QByteArray &bytes)
{
    const QString temporary = path + QStringLiteral(".new");
    writeFile(temporary, bytes);
    // std::filesystem's rename replaces the old file on Windows too, as POSIX rename does.
    std::error_code error;
    std::filesystem::rename(platform::FileSystemPath(temporary), platform::FileSystemPath(path), error);
    QVERIFY2(!error, error.message().c_str());
}

QPoint brightestPixel(const QImage &image)
{
    QPoint best(-1, -1);
    int bestGrey = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > bestGrey) {
                bestGrey = qGray(image.pixel(x, y));
                best = QPoint(x, y);
            }
    return best;
}

} // namespace

class ViewerTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_folder.isValid());
        m_path = m_folder.filePath(QStringLiteral("temp.mtx"));
        QFile::remove(m_path);
    }

    void rampBrightensWithHeight()
    {
        int previous = -1;
        for (int i = 0; i <= 63; ++i) {
            const int grey = qGray(render::ReliefRampColour(i / 63.0));
            QVERIFY2(grey > previous, qPrintable(QStringLiteral("at %1").arg(i)));
            previous = grey;
        }
    }

    void reliefShowsThePeakAsTheBrightestCell()
    {
        const auto matrix = peakMatrix(300);
        QCOMPARE(brightestPixel(render::ReliefImage(*matrix)), QPoint(PeakX, PeakY));
        // Scaled up, each cell is a square of cellPixels.
        const QImage big = render::ReliefImage(*matrix, 4);
        QCOMPARE(big.size(), QSize(284, 284));
        QCOMPARE(big.pixel(PeakX * 4, PeakY * 4), big.pixel(PeakX * 4 + 3, PeakY * 4 + 3));
        QVERIFY(qGray(big.pixel(PeakX * 4, PeakY * 4)) > qGray(big.pixel(PeakX * 4 + 4, PeakY * 4)));
    }

    void reliefDimsCellsOutsideTheExtent()
    {
        // One height everywhere but the lowest corner, so inside and outside cells share a colour
        // before dimming.
        core::HeightMatrix matrix;
        matrix.Cells.fill(100);
        matrix.cell(0, 0) = 0;
        matrix.LastColumn = 39;
        matrix.LastRow = 29;
        const QImage relief = render::ReliefImage(matrix);
        const int inside = qGray(relief.pixel(20, 15));
        QCOMPARE(relief.pixel(39, 29), relief.pixel(20, 15));
        for (const QPoint outside : {QPoint(40, 15), QPoint(20, 30), QPoint(70, 70)})
            QVERIFY2(qGray(relief.pixel(outside)) < inside * 6 / 10,
                qPrintable(QStringLiteral("cell %1, %2").arg(outside.x()).arg(outside.y())));
    }

    // The view's relief, drawn once and kept, is that of the matrix and the light set last: a new
    // matrix, a new light, or a matrix set while the 3D view showed, each show in the next relief.
    void reliefDrawnFollowsTheLatestMatrixAndLight()
    {
        const QSize size(142, 142);
        const auto reliefOf = [size](const core::HeightMatrix &matrix, const render::TerrainLight &light) {
            viewer::HeightView fresh;
            fresh.setLight(light);
            fresh.setMatrix(matrix);
            return fresh.renderImage(size);
        };
        const auto whole = peakMatrix(300);
        auto cropped = peakMatrix(300); // the same heights, cells outside a smaller extent dimmed
        cropped->LastColumn = PeakX + 5;
        cropped->LastRow = PeakY + 5;
        render::TerrainLight fromEast;
        fromEast.azimuth = 90.0;

        viewer::HeightView view;
        view.setMatrix(*whole);
        QCOMPARE(view.renderImage(size), reliefOf(*whole, {}));
        view.setMatrix(*cropped);
        QCOMPARE(view.renderImage(size), reliefOf(*cropped, {}));
        QVERIFY(view.renderImage(size) != reliefOf(*whole, {}));
        view.setLight(fromEast);
        QCOMPARE(view.renderImage(size), reliefOf(*cropped, fromEast));
        QVERIFY(view.renderImage(size) != reliefOf(*cropped, {}));
        view.setMode(viewer::HeightView::Mode::ThreeD);
        view.setMatrix(*whole);
        (void)view.renderImage(size);
        view.setMode(viewer::HeightView::Mode::Relief);
        QCOMPARE(view.renderImage(size), reliefOf(*whole, fromEast));
    }

    // The 3D view turns with a left drag, zooms with the wheel about the cursor, pans with a right
    // drag, steps with the keys, and Home brings back the view it started with.
    void threeDViewTurnsZoomsPansAndGoesHome()
    {
        viewer::ViewerWindow window;
        QVERIFY(showIn3D(window, *peakMatrix(300)));
        viewer::HeightView &view = window.view();
        const render::TerrainCamera home = view.camera();
        QCOMPARE(view.homeCamera(), home);
        const QPoint centre = view.rect().center();

        auto send = [&view](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(at), view.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
            QApplication::sendEvent(&view, &event);
        };
        send(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, centre + QPoint(50, 20), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, centre + QPoint(50, 20), Qt::LeftButton, Qt::NoButton);
        QVERIFY(view.camera().azimuth > home.azimuth + 10);
        QVERIFY(view.camera().elevation > home.elevation);

        const QPoint corner = centre + QPoint(-80, 40);
        QWheelEvent wheel(QPointF(corner), view.mapToGlobal(QPointF(corner)), QPoint(), QPoint(0, 240), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &wheel);
        QVERIFY(std::abs(view.camera().zoom - home.zoom * 1.44) < 1e-9);
        QVERIFY(view.camera().pan != home.pan); // towards the cursor, not the centre

        const render::TerrainCamera beforePan = view.camera();
        send(QEvent::MouseButtonPress, centre, Qt::RightButton, Qt::RightButton);
        send(QEvent::MouseMove, centre + QPoint(-30, 10), Qt::NoButton, Qt::RightButton);
        send(QEvent::MouseButtonRelease, centre + QPoint(-30, 10), Qt::RightButton, Qt::NoButton);
        QVERIFY(view.camera().pan != beforePan.pan);
        QCOMPARE(view.camera().azimuth, beforePan.azimuth);

        view.setFocus();
        const render::TerrainCamera beforeKeys = view.camera();
        QTest::keyClick(&view, Qt::Key_Right);
        QCOMPARE(view.camera().azimuth, std::fmod(beforeKeys.azimuth + viewer::HeightView::AzimuthStep, 360.0));
        QTest::keyClick(&view, Qt::Key_Minus);
        QVERIFY(view.camera().zoom < beforeKeys.zoom);
        QTest::keyClick(&view, Qt::Key_Home);
        QCOMPARE(view.camera(), home);
    }

    // From any angle and zoom, the readout names the cell drawn under the mouse.
    void readoutNamesTheCellDrawnUnderTheMouse()
    {
        viewer::ViewerWindow window;
        auto matrix = peakMatrix(300);
        for (int y = 0; y < core::MatrixSide; ++y)
            for (int x = 0; x < core::MatrixSide; ++x)
                matrix->cell(x, y) += 3 * x + y;
        QVERIFY(showIn3D(window, *matrix));
        viewer::HeightView &view = window.view();
        for (const auto &[azimuth, elevation, zoom] :
            {std::array{0.0, 30.0, 1.0}, std::array{100.0, 70.0, 2.5}, std::array{250.0, 10.0, 0.6}}) {
            render::TerrainCamera camera;
            camera.azimuth = azimuth;
            camera.elevation = elevation;
            camera.zoom = zoom;
            view.setCamera(camera);
            // Drawn in device pixels, as the view draws itself.
            const qreal ratio = view.devicePixelRatioF();
            const render::TerrainFrame frame = render::RenderTerrain(
                *matrix, render::TerrainLook(), view.camera(), (QSizeF(view.size()) * ratio).toSize());
            int probed = 0;
            for (int y = 5; y < view.height() && probed < 6; y += 37)
                for (int x = 3; x < view.width() && probed < 6; x += 41) {
                    const QPoint cell = frame.cellAt(QPoint(static_cast<int>(x * ratio), static_cast<int>(y * ratio)));
                    if (cell.x() < 0)
                        continue;
                    QTest::mouseMove(&view, QPoint(x, y));
                    QTRY_COMPARE(window.cursorStatus(),
                        QStringLiteral("%1, %2: %3").arg(cell.x()).arg(cell.y()).arg(matrix->cell(cell.x(), cell.y())));
                    ++probed;
                }
            QCOMPARE(probed, 6);
        }
    }

    // The exaggeration slider is logarithmic from 0.1x to 50x, its number can be typed, and the
    // two follow each other.
    void exaggerationIsTypedOrSlid()
    {
        viewer::ViewerWindow window;
        window.setThreeDView(true);
        auto *slider = window.findChild<QSlider *>();
        auto *box = window.findChild<QDoubleSpinBox *>();
        QVERIFY(slider && box);
        slider->setValue(slider->maximum());
        QCOMPARE(window.exaggeration(), 50.0);
        QCOMPARE(box->value(), 50.0);
        slider->setValue(slider->minimum());
        QCOMPARE(window.exaggeration(), 0.1);
        slider->setValue((slider->minimum() + slider->maximum()) / 2);
        QVERIFY(std::abs(window.exaggeration() - std::sqrt(0.1 * 50.0)) < 0.01);
        auto *typed = box->findChild<QLineEdit *>();
        QVERIFY(typed != nullptr);
        typed->selectAll();
        QTest::keyClicks(typed, QStringLiteral("7.5"));
        QTest::keyClick(typed, Qt::Key_Return);
        QCOMPARE(window.exaggeration(), 7.5);
        QVERIFY(std::abs(slider->value() - slider->maximum() * std::log(75.0) / std::log(500.0)) <= 1);
    }

    // A narrow window drops whole fields from the status line and says so with "…", never cutting
    // a number; a header without a usable Width or Length is noted there; at the window's
    // minimum size every control is still on screen.
    void statusLineElidesAndControlsStayUsable()
    {
        viewer::ViewerWindow window;
        auto matrix = peakMatrix(123456);
        matrix->Width = 0;
        writeFile(m_path, BytesOf(*matrix));
        window.openFile(m_path);
        window.resize(1600, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.matrixStatus().contains(QStringLiteral("1 unit a cell")));
        QTRY_COMPARE(window.matrixStatusShown(), window.matrixStatus());

        window.resize(window.minimumSize());
        QTRY_VERIFY(window.matrixStatusShown() != window.matrixStatus());
        const QString shown = window.matrixStatusShown();
        QVERIFY(shown.endsWith(QStringLiteral("…")));
        const QString kept = shown.chopped(1).trimmed();
        QVERIFY2(window.matrixStatus().startsWith(kept + QStringLiteral("   ")), qPrintable(shown));

        QApplication::processEvents();
        for (QWidget *control :
            std::initializer_list<QWidget *>{window.findChild<QSlider *>(), window.findChild<QDoubleSpinBox *>(),
                window.findChildren<QSpinBox *>().value(0), window.findChildren<QSpinBox *>().value(1)}) {
            QVERIFY(control != nullptr);
            QVERIFY2(control->isVisible(), qPrintable(control->metaObject()->className()));
            QVERIFY(window.rect().contains(QRect(control->mapTo(&window, QPoint(0, 0)), control->size())));
        }
    }

    // Save image writes the view as PNG at the size asked for; at rest the window shows just what
    // it would save at the view's size, and while moving the sharp frame that picking reads.
    void savesTheViewAsAPicture()
    {
        viewer::ViewerWindow window;
        QVERIFY(showIn3D(window, *peakMatrix(300)));
        viewer::HeightView &view = window.view();
        auto shown = [&view] { return view.grab().toImage().convertToFormat(QImage::Format_RGB32); };
        QTRY_COMPARE(shown(), view.renderImage(view.size()));
        view.setCamera(view.camera().orbited(30, 0));
        QCOMPARE(
            shown(), render::RenderTerrain(view.matrix(), render::TerrainLook(), view.camera(), view.size()).image);
        QTRY_COMPARE(shown(), view.renderImage(view.size()));

        const QString picture = m_folder.filePath(QStringLiteral("view.png"));
        window.saveImage(picture, QSize(321, 123));
        QImage saved(picture);
        QCOMPARE(saved.size(), QSize(321, 123));
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), window.view().renderImage(QSize(321, 123)));
        QVERIFY_THROWS_EXCEPTION(platform::ExportError,
            window.saveImage(m_folder.filePath(QStringLiteral("no/such/folder.png")), QSize(10, 10)));
    }

    void viewKeepsTheMatrixSquareAndReadsTheCellUnderTheMouse()
    {
        viewer::ViewerWindow window;
        writeFile(m_path, BytesOf(*peakMatrix(300)));
        window.openFile(m_path);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        viewer::HeightView &view = window.view();
        view.setMinimumSize(0, 0);
        view.resize(426, 284);
        const QRect square = view.reliefRect();
        QCOMPARE(square.size(), QSize(284, 284));
        QCOMPARE(square.left(), 71);
        const QPoint peakCentre = square.topLeft() + QPoint(PeakX * 4 + 2, PeakY * 4 + 2);
        QCOMPARE(brightestPixel(view.grab().toImage().copy(square)), QPoint(PeakX * 4, PeakY * 4));

        QTest::mouseMove(&view, peakCentre);
        QTRY_COMPARE(window.cursorStatus(), QStringLiteral("20, 30: 300"));
        QTest::mouseMove(&view, square.topLeft() + QPoint(1, 1));
        QTRY_COMPARE(window.cursorStatus(), QStringLiteral("0, 0: 0"));
        QVERIFY(window.matrixStatus().contains(QStringLiteral("LastColumn 70")));
        QVERIFY(window.matrixStatus().contains(QStringLiteral("highest 300")));
    }

    void followsRewritesInPlaceAndReplacedFiles()
    {
        viewer::ViewerWindow window;
        window.document().setPollInterval(3600 * 1000); // the watcher alone must notice
        writeFile(m_path, BytesOf(*peakMatrix(100)));
        window.openFile(m_path);
        QCOMPARE(window.document().matrix().cell(PeakX, PeakY), 100);

        writeInPlace(m_path, BytesOf(*peakMatrix(200)));
        QTRY_COMPARE_WITH_TIMEOUT(window.view().matrix().cell(PeakX, PeakY), 200, 2000);
        replaceByRename(m_path, BytesOf(*peakMatrix(300)));
        QTRY_COMPARE_WITH_TIMEOUT(window.view().matrix().cell(PeakX, PeakY), 300, 2000);
        // After the rename the watcher must follow the new file, not the one it replaced.
        writeInPlace(m_path, BytesOf(*peakMatrix(400)));
        QTRY_COMPARE_WITH_TIMEOUT(window.view().matrix().cell(PeakX, PeakY), 400, 2000);
        QVERIFY(window.matrixStatus().contains(QStringLiteral("highest 400")));
        // The converter's and the window's own writer, which swaps a finished file into place:
        // followed each time, not only the first.
        for (const int height : {500, 600}) {
            core::WriteMatrixFile(*peakMatrix(height), QFile::encodeName(m_path).toStdString());
            QTRY_COMPARE_WITH_TIMEOUT(window.view().matrix().cell(PeakX, PeakY), height, 2000);
        }
        QVERIFY(window.message().isEmpty());
    }

    void shortOrUnreadableFileKeepsTheLastGoodView()
    {
        viewer::ViewerWindow window;
        writeFile(m_path, BytesOf(*peakMatrix(300)));
        window.openFile(m_path);
        const QString goodStatus = window.matrixStatus();

        writeFile(m_path, BytesOf(*peakMatrix(999)).left(100));
        QTRY_VERIFY_WITH_TIMEOUT(window.message().contains(QStringLiteral("holds 100 bytes")), 2000);
        QVERIFY(window.message().contains(QStringLiteral("temp.mtx")));
        QCOMPARE(window.view().matrix().cell(PeakX, PeakY), 300);
        QCOMPARE(window.matrixStatus(), goodStatus);

        QFile::setPermissions(m_path, QFileDevice::Permissions());
        if (QFile(m_path).open(QIODevice::ReadOnly)) {
            qInfo("running as a user who reads any file: the unreadable case is not shown");
        } else {
            window.document().reload();
            QTRY_VERIFY(window.message().contains(QStringLiteral("ermission")));
            QCOMPARE(window.view().matrix().cell(PeakX, PeakY), 300);
        }
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        // A good file again clears the message; bytes after the matrix are not part of it.
        writeFile(m_path, BytesOf(*peakMatrix(500)) + QByteArray(300, '\x7f'));
        QTRY_COMPARE_WITH_TIMEOUT(window.view().matrix().cell(PeakX, PeakY), 500, 2000);
        QVERIFY(window.message().isEmpty());
        QCOMPARE(window.view().matrix().cell(70, 70), 0);
    }

    // A file not written yet is no error: the view area says what it waits for, with no red bar,
    // and the matrix takes its place within a second of the file being written.
    void missingFileShowsTheEmptyStateUntilItAppears()
    {
        viewer::ViewerWindow window;
        window.openFile(m_path);
        window.show();
        QVERIFY2(window.message().isEmpty(), qPrintable(window.message()));
        QVERIFY(window.emptyState().contains(QDir::toNativeSeparators(m_path).toHtmlEscaped()));
        QVERIFY(!window.view().isVisible());
        QVERIFY(!window.view().hasMatrix());
        QCOMPARE(window.matrixStatus(), QStringLiteral("No matrix loaded"));

        writeFile(m_path, BytesOf(*peakMatrix(300)));
        QTRY_COMPARE_WITH_TIMEOUT(window.view().matrix().cell(PeakX, PeakY), 300, 1000);
        QVERIFY(window.message().isEmpty());
        QVERIFY(window.emptyState().isEmpty());
        QVERIFY(window.view().isVisible());
    }

    // A file that is there and cannot be read keeps its error bar, and no empty state.
    void unreadableFileShowsItsErrorNotTheEmptyState()
    {
        writeFile(m_path, QByteArray("short"));
        viewer::ViewerWindow window;
        window.openFile(m_path);
        QVERIFY(!window.message().isEmpty());
        QVERIFY(window.emptyState().isEmpty());
    }

    // Anyone who can write the folder may put something else in the file's place: it is refused
    // at once, the window goes on answering, and the file shows again once it is a file again.
    void somethingElseThanAFileIsRefusedWithoutWaiting_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
#ifndef _WIN32 // Windows puts no pipe, device or link under a file's name a folder holds
        QTest::newRow("fifo") << "fifo"
                              << "not a regular file";
        QTest::newRow("device") << "device"
                                << "not a regular file";
#endif
        QTest::newRow("folder") << "folder"
                                << "not a regular file";
#ifndef _WIN32
        QTest::newRow("symlink loop") << "loop"
                                      << "symbolic links";
#endif
    }

    void somethingElseThanAFileIsRefusedWithoutWaiting()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        viewer::ViewerWindow window;
        writeFile(m_path, BytesOf(*peakMatrix(300)));
        window.openFile(m_path);
        QCOMPARE(window.view().matrix().cell(PeakX, PeakY), 300);

        QVERIFY(QFile::remove(m_path));
        [[maybe_unused]] const QByteArray name = QFile::encodeName(m_path);
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(m_path));
#ifndef _WIN32
        else if (kind == QLatin1String("fifo"))
            QVERIFY(::mkfifo(name.constData(), 0600) == 0);
        else if (kind == QLatin1String("device"))
            QVERIFY(::symlink("/dev/zero", name.constData()) == 0);
        else
            QVERIFY(::symlink(name.constData(), name.constData()) == 0);
#endif

        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(window.message().contains(reason), 2000);
        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(window.message().contains(QStringLiteral("temp.mtx")));
        QCOMPARE(window.view().matrix().cell(PeakX, PeakY), 300);
        // Still answering: a timer set now fires.
        bool fired = false;
        QTimer::singleShot(10, &window, [&fired] { fired = true; });
        QTRY_VERIFY_WITH_TIMEOUT(fired, 1000);

        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().rmdir(m_path));
#ifndef _WIN32
        else
            QVERIFY(::unlink(name.constData()) == 0);
#endif
        writeFile(m_path, BytesOf(*peakMatrix(400)));
        QTRY_COMPARE_WITH_TIMEOUT(window.view().matrix().cell(PeakX, PeakY), 400, 2000);
        QVERIFY(window.message().isEmpty());
    }

    void droppedFileIsOpened()
    {
        viewer::ViewerWindow window;
        // A mosaic of elevation data is named by its first file and the count of the others.
        window.openFile(m_folder.filePath(QStringLiteral("west.tif")),
            {platform::FileSystemPath(m_folder.filePath(QStringLiteral("east.tif"))),
                platform::FileSystemPath(m_folder.filePath(QStringLiteral("north.tif")))});
        QCOMPARE(window.windowTitle(), QStringLiteral("west.tif + 2 more - Hillwright viewer"));
        writeFile(m_path, BytesOf(*peakMatrix(300)));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(m_path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        QCOMPARE(window.document().path(), m_path);
        QCOMPARE(window.view().matrix().cell(PeakX, PeakY), 300);
        QVERIFY(window.message().isEmpty());
        QVERIFY(window.windowTitle().contains(QStringLiteral("temp.mtx")));
        QVERIFY(window.mapSource().moreSources().empty()); // a file opened alone
    }

private:
    // Writes matrix as the followed file, opens it in window and shows the window in 3D; returns
    // whether the window was exposed.
    [[nodiscard]] bool showIn3D(viewer::ViewerWindow &window, const core::HeightMatrix &matrix)
    {
        writeFile(m_path, BytesOf(matrix));
        window.openFile(m_path);
        window.setThreeDView(true);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    QTemporaryDir m_folder;
    QString m_path;
};

QTEST_MAIN(ViewerTest)
#include "ViewerTest.moc"
