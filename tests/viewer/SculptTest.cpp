// Sculpting through the viewer's real window: strokes dragged in the relief and in 3D, the cell
// picked under the mouse, undo and redo, Save, the unsaved-strokes question, and the copy kept
// against a crash. The dialogs answer from a script through the toolkit seam.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ScriptedToolkit.h"
#include "core/Brush.h"
#include "core/HeightMatrix.h"
#include "platform/FileSystemPath.h"
#include "platform/Languages.h"
#include "render/TerrainView.h"
#include "tests/support/MatrixBytes.h"
#include "tests/support/Pictures.h"
#include "viewer/HeightView.h"
#include "viewer/MapSource.h"
#include "viewer/MatrixDocument.h"
#include "viewer/SculptHistory.h"
#include "viewer/SculptPanel.h"
#include "viewer/SculptRecovery.h"
#include "viewer/SculptTool.h"
#include "viewer/ViewerWindow.h"

namespace {

using Kind = uitest::ScriptedToolkit::Dialog::Kind;
using Choice = platform::Toolkit::SaveChoice;

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A gentle hill over the whole grid: every cell's surface shows from any camera above 20 degrees.
core::HeightMatrix Hill()
{
    core::HeightMatrix matrix;
    matrix.Width = matrix.Length = 7100;
    matrix.LastColumn = matrix.LastRow = 70;
    for (int y = 0; y < core::MatrixSide; ++y)
        for (int x = 0; x < core::MatrixSide; ++x)
            matrix.cell(x, y) =
                static_cast<int>(std::lround(400 * std::exp(-(std::pow(x - 35, 2) + std::pow(y - 35, 2)) / 600.0)));
    return matrix;
}

class SculptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The copies kept against a crash go into a data folder of the test's own.
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_folder.filePath(QStringLiteral("data")).toUtf8());
        m_file = m_folder.filePath(QStringLiteral("hill.mtx"));
        m_bytes = testsupport::BytesOf(Hill()) + QByteArray("a tail the readers never see");
        WriteAll(m_file, m_bytes);
        m_window = std::make_unique<viewer::ViewerWindow>(m_script);
        m_window->openFile(m_file);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void TearDown() override
    {
        EXPECT_TRUE(m_script.unexpected().isEmpty())
            << "unexpected dialogs: " << m_script.unexpected().join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(m_script.allAnswered()) << "a dialog that was to be answered never opened";
        EXPECT_TRUE(m_script.messagesTaken()) << "a message was shown that the test did not look at";
        // Closing with strokes would ask; the tests that leave some answer Discard here.
        if (m_window && m_window->sculpt().modified()) {
            m_script.setNextChoice(Choice::Discard);
        }
        m_window.reset();
        qputenv("XDG_DATA_HOME", m_oldData);
    }

    QAction *command(const QKeySequence &shortcut)
    {
        // Escape belongs to two commands, each enabled only while it has work (leaving sculpting,
        // cancelling a reading): the one that takes it now.
        QAction *found = nullptr;
        for (QAction *action : m_window->findChildren<QAction *>())
            if (action->shortcuts().contains(shortcut) && (found == nullptr || action->isEnabled()))
                found = action;
        if (found != nullptr)
            return found;
        ADD_FAILURE() << "no command for " << shortcut.toString().toStdString();
        return nullptr;
    }
    void trigger(const QKeySequence &shortcut)
    {
        QAction *action = command(shortcut);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << shortcut.toString().toStdString();
        action->trigger();
    }
    viewer::HeightView &view() { return m_window->view(); }
    const core::HeightMatrix &heights() { return m_window->document().matrix(); }
    QPoint pixelOf(double x, double y) { return view().pictureOf(QPointF(x, y)).toPoint(); }

    // A drag with the left button from ground point from to ground point to, in steps.
    void drag(QPointF from, QPointF to, int steps = 8, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(&view(), Qt::LeftButton, modifiers, pixelOf(from.x(), from.y()));
        for (int k = 1; k <= steps; ++k) {
            const QPointF at = from + (to - from) * (k / double(steps));
            QTest::mouseMove(&view(), pixelOf(at.x(), at.y()));
        }
        QTest::mouseRelease(&view(), Qt::LeftButton, modifiers, pixelOf(to.x(), to.y()));
    }

    QTemporaryDir m_folder;
    QByteArray m_oldData;
    QString m_file;
    QByteArray m_bytes;
    uitest::ScriptedToolkit m_script{QString(), platform::DesktopProgram::Viewer};
    std::unique_ptr<viewer::ViewerWindow> m_window;
};

