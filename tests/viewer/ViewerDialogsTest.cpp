// The viewer's questions answered from a script through the toolkit seam (open, save image, save
// matrix, a replace, cancel), its first size on small screens, and its layout on the 1024 x 600
// screen this test runs under.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <system_error>

#include "ScriptedToolkit.h"
#include "core/HeightMatrix.h"
#include "platform/FileSystemPath.h"
#include "platform/Languages.h"
#include "tests/support/MatrixBytes.h"
#include "tests/support/Pictures.h"
#include "tests/support/SymbolicLinks.h"
#include "viewer/HeightView.h"
#include "viewer/MatrixDocument.h"
#include "viewer/ViewerWindow.h"

namespace {

using Kind = uitest::ScriptedToolkit::Dialog::Kind;

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ViewerDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        core::HeightMatrix matrix;
        matrix.Width = 2000;
        matrix.Length = 2000;
        matrix.LastColumn = 70;
        matrix.LastRow = 70;
        matrix.cell(20, 30) = 300;
        QFile file(path("temp.mtx"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testsupport::BytesOf(matrix));
        file.close();
        m_window.openFile(path("temp.mtx"));
        m_window.show();
    }

    void TearDown() override
    {
        EXPECT_TRUE(m_script.unexpected().isEmpty())
            << "unexpected dialogs: " << m_script.unexpected().join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(m_script.allAnswered()) << "a dialog that was to be answered never opened";
        EXPECT_TRUE(m_script.messagesTaken()) << "a warning was shown that the test did not look at";
    }

    QString path(const char *name) const { return m_folder.filePath(QString::fromLatin1(name)); }

    // The menu command of shortcut.
    QAction *command(const QKeySequence &shortcut)
    {
        for (QAction *action : m_window.findChildren<QAction *>())
            if (action->shortcut() == shortcut)
                return action;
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
    void open() { trigger(QKeySequence::Open); }
    void saveImage() { trigger(QKeySequence(Qt::CTRL | Qt::Key_E)); }
    void saveMatrix() { trigger(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)); }

    QTemporaryDir m_folder;
    uitest::ScriptedToolkit m_script{QString(), platform::DesktopProgram::Viewer};
    viewer::ViewerWindow m_window{m_script};
};

TEST_F(ViewerDialogsTest, OpenAsksForMatricesOrMapsFromTheFolderShownAndCancelKeepsIt)
{
    m_script.setNextOpenCancel();
    open();
    const uitest::ScriptedToolkit::Dialog asked = m_script.asked().back();
    EXPECT_EQ(asked.kind, Kind::OpenFile);
    EXPECT_EQ(asked.title, QStringLiteral("Open height matrix or map"));
    EXPECT_TRUE(asked.filter.startsWith(QStringLiteral("Height matrices and maps (*.mtx *.bmp ")));
    EXPECT_TRUE(asked.filter.contains(QStringLiteral("|Height matrices (*.mtx)|*.mtx|")));
    EXPECT_TRUE(asked.filter.endsWith(QStringLiteral("|All files (*)|*")));
    EXPECT_EQ(asked.startName, m_folder.path() + QLatin1Char('/'));
    EXPECT_EQ(m_window.document().path(), path("temp.mtx"));

    const QString map = testsupport::WriteMap(path("map.bmp"), 20, 20, testsupport::RampGreys);
    m_script.setNextFileName(map);
    open();
    EXPECT_EQ(m_window.document().path(), map);
    EXPECT_TRUE(m_window.view().hasMatrix());
}