// B turns sculpting on with Raise; a drag in the relief raises the cells round the cells under
// the mouse, within the radius of the path and nowhere else; the title gets its star.
TEST_F(SculptTest, DragInTheReliefChangesOnlyCellsRoundTheCellsUnderTheMouse)
{
    trigger(QKeySequence(Qt::Key_B));
    ASSERT_TRUE(m_window->sculpt().sculpting());
    EXPECT_EQ(m_window->sculpt().tool(), core::BrushTool::Raise);
    m_window->sculpt().setRadius(3);
    const core::HeightMatrix before = heights();
    const QPoint under = pixelOf(20, 30);
    ASSERT_EQ(view().cellAt(under), QPoint(20, 30));
    drag({20, 30}, {26, 30});
    EXPECT_GT(heights().cell(20, 30), before.cell(20, 30));
    EXPECT_GT(heights().cell(26, 30), before.cell(26, 30));
    int changed = 0;
    for (int y = 0; y < core::MatrixSide; ++y)
        for (int x = 0; x < core::MatrixSide; ++x)
            if (heights().cell(x, y) != before.cell(x, y)) {
                ++changed;
                const double off = x < 20 ? std::hypot(x - 20, y - 30)
                    : x > 26              ? std::hypot(x - 26, y - 30)
                                          : std::abs(y - 30);
                EXPECT_LE(off, 3.5) << x << ", " << y; // the radius, and half a cell of the mouse's pixel
            }
    EXPECT_GT(changed, 20);
    EXPECT_EQ(heights().Width, before.Width);
    EXPECT_TRUE(m_window->windowTitle().startsWith(QStringLiteral("hill.mtx*")));
    EXPECT_EQ(m_window->sculpt().history().size(), 1U);

    // Shift held smooths whatever the tool: the ridge just raised comes down where it is sharpest;
    // Ctrl held lowers with Raise.
    const core::HeightMatrix raised = heights();
    drag({20, 30}, {26, 30}, 8, Qt::ShiftModifier);
    EXPECT_EQ(m_window->sculpt().history().undoTool(), core::BrushTool::Smooth);
    EXPECT_LT(heights().cell(23, 30), raised.cell(23, 30));
    drag({40, 20}, {44, 20}, 4, Qt::ControlModifier);
    EXPECT_EQ(m_window->sculpt().history().undoTool(), core::BrushTool::Lower);
    EXPECT_LT(heights().cell(42, 20), raised.cell(42, 20));
    EXPECT_EQ(m_window->sculpt().tool(), core::BrushTool::Raise);

    // ] and [ and Ctrl + wheel size the brush; 1-6 pick the tools.
    trigger(QKeySequence(Qt::Key_BracketRight));
    EXPECT_GT(m_window->sculpt().radius(), 3.0);
    trigger(QKeySequence(Qt::Key_BracketLeft));
    EXPECT_EQ(m_window->sculpt().radius(), 3.0);
    const QPointF at = view().rect().center();
    QWheelEvent wheel(at, view().mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view(), &wheel);
    EXPECT_LT(m_window->sculpt().radius(), 3.0);
    trigger(QKeySequence(Qt::Key_4));
    EXPECT_EQ(m_window->sculpt().tool(), core::BrushTool::Flatten);
    EXPECT_EQ(m_window->sculptPanel().strengthBox()->suffix(), QStringLiteral(" %"));
    trigger(QKeySequence(Qt::Key_1));

    // Sculpting off (Escape): the left button draws nothing.
    trigger(QKeySequence(Qt::Key_Escape));
    const core::HeightMatrix sculpted = heights();
    drag({40, 40}, {45, 40});
    EXPECT_EQ(heights(), sculpted);
}