TEST_F(ViewerDialogsTest, SaveImageAsksForAFileThenASizeAndWarnsOfABadOne)
{
    m_script.setNextFileName(path("shot"));
    m_script.setNextName(QStringLiteral(" 32x16 "));
    saveImage();
    ASSERT_EQ(m_script.asked().size(), 2U);
    const auto &file = m_script.asked()[0];
    EXPECT_EQ(file.kind, Kind::SaveFile);
    EXPECT_EQ(file.title, QStringLiteral("Save image"));
    EXPECT_EQ(file.startName, path("view.png"));
    EXPECT_EQ(file.filter, QStringLiteral("PNG pictures (*.png)|*.png"));
    const auto &size = m_script.asked()[1];
    EXPECT_EQ(size.kind, Kind::InputBox);
    EXPECT_EQ(size.startName,
        QStringLiteral("%1x%2").arg(m_window.view().width()).arg(m_window.view().height())); // the view's own size
    // No ending typed: .png is added.
    EXPECT_EQ(QImage(path("shot.png")).size(), QSize(32, 16));

    m_script.setNextFileName(path("other.png"));
    m_script.setNextName(QStringLiteral("wide"));
    saveImage();
    const uitest::ScriptedToolkit::Dialog warning = m_script.takeMessage();
    EXPECT_EQ(warning.kind, Kind::Warning);
    EXPECT_TRUE(warning.text.startsWith(QStringLiteral("\"wide\" is not a size")));
    EXPECT_FALSE(QFile::exists(path("other.png")));

    // Cancel at the file asks nothing more; cancel at the size writes nothing.
    m_script.setNextOpenCancel();
    saveImage();
    m_script.setNextFileName(path("third.png"));
    m_script.setNextNameCancel();
    saveImage();
    EXPECT_FALSE(QFile::exists(path("third.png")));
}

TEST_F(ViewerDialogsTest, SaveMatrixOfAMapAsksBeforeReplacingAFileAndRefusesTheMapItself)
{
    const QString map = testsupport::WriteMap(path("map.bmp"), 30, 30, testsupport::RampGreys);
    m_window.openFile(map);
    // A map's own commands come once its cells have been looked at, from the event loop.
    QTRY_VERIFY(command(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S))->isEnabled());
    const QByteArray old("an older file");
    QFile existing(path("hill.mtx"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write(old);
    existing.close();

    m_script.setNextFileName(path("hill"));
    m_script.setNextAnswer(false);
    saveMatrix();
    ASSERT_EQ(m_script.asked().size(), 2U);
    EXPECT_EQ(m_script.asked()[0].kind, Kind::SaveFile);
    EXPECT_EQ(m_script.asked()[0].title, QStringLiteral("Save matrix as"));
    EXPECT_EQ(m_script.asked()[0].startName, path("map.mtx"));
    EXPECT_EQ(m_script.asked()[1].kind, Kind::Question);
    EXPECT_TRUE(m_script.asked()[1].text.startsWith(QDir::toNativeSeparators(path("hill.mtx"))));
    EXPECT_EQ(ReadAll(path("hill.mtx")), old);

    m_script.setNextFileName(path("hill.mtx"));
    m_script.setNextAnswer(true);
    saveMatrix();
    EXPECT_EQ(ReadAll(path("hill.mtx")), testsupport::BytesOf(m_window.document().matrix()));

    // The map the view reads is never written over: a warning, and no question.
    m_script.setNextFileName(map);
    saveMatrix();
    EXPECT_EQ(m_script.takeMessage().kind, Kind::Warning);
    EXPECT_NE(m_script.asked().back().kind, Kind::Question);
}

// Neither File menu save writes over a file the view reads: naming the map shown, the gradient in
// use, or a link to it, Save matrix as and Save image each answer with a warning that says which
// file it is, ask no question (neither "replace?" nor the image's size) and leave the file as it
// was.
TEST_F(ViewerDialogsTest, EitherSaveNamingAFileTheViewReadsIsAWarningNotAQuestion)
{
    QByteArray ramp;
    for (int k = 0; k < 256; ++k)
        ramp += QByteArray(3, char(k)) + QByteArray(1, '\0');
    const QString gradient = testsupport::WriteAll(path("named.pix"), ramp);
    // The gradient under another name: a symbolic link, or a hard link where the tests make no
    // symbolic ones (on Windows QFile::link makes a shell shortcut, a file of its own).
    if (testsupport::SymbolicLinksMade) {
        ASSERT_TRUE(QFile::link(gradient, path("link.pix")));
    } else {
        std::error_code error;
        std::filesystem::create_hard_link(
            platform::FileSystemPath(gradient), platform::FileSystemPath(path("link.pix")), error);
        ASSERT_FALSE(error) << error.message();
    }
    m_window.mapSource().setSettings({QFile::encodeName(gradient).toStdString(), {}});
    const QString map = testsupport::WriteMap(path("map.bmp"), 30, 30, testsupport::RampGreys);
    m_window.openFile(map);
    QTRY_VERIFY(command(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S))->isEnabled());
    const QByteArray mapBytes = ReadAll(map);

    struct Save {
        const char *name;
        std::function<void()> command;
    };
    struct Target {
        QString path;
        const char *what;
        QByteArray bytes;
    };
    for (const Save &save :
        {Save{"Save matrix as", [this] { saveMatrix(); }}, Save{"Save image", [this] { saveImage(); }}}) {
        for (const Target &target :
            {Target{map, "the file shown", mapBytes}, Target{gradient, "the gradient in use", ramp},
                Target{path("link.pix"), "the gradient in use", ramp}}) {
            SCOPED_TRACE(std::string(save.name) + " over " + target.path.toStdString());
            const std::size_t askedBefore = m_script.asked().size();
            m_script.setNextFileName(target.path);
            save.command();
            const uitest::ScriptedToolkit::Dialog warning = m_script.takeMessage();
            EXPECT_EQ(warning.kind, Kind::Warning);
            EXPECT_TRUE(warning.text.contains(QString::fromLatin1(target.what))) << warning.text.toStdString();
            // The file, then the warning: nothing else was asked.
            ASSERT_EQ(m_script.asked().size(), askedBefore + 2);
            EXPECT_EQ(m_script.asked()[askedBefore].kind, Kind::SaveFile);
            EXPECT_EQ(m_script.asked().back().kind, Kind::Warning);
            EXPECT_EQ(ReadAll(target.path), target.bytes);
        }
    }
}