// In 3D, for several cameras, the cell picked under the mouse (status line and brush alike) is
// the cell whose centre the projection puts at that pixel, and a drag there raises that cell.
TEST_F(SculptTest, In3DTheCellPickedIsTheOneDrawnUnderTheMouse)
{
    m_window->setThreeDView(true);
    trigger(QKeySequence(Qt::Key_B));
    struct Camera {
        double azimuth, elevation, zoom;
    };
    for (const Camera &c : {Camera{135, 35, 1}, Camera{20, 60, 1.5}, Camera{250, 25, 2.5}, Camera{310, 80, 0.8}}) {
        render::TerrainCamera camera;
        camera.azimuth = c.azimuth;
        camera.elevation = c.elevation;
        camera.zoom = c.zoom;
        view().setCamera(camera);
        for (const QPoint cell : {QPoint(35, 35), QPoint(20, 50), QPoint(50, 22), QPoint(30, 40)}) {
            SCOPED_TRACE(QStringLiteral("camera %1/%2, cell %3, %4")
                             .arg(c.azimuth)
                             .arg(c.elevation)
                             .arg(cell.x())
                             .arg(cell.y())
                             .toStdString());
            const render::TerrainProjection projection(
                heights(), view().exaggeration(), view().camera(), view().size());
            const QPoint pixel =
                projection.project(cell.x(), cell.y(), projection.drawnHeight(cell.x(), cell.y())).toPoint();
            EXPECT_EQ(view().cellAt(pixel), cell);
            const auto ground = view().groundAt(pixel);
            ASSERT_TRUE(ground.has_value());
            EXPECT_LE(std::abs(ground->x() - cell.x()), 0.5);
            EXPECT_LE(std::abs(ground->y() - cell.y()), 0.5);
            QTest::mouseMove(&view(), pixel);
            EXPECT_TRUE(m_window->cursorStatus().startsWith(QStringLiteral("%1, %2: ").arg(cell.x()).arg(cell.y())))
                << m_window->cursorStatus().toStdString();
        }
    }
    const core::HeightMatrix before = heights();
    const QPoint pixel = pixelOf(30, 40);
    const QPoint cell = view().cellAt(pixel);
    ASSERT_EQ(cell, QPoint(30, 40));
    m_window->sculpt().setRadius(2);
    QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, pixel);
    QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, pixel);
    EXPECT_GT(heights().cell(30, 40), before.cell(30, 40));
    EXPECT_EQ(heights().cell(30, 43), before.cell(30, 43));
    // Seen low from the south over a tall hill, the ground behind it is hidden (no brush drawn
    // there), the ground before it is not.
    {
        const render::TerrainCamera before = view().camera();
        const double exaggeration = view().exaggeration();
        render::TerrainCamera low;
        low.azimuth = 180;
        low.elevation = 10;
        low.zoom = 0.5;
        view().setCamera(low);
        view().setExaggeration(10);
        bool hidden = false;
        const QPointF far = view().pictureOf(QPointF(35, 4), &hidden);
        EXPECT_TRUE(hidden);
        const QPoint cover = view().cellAt(far.toPoint()); // the hill's near slope, drawn over it
        EXPECT_GT(cover.y(), 20);
        view().pictureOf(QPointF(35, 66), &hidden);
        EXPECT_FALSE(hidden);
        view().setExaggeration(exaggeration);
        view().setCamera(before);
    }
    // Alt + left turns the view while sculpting, and changes nothing.
    const core::HeightMatrix raised = heights();
    const double azimuth = view().camera().azimuth;
    QTest::mousePress(&view(), Qt::LeftButton, Qt::AltModifier, pixel);
    QTest::mouseMove(&view(), pixel + QPoint(60, 0));
    QTest::mouseRelease(&view(), Qt::LeftButton, Qt::AltModifier, pixel + QPoint(60, 0));
    EXPECT_NE(view().camera().azimuth, azimuth);
    EXPECT_EQ(heights(), raised);
}