// Two grids shown as one mosaic: named by the first and the count, neither one written over, and
// once saved the matrix alone is the file shown.
TEST_F(ViewerDialogsTest, AMosaicIsNamedByItsFirstFileAndOnceSavedIsTheMatrixAlone)
{
    testsupport::WriteAll(path("west.asc"), "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2\n3 4\n");
    testsupport::WriteAll(path("east.asc"), "ncols 2\nnrows 2\nxllcorner 2\nyllcorner 0\ncellsize 1\n5 6\n7 8\n");
    m_window.mapSource().setImportArguments({"--cells", "4x2"});
    m_window.openFile(path("west.asc"), {platform::FileSystemPath(path("east.asc"))});
    // Imported in the background: the east grid's corner in the mosaic's.
    QTRY_COMPARE_WITH_TIMEOUT(m_window.document().matrix().cell(3, 1), 8, 10000);
    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("west.asc + 1 more - Hillwright viewer"));

    const QByteArray east = ReadAll(path("east.asc"));
    m_script.setNextFileName(path("east.asc"));
    saveMatrix();
    EXPECT_TRUE(m_script.takeMessage().text.contains(QStringLiteral("the file shown")));
    EXPECT_EQ(ReadAll(path("east.asc")), east);

    m_script.setNextFileName(path("mosaic.mtx"));
    trigger(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(m_window.document().path(), path("mosaic.mtx"));
    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("mosaic.mtx - Hillwright viewer"));
    EXPECT_TRUE(m_window.mapSource().moreSources().empty());
}

// The viewer's warnings and its error line speak its language: English as the viewer is written,
// Russian through its translation, with the number, the file as the system spells it and the
// reason translated.
TEST_F(ViewerDialogsTest, ErrorsSpeakTheViewersLanguage)
{
    // Saving a map's matrix over the map itself is refused with a warning.
    const QString map = testsupport::WriteMap(path("map.bmp"), 30, 30, testsupport::RampGreys);
    m_window.openFile(map);
    QTRY_VERIFY(command(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S))->isEnabled());
    const auto refused = [&] {
        m_script.setNextFileName(map);
        saveMatrix();
        return m_script.takeMessage().text;
    };
    const QString english = refused();
    EXPECT_EQ(english,
        QStringLiteral("Error 75: Path/File access error\n\nCannot write %1: it is the file shown; "
                       "choose another output")
            .arg(QDir::toNativeSeparators(map)))
        << english.toStdString();
    {
        const platform::Translations translations(platform::DesktopProgram::Viewer, platform::Language::Russian);
        const QString russian = refused();
        EXPECT_EQ(russian,
            QStringLiteral("Ошибка 75: Ошибка доступа к пути или файлу\n\nНе удаётся записать %1: это "
                           "файл, который сейчас показан; выберите другой файл")
                .arg(QDir::toNativeSeparators(map)))
            << russian.toStdString();
    }

    // A matrix file cut short: the line says why until a whole one comes.
    m_window.openFile(path("temp.mtx"));
    const auto lineFor = [this](int bytes) {
        QFile file(path("temp.mtx"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(QByteArray(bytes, '\0')) == bytes);
        file.close();
        const QString count = QStringLiteral("%1 ").arg(bytes);
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_window.message().contains(count); }, 3000))
            << m_window.message().toStdString();
        return m_window.message().section(QLatin1Char('\n'), 0, 0);
    };
    const QString shown = QDir::toNativeSeparators(path("temp.mtx"));
    EXPECT_EQ(lineFor(100),
        QStringLiteral("Error 321: %1 holds 100 bytes, fewer than the 20180 of a matrix file").arg(shown));
    const platform::Translations translations(platform::DesktopProgram::Viewer, platform::Language::Russian);
    EXPECT_EQ(lineFor(50),
        QStringLiteral("Ошибка 321: %1: слишком короткий для файла матрицы (50 из 20180 байт)").arg(shown));
}

TEST(ViewerFirstSizeTest, FitsTheScreenWithinItsPreferredAndItsSmallestSize)
{
    const QSize minimum = viewer::ViewerWindow::MinimumSize;
    struct Row {
        QRect available;
        QSize expected;
    };
    const Row rows[] = {
        {QRect(0, 0, 1920, 1040), QSize(900, 780)},
        {QRect(0, 27, 1366, 714), QSize(900, 666)},
        {QRect(0, 0, 1024, 576), QSize(900, 528)},
        {QRect(0, 0, 500, 400), minimum},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.available.height());
        const QRect first = viewer::FirstGeometry(row.available, minimum);
        EXPECT_EQ(first.size(), row.expected);
        EXPECT_LE((first.center() - row.available.center()).manhattanLength(), 1);
    }
}

void ExpectWholeOnScreen(const QRect &screen)
{
    viewer::ViewerWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(screen.contains(window.frameGeometry()))
        << window.frameGeometry().width() << " x " << window.frameGeometry().height();
    // Every item of the tool bars, none pushed into an overflow menu, and the status line's parts.
    QList<QWidget *> shown{window.menuBar(), window.statusBar(), &window.view()};
    for (QToolBar *bar : window.findChildren<QToolBar *>())
        for (QAction *action : bar->actions())
            if (!action->isSeparator())
                shown << bar->widgetForAction(action);
    for (QWidget *child : window.statusBar()->findChildren<QLabel *>())
        shown << child;
    for (QWidget *widget : shown) {
        ASSERT_NE(widget, nullptr);
        SCOPED_TRACE(widget->metaObject()->className());
        const QRect onScreen(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        EXPECT_TRUE(widget->isVisible());
        EXPECT_TRUE(screen.contains(onScreen))
            << onScreen.x() << ", " << onScreen.y() << " " << onScreen.width() << " x " << onScreen.height();
    }
    // The legend is drawn at the bottom of the view: the whole view shows, above the status line.
    EXPECT_GT(window.view().height(), 200);
    EXPECT_LE(window.view().mapTo(&window, QPoint(0, window.view().height())).y(), window.statusBar()->y());
}

// This test program runs on an offscreen screen of 1024 x 600: the window opens inside it, and
// every control, the status line and the legend lie within the screen, in both languages.
TEST(ViewerSmallScreenTest, EveryControlStatusLineAndLegendShowOnA1024By600Screen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(screen.size(), QSize(1024, 600)) << "run under QT_QPA_PLATFORM=offscreen:configfile=screen-1024x600.json";
    for (const platform::Language language : {platform::Language::English, platform::Language::Russian}) {
        SCOPED_TRACE(platform::CodeOf(language));
        const platform::Translations translations(platform::DesktopProgram::Viewer, language);
        ExpectWholeOnScreen(screen);
    }
}

} // namespace