// Strokes of every tool undone one by one give back the file's heights byte for byte, redone
// give them again, and Edit names the tool each time.
TEST_F(SculptTest, UndoOfEveryStrokeGivesBackTheFilesBytesAndRedoTheStrokes)
{
    viewer::SculptTool &sculpt = m_window->sculpt();
    const QByteArray fileMatrix = m_bytes.left(static_cast<qsizetype>(core::MatrixFileSize));
    sculpt.setRadius(5);
    for (int k = 0; k < core::BrushToolCount; ++k) {
        sculpt.setTool(static_cast<core::BrushTool>(k));
        sculpt.setTargetHeight(900);
        ASSERT_TRUE(sculpt.strokeThrough({QPointF(10 + 8 * k, 20), QPointF(14 + 8 * k, 45)})) << k;
    }
    const core::HeightMatrix sculpted = heights();
    QAction *undo = command(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction *redo = command(QKeySequence(Qt::CTRL | Qt::Key_Y));
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Noise"));
    EXPECT_FALSE(redo->isEnabled());
    for (int k = core::BrushToolCount - 1; k >= 0; --k) {
        EXPECT_EQ(
            undo->text(), QStringLiteral("&Undo ") + viewer::SculptTool::toolName(static_cast<core::BrushTool>(k)));
        trigger(QKeySequence(Qt::CTRL | Qt::Key_Z));
    }
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(testsupport::BytesOf(heights()), fileMatrix);
    EXPECT_EQ(m_window->windowTitle().left(9), QStringLiteral("hill.mtx "));
    EXPECT_EQ(redo->text(), QStringLiteral("&Redo Raise"));
    for (int k = 0; k < core::BrushToolCount; ++k)
        trigger(k % 2 == 0 ? QKeySequence(Qt::CTRL | Qt::Key_Y) : QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ(heights(), sculpted);
}

// Save writes the heights into the open file whole, its header and tail kept; the file is then
// followed again. A matrix written on disk while strokes are unsaved is not merged in.
TEST_F(SculptTest, SaveWritesTheMatrixWholeKeepingItsTailAndStrokesStopTheFollowing)
{
    m_window->document().setPollInterval(50);
    viewer::SculptTool &sculpt = m_window->sculpt();
    sculpt.setRadius(4);
    ASSERT_TRUE(sculpt.strokeThrough({QPointF(30, 30), QPointF(40, 35)}));
    EXPECT_FALSE(m_window->followBarText().isEmpty());
    // Another program rewrites the file: the strokes stay shown.
    core::HeightMatrix other = Hill();
    other.cell(5, 5) = 12345;
    WriteAll(m_file, testsupport::BytesOf(other) + m_bytes.mid(static_cast<qsizetype>(core::MatrixFileSize)));
    QTest::qWait(300);
    EXPECT_NE(heights().cell(5, 5), 12345);
    const core::HeightMatrix sculpted = heights();

    trigger(QKeySequence(Qt::CTRL | Qt::Key_S));
    const QByteArray saved = ReadAll(m_file);
    EXPECT_EQ(saved, testsupport::BytesOf(sculpted) + m_bytes.mid(static_cast<qsizetype>(core::MatrixFileSize)));
    EXPECT_EQ(
        core::DecodeMatrix(std::span(reinterpret_cast<const unsigned char *>(saved.data()), saved.size())), sculpted);
    EXPECT_FALSE(m_window->sculpt().modified());
    EXPECT_TRUE(m_window->followBarText().isEmpty());
    EXPECT_FALSE(m_window->windowTitle().contains(QLatin1Char('*')));
    // Followed again: a new matrix on disk shows.
    WriteAll(m_file, testsupport::BytesOf(other));
    EXPECT_TRUE(QTest::qWaitFor([&] { return heights().cell(5, 5) == 12345; }, 3000));
}

// With unsaved strokes, opening another file, reloading and closing each ask Save / Discard /
// Cancel: Cancel stays, Discard goes on without them, Save writes them first.
TEST_F(SculptTest, OpenReloadAndCloseAskAboutUnsavedStrokes)
{
    viewer::SculptTool &sculpt = m_window->sculpt();
    const QString other = m_folder.filePath(QStringLiteral("other.mtx"));
    WriteAll(other, testsupport::BytesOf(core::HeightMatrix()));
    ASSERT_TRUE(sculpt.strokeThrough({QPointF(30, 30), QPointF(35, 30)}));
    const core::HeightMatrix sculpted = heights();

    m_script.setNextFileName(other);
    m_script.setNextChoice(Choice::Cancel);
    trigger(QKeySequence::Open);
    EXPECT_EQ(m_script.asked().back().kind, Kind::SaveQuestion);
    EXPECT_TRUE(m_script.asked().back().text.contains(QStringLiteral("hill.mtx")));
    EXPECT_EQ(m_window->document().path(), m_file);
    EXPECT_EQ(heights(), sculpted);

    m_script.setNextChoice(Choice::Discard);
    trigger(QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(testsupport::BytesOf(heights()), m_bytes.left(static_cast<qsizetype>(core::MatrixFileSize)));
    EXPECT_FALSE(sculpt.modified());
    EXPECT_EQ(ReadAll(m_file), m_bytes);

    ASSERT_TRUE(sculpt.strokeThrough({QPointF(30, 30), QPointF(35, 30)}));
    m_script.setNextChoice(Choice::Cancel);
    EXPECT_FALSE(m_window->close());
    EXPECT_TRUE(m_window->isVisible());
    m_script.setNextChoice(Choice::Save);
    EXPECT_TRUE(m_window->close());
    EXPECT_EQ(ReadAll(m_file).left(static_cast<qsizetype>(core::MatrixFileSize)), testsupport::BytesOf(heights()));
}

// A map's strokes are saved into a .mtx file asked for, never over the map, which is then the
// document; Save map as paints the heights back and says how far the 256 levels move them.
TEST_F(SculptTest, SavingAMapsStrokesAsksForAMatrixFileAndPaintsAMap)
{
    const QString map =
        testsupport::WriteMap(m_folder.filePath(QStringLiteral("map.bmp")), 30, 30, testsupport::RampGreys);
    const QByteArray mapBytes = ReadAll(map);
    QByteArray ramp;
    for (int k = 0; k < 256; ++k)
        ramp += QByteArray(3, char(k)) + QByteArray(1, '\0');
    const QString gradient = m_folder.filePath(QStringLiteral("grey.pix"));
    WriteAll(gradient, ramp);
    m_window->mapSource().setSettings({QFile::encodeName(gradient).toStdString(), {}});
    m_window->openFile(map);
    ASSERT_TRUE(m_window->sculpt().strokeThrough({QPointF(10, 10), QPointF(15, 12)}));
    const core::HeightMatrix sculpted = heights();
    const QString saved = m_folder.filePath(QStringLiteral("shaped.mtx"));
    m_script.setNextFileName(saved);
    trigger(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(m_script.asked().back().kind, Kind::SaveFile);
    EXPECT_EQ(m_script.asked().back().startName, m_folder.filePath(QStringLiteral("map.mtx")));
    EXPECT_EQ(ReadAll(map), mapBytes);
    EXPECT_EQ(ReadAll(saved), testsupport::BytesOf(sculpted));
    EXPECT_EQ(m_window->document().path(), saved);
    EXPECT_FALSE(m_window->sculpt().modified());

    const QString painted = m_folder.filePath(QStringLiteral("painted.bmp"));
    m_script.setNextFileName(painted);
    for (QAction *action : m_window->findChildren<QAction *>())
        if (action->text() == QStringLiteral("Save m&ap as..."))
            action->trigger();
    const uitest::ScriptedToolkit::Dialog report = m_script.takeMessage();
    EXPECT_EQ(report.kind, Kind::Message);
    // Converted with the texts it names, the map gives the heights back within the difference it names.
    const QRegularExpression said(QStringLiteral("maximum (-?\\d+) and minimum (-?\\d+) .* within (\\d+)"));
    const QRegularExpressionMatch match = said.match(report.text);
    ASSERT_TRUE(match.hasMatch()) << report.text.toStdString();
    viewer::MapSettings settings{QFile::encodeName(gradient).toStdString(), {}};
    settings.fields.maximum = match.captured(1).toStdString();
    settings.fields.minimum = match.captured(2).toStdString();
    viewer::MapSource source;
    source.setSettings(settings);
    const core::HeightMatrix converted = source.read(platform::FileSystemPath(painted));
    const int within = match.captured(3).toInt();
    int largest = 0;
    for (int y = 0; y <= sculpted.LastRow; ++y)
        for (int x = 0; x <= sculpted.LastColumn; ++x)
            largest = std::max(largest, std::abs(converted.cell(x, y) - sculpted.cell(x, y)));
    EXPECT_LE(largest, within);
    EXPECT_EQ(converted.LastColumn, sculpted.LastColumn);
}

// A viewer that ends without saving (killed: no close, no question) leaves its copy; the next
// window on the same file offers it back, and Save removes it.
TEST_F(SculptTest, AKilledViewersStrokesAreOfferedBackOnTheNextStart)
{
    ASSERT_TRUE(m_window->sculpt().strokeThrough({QPointF(30, 30), QPointF(40, 30)}));
    const core::HeightMatrix sculpted = heights();
    const QString copy = m_window->recovery().copyPath(m_window->document().path());
    EXPECT_TRUE(QFile::exists(copy));
    // Gone without a word: the window is destroyed, never closed.
    m_window.reset();
    EXPECT_TRUE(QFile::exists(copy));

    m_script.setNextAnswer(true);
    m_window = std::make_unique<viewer::ViewerWindow>(m_script);
    m_window->openFile(m_file);
    EXPECT_EQ(m_script.asked().back().kind, Kind::Question);
    EXPECT_EQ(heights(), sculpted);
    EXPECT_TRUE(m_window->sculpt().modified());
    EXPECT_EQ(command(QKeySequence(Qt::CTRL | Qt::Key_Z))->text(), QStringLiteral("&Undo recovered strokes"));
    trigger(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(ReadAll(m_file).left(static_cast<qsizetype>(core::MatrixFileSize)), testsupport::BytesOf(sculpted));
}

// A copy that cannot be written (a file holds its folder's name) is said across the view in the
// viewer's language, naming the folder and the reason, without a dialog (the script fails any) and
// without moving the terrain under the brush; failed writes in a row say it once, and the next copy
// written takes it away.
TEST_F(SculptTest, ACopyThatCannotBeWrittenIsSaidUntilOneIsWritten)
{
#ifdef _WIN32
    // There the data folder is the system's own %LOCALAPPDATA%, which XDG_DATA_HOME does not move
    // and the tests running beside this one write their copies into: a file in its way would fail
    // them. The rule under test is the same code on both systems.
    GTEST_SKIP() << "the data folder is shared with the tests running beside this one";
#endif
    const QString data = m_folder.filePath(QStringLiteral("data/hillwright"));
    ASSERT_TRUE(QDir().mkpath(data));
    const QString folder = data + QStringLiteral("/recovery");
    WriteAll(folder, "in the way");
    const QString copy = m_window->recovery().copyPath(m_window->document().path());
    const QRect viewPlace = view().geometry();
    QSignalSpy said(&m_window->recovery(), &viewer::SculptRecovery::failureChanged);
    {
        const platform::Translations russian(platform::DesktopProgram::Viewer, platform::Language::Russian);
        ASSERT_TRUE(m_window->sculpt().strokeThrough({QPointF(30, 30), QPointF(40, 30)}));
        const QString warning = m_window->recoveryWarning();
        const QString folderShown = QDir::toNativeSeparators(folder);
        EXPECT_TRUE(
            warning.contains(QStringLiteral("Не удаётся создать папку %1: часть пути — не папка").arg(folderShown)))
            << warning.toStdString();
        EXPECT_FALSE(QString(warning).remove(folderShown).contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}"))))
            << "English left in: " << warning.toStdString();
        // The next stroke's copy, a second on, fails alike: nothing new is said.
        QTest::qWait(viewer::SculptRecovery::SoonestMilliseconds + 100);
        ASSERT_TRUE(m_window->sculpt().strokeThrough({QPointF(30, 40), QPointF(40, 40)}));
        EXPECT_EQ(m_window->recoveryWarning(), warning);
    }
    EXPECT_EQ(said.count(), 1);
    EXPECT_EQ(m_window->sculpt().history().size(), 2U) << "the strokes go on";
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(view().geometry(), viewPlace);

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(m_window->sculpt().strokeThrough({QPointF(30, 50), QPointF(40, 50)}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->recoveryWarning().isEmpty(); }, 5000))
        << m_window->recoveryWarning().toStdString();
    EXPECT_EQ(said.count(), 2);
    EXPECT_EQ(testsupport::BytesOf(heights()), ReadAll(copy).left(static_cast<qsizetype>(core::MatrixFileSize)));
}

} // namespace

namespace {

// Well over 1,000 strokes of the largest brush across the whole grid are all kept, each undone
// back to the start and redone to the end; a stroke undone and then replaced is forgotten, and
// the saved point with it.
TEST(SculptHistoryTest, KeepsOverAThousandWholeGridStrokesAndForgetsWhatARedoCannotReach)
{
    core::HeightMatrix matrix = Hill();
    const core::HeightMatrix start = matrix;
    viewer::SculptHistory history;
    constexpr int Strokes = 1200;
    for (int k = 0; k < Strokes; ++k) {
        core::BrushStroke stroke(matrix,
            {.tool = core::BrushTool::Raise, .radius = 35, .strength = 1, .falloff = core::BrushFalloff::Constant});
        stroke.moveTo(35, 35);
        history.push(stroke.finish());
    }
    const core::HeightMatrix end = matrix;
    EXPECT_EQ(history.size(), static_cast<std::size_t>(Strokes));
    EXPECT_TRUE(history.modified());
    while (history.undo(matrix)) {}
    EXPECT_EQ(matrix, start);
    EXPECT_FALSE(history.modified());
    while (history.redo(matrix)) {}
    EXPECT_EQ(matrix, end);

    history.markSaved();
    history.undo(matrix);
    history.undo(matrix);
    core::BrushStroke other(matrix, {.tool = core::BrushTool::Lower, .radius = 3, .strength = 50});
    other.moveTo(10, 10);
    history.push(other.finish());
    EXPECT_EQ(history.size(), static_cast<std::size_t>(Strokes - 1));
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoTool(), core::BrushTool::Lower);
    history.undo(matrix);
    history.redo(matrix);
    EXPECT_TRUE(history.modified()) << "the saved heights can no longer be reached";
}

} // namespace
