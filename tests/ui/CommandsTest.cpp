// The three commands, their dialogs answered from a script: open map, save matrix and preview.
#include <QDir>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <optional>
#include <system_error>

#include "UiFixture.h"
#include "core/GradientTable.h"
#include "core/HeightMatrix.h"
#include "core/MatrixBuilder.h"
#include "platform/Languages.h"
#include "platform/MapImage.h"
#include "tests/support/InProcessBuild.h"
#include "tests/support/SymbolicLinks.h"
#include "tests/support/VirtualMemory.h"

namespace uitest {
namespace {

constexpr std::int32_t Border = 0xFF00FF;

using testsupport::ExpectedFile;
using ui::Role;
using Kind = ScriptedToolkit::Dialog::Kind;

using OpenMapTest = WindowFixture;

TEST_F(OpenMapTest, SmallerMapLeavesNothingOfTheEarlierOne)
{
    openMap(WriteMap(file("full.bmp"), 71, 71, RampGreys));
    EXPECT_EQ(mapSurface().colourAt(70, 70), ColourOf(RampGreys(70, 70)));

    openMap(WriteMap(file("small.bmp"), 40, 30, OtherGreys));
    for (int y = 0; y < 71; ++y) {
        for (int x = 0; x < 71; ++x) {
            const std::int32_t expected = x < 40 && y < 30 ? ColourOf(OtherGreys(x, y)) : Border;
            ASSERT_EQ(mapSurface().colourAt(x, y), expected) << x << ", " << y;
        }
    }
    // The window shows the image it reads.
    const QImage shown = mapSurface().grab().toImage();
    EXPECT_EQ(shown.pixel(39, 29), OtherGreys(39, 29));
    EXPECT_EQ(shown.pixel(40, 0), 0xFFFF00FF);
}

TEST_F(OpenMapTest, CancelFirstAndUnreadableFilesChangeNothing)
{
    cancelOpen();
    EXPECT_EQ(mapSurface().colourAt(0, 0), Border);
    EXPECT_EQ(mapSurface().colourAt(70, 70), Border);

    const QString map = WriteMap(file("map.bmp"), 71, 71, RampGreys);
    openMap(map);
    const QImage before = mapSurface().image().image();

    QFile notPicture(file("notes.bmp"));
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("not a picture at all\n");
    notPicture.close();
    openMap(notPicture.fileName());
    EXPECT_EQ(mapSurface().image().image(), before);
    openMap(file("typed-but-missing.bmp"));
    EXPECT_EQ(mapSurface().image().image(), before);
    // No message was shown: the fixture fails on any dialog that nobody answered.
}

TEST_F(OpenMapTest, CancelReadsTheHeldFileAgainFromDisk)
{
    const QString map = WriteMap(file("map.bmp"), 71, 71, RampGreys);
    openMap(map);
    WriteMap(map, 20, 20, OtherGreys);
    cancelOpen();
    EXPECT_EQ(mapSurface().colourAt(19, 19), ColourOf(OtherGreys(19, 19)));
    EXPECT_EQ(mapSurface().colourAt(20, 0), Border);

    ASSERT_TRUE(QFile::remove(map));
    cancelOpen();
    EXPECT_EQ(mapSurface().colourAt(19, 19), ColourOf(OtherGreys(19, 19)));
}

// What the program does with a map named on its command line.
TEST_F(OpenMapTest, MapOpenedByNameActsAsAChosenOne)
{
    const QString map = WriteMap(file("map.bmp"), 40, 30, OtherGreys);
    // A relative name is taken from the working folder, as the dialog would report it.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
    m_window->openMapFile(QStringLiteral("map.bmp"));
    ASSERT_TRUE(QDir::setCurrent(previous));
    EXPECT_EQ(mapSurface().colourAt(39, 29), ColourOf(OtherGreys(39, 29)));
    EXPECT_EQ(mapSurface().colourAt(40, 0), Border);

    // The dialog holds it: the next one starts from it, and Cancel reads it again.
    WriteMap(map, 71, 71, RampGreys);
    cancelOpen();
    ASSERT_EQ(m_script->asked().size(), 1U);
    const QFileInfo held(m_script->asked()[0].startName);
    EXPECT_TRUE(held.isAbsolute()) << held.filePath().toStdString();
    EXPECT_EQ(held.canonicalFilePath(), QFileInfo(map).canonicalFilePath());
    EXPECT_EQ(mapSurface().colourAt(70, 70), ColourOf(RampGreys(70, 70)));

    // A file that is no picture is ignored without a message, and held all the same.
    const QImage before = mapSurface().image().image();
    QFile notPicture(file("notes.bmp"));
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("not a picture at all\n");
    notPicture.close();
    m_window->openMapFile(notPicture.fileName());
    EXPECT_EQ(mapSurface().image().image(), before);
    cancelOpen();
    EXPECT_EQ(m_script->asked().back().startName, QDir::toNativeSeparators(notPicture.fileName()));
    EXPECT_EQ(mapSurface().image().image(), before);
}

TEST_F(OpenMapTest, AsksForBitmapsEachTimeStartingFromTheHeldName)
{
    const QString map = WriteMap(file("map.bmp"), 10, 10, RampGreys);
    cancelOpen();
    openMap(map);
    cancelOpen();
    const std::vector<ScriptedToolkit::Dialog> &asked = m_script->asked();
    ASSERT_EQ(asked.size(), 3U);
    const QString held[] = {QString(), QString(), map};
    for (std::size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(asked[i].kind, Kind::OpenFile);
        // The bitmaps first and selected, then every picture the loader reads, then all files.
        EXPECT_TRUE(
            asked[i].filter.startsWith(QStringLiteral("Графическая ч-б карта (*.bmp)|*.bmp|Все изображения (")));
        EXPECT_TRUE(asked[i].filter.contains(QStringLiteral("*.bmp;")));
        EXPECT_TRUE(asked[i].filter.contains(QStringLiteral(";*.png;")));
        EXPECT_TRUE(asked[i].filter.endsWith(QStringLiteral("|Все файлы (*)|*")));
        EXPECT_EQ(asked[i].filterIndex, 0);
        EXPECT_EQ(asked[i].startName, held[i]);
    }
}

// Only a file that is no picture the reader can read is ignored: running out of memory while
// loading one is reported as the other commands report their errors, for a map chosen in the
// dialog and one named on the command line alike. The surface keeps its picture either way.
TEST_F(OpenMapTest, OutOfMemoryIsReportedWhereAnUnreadableFileIsIgnored)
{
    // The reports below are read in the window's English, its translation of its Russian texts.
    const platform::Translations english(platform::DesktopProgram::Window, platform::Language::English);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under a virtual memory limit";
#endif
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no virtual memory limit a process sets on itself (testsupport::MemoryLimit)";
#endif
    // An RLE8 BMP of a few bytes claiming 8,192 x 8,192 pixels: within what the reader accepts
    // from a header, so it allocates the 64 MiB picture before decoding the (empty) runs.
    const QString big = testsupport::WriteAll(
        file("big.bmp"), testsupport::BmpBytes(8192, 8192, 1, {0x000000}, QByteArray("\x00\x01", 2)));
    const QString notPicture = testsupport::WriteAll(file("notes.bmp"), "not a picture at all\n");
    const QString huge = testsupport::WriteAll(file("huge.bmp"), testsupport::HugeBmp());
    openMap(WriteMap(file("map.bmp"), 71, 71, RampGreys));
    const QImage before = mapSurface().image().image();

    struct Row {
        const char *what;
        QString path;
        bool byName;   // named on the command line rather than chosen in the dialog
        bool reported; // an "out of memory" report, or nothing shown
    };
    const Row rows[] = {
        {"out of memory, chosen", big, false, true},
        {"out of memory, named", big, true, true},
        {"not a picture", notPicture, false, false},
        {"claims too many pixels", huge, true, false},
        {"missing", file("typed-but-missing.bmp"), false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        {
            const testsupport::MemoryLimit limit(std::int64_t{32} << 20);
            ASSERT_TRUE(limit.active());
            if (row.byName) {
                m_window->openMapFile(row.path);
            } else {
                openMap(row.path);
            }
        }
        if (row.reported) {
            const ScriptedToolkit::Dialog shown = m_script->takeMessage();
            EXPECT_EQ(shown.kind, Kind::ErrorReport);
            EXPECT_TRUE(shown.text.startsWith(QStringLiteral("Error 7: Out of memory"))) << shown.text.toStdString();
        }
        EXPECT_TRUE(m_script->messagesTaken()) << "a message for a file to ignore";
        EXPECT_EQ(mapSurface().image().image(), before);
    }

    // With memory to spare the same file loads: its runs end at once, leaving palette entry 0.
    openMap(big);
    EXPECT_EQ(mapSurface().colourAt(70, 70), 0x000000);
}

using SaveTest = WindowFixture;

TEST_F(SaveTest, WritesTheNameAsTypedWithTheBytesOfTheBuild)
{
    const QString map = WriteMap(file("map.bmp"), 71, 71, RampGreys);
    openMap(map);
    maximumBox().setText(QStringLiteral("1000"));
    minimumBox().setText(QStringLiteral("-20"));
    widthBox().setText(QStringLiteral("1234"));
    core::TextFields fields;
    fields.maximum = "1000";
    fields.minimum = "-20";
    fields.width = "1234";
    const QByteArray expected = ExpectedFile({map}, fields);
    ASSERT_EQ(expected.size(), qsizetype(core::MatrixFileSize));

    struct Row {
        const char *typed;
        const char *written;
    };
    const Row rows[] = {{"hill", "hill.mtx"}, {"a.mtx", "a.mtx.mtx"}, {"", ".mtx"}, {" two words ", " two words .mtx"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        save(QString::fromUtf8(row.typed));
        EXPECT_EQ(ReadAll(file(QString::fromUtf8(row.written))), expected);
    }
    EXPECT_EQ(writtenFiles().size(), qsizetype(std::size(rows)));
    EXPECT_EQ(minimumBox().text(), QStringLiteral("20")); // the build rewrote the negative minimum

    // The converter, given the same map and texts, writes the same bytes.
    const QString converted = file("cli.mtx");
    const int exitCode = QProcess::execute(QStringLiteral(HILLWRIGHT_CLI),
        {QStringLiteral("convert"), map, QStringLiteral("-o"), converted, QStringLiteral("--max=1000"),
            QStringLiteral("--min=-20"), QStringLiteral("--width=1234"), QStringLiteral("--gradient"),
            file("gradient.pix")});
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(ReadAll(converted), expected);
}

// A save tells where it went without a box to dismiss: the title names the file for a few
// seconds, and the save button's tooltip keeps its full path. Cancel and a failed save say nothing.
TEST_F(SaveTest, TitleAndTooltipTellWhereTheMatrixWent)
{
    auto &saveButton = control<QPushButton>(Role::SaveButton);
    const QString folder = QDir::toNativeSeparators(m_folder.path());
    EXPECT_TRUE(saveButton.toolTip().endsWith(folder));
    EXPECT_TRUE(control<QPushButton>(Role::PreviewButton)
                    .toolTip()
                    .endsWith(QDir::toNativeSeparators(file(QStringLiteral("temp.mtx")))));
    EXPECT_FALSE(control<QPushButton>(Role::OpenButton).toolTip().isEmpty());

    openMap(WriteMap(file("map.bmp"), 71, 71, RampGreys));
    m_script->setNextNameCancel();
    click(Role::SaveButton);
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Hillwright v1.0"));

    save(QStringLiteral("hill"));
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Сохранено: hill.mtx"));
    EXPECT_TRUE(saveButton.toolTip().startsWith(QStringLiteral("Построить матрицу высот")));
    EXPECT_TRUE(saveButton.toolTip().endsWith(
        QStringLiteral("Последний сохранённый файл:\n") + QDir::toNativeSeparators(file(QStringLiteral("hill.mtx")))));

    auto *timer = m_window->findChild<QTimer *>(QStringLiteral("savedTitleTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), ui::MapWindow::SavedTitleMilliseconds);
    timer->start(1);
    QTRY_COMPARE(m_window->windowTitle(), QStringLiteral("Hillwright v1.0"));
    // The tooltip still names the last file once the title has moved on.
    EXPECT_TRUE(saveButton.toolTip().contains(QStringLiteral("hill.mtx")));
}

TEST_F(SaveTest, MatrixKeepsWhatAnEarlierBuildLeftOutsideASmallerMap)
{
    const QString full = WriteMap(file("full.bmp"), 71, 71, RampGreys);
    const QString small = WriteMap(file("small.bmp"), 40, 30, OtherGreys);
    openMap(full);
    preview();
    openMap(small);
    save(QStringLiteral("second"));

    const QByteArray written = ReadAll(file("second.mtx"));
    EXPECT_EQ(written, ExpectedFile({full, small}, {}));
    EXPECT_NE(written, ExpectedFile({small}, {}));
}

TEST_F(SaveTest, RewrittenTextsShowWhileThePromptIsOpenAndCancelWritesNothing)
{
    openMap(WriteMap(file("map.bmp"), 71, 71, RampGreys));
    maximumBox().setText(QStringLiteral("-300"));
    minimumBox().setText(QStringLiteral("-2.5"));
    QString maximumDuringPrompt;
    QString minimumDuringPrompt;
    ScriptedToolkit::Dialog prompt;
    m_script->setWhileNextOpen([&](const ScriptedToolkit::Dialog &dialog) {
        maximumDuringPrompt = maximumBox().text();
        minimumDuringPrompt = minimumBox().text();
        prompt = dialog;
    });
    m_script->setNextNameCancel();
    click(Role::SaveButton);
    EXPECT_EQ(maximumDuringPrompt, QStringLiteral("300"));
    EXPECT_EQ(minimumDuringPrompt, QStringLiteral("2.5"));
    EXPECT_EQ(prompt.kind, Kind::InputBox);
    EXPECT_EQ(prompt.title, QStringLiteral("Сохраняем матрицу в каталог с программой"));
    // The described prompt, and under it the folder the matrix goes to.
    EXPECT_EQ(prompt.text, QStringLiteral("Введите имя матрицы\n\u2192 ") + QDir::toNativeSeparators(m_folder.path()));
    EXPECT_EQ(writtenFiles(), QStringList());
    EXPECT_EQ(maximumBox().text(), QStringLiteral("300"));
    EXPECT_EQ(minimumBox().text(), QStringLiteral("2.5"));
    EXPECT_EQ(m_window->session().matrix.Width, 2000); // the build stands
}

using PreviewTest = WindowFixture;

TEST_F(PreviewTest, WritesTempThenTellsToStartTheViewer)
{
    const QString map = WriteMap(file("map.bmp"), 71, 71, RampGreys);
    openMap(map);
    const QByteArray expected = ExpectedFile({map}, {});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(file("temp.mtx"));
        QByteArray writtenWhenShown;
        m_script->setWhileNextOpen(
            [&](const ScriptedToolkit::Dialog &) { writtenWhenShown = ReadAll(file("temp.mtx")); });
        const ScriptedToolkit::Dialog shown = preview();
        EXPECT_EQ(writtenWhenShown, expected); // closed and complete before the message shows
        EXPECT_EQ(shown.kind, Kind::Message);
        EXPECT_EQ(shown.text, QStringLiteral("Runtime error 111 / Запустите файл preview.exe вручную"));
    }
    save(QStringLiteral("named"));
    EXPECT_EQ(ReadAll(file("named.mtx")), ReadAll(file("temp.mtx")));
    EXPECT_TRUE(m_window->isVisible());
}

// A failing command reports its error and the window goes on: the texts stay as the failure left
// them, nothing is written, and the next command works.
using CommandErrorTest = WindowFixture;

TEST_F(CommandErrorTest, ReportsAndKeepsRunning)
{
    // The reports below are read in the window's English, its translation of its Russian texts.
    const platform::Translations english(platform::DesktopProgram::Window, platform::Language::English);
    struct Row {
        const char *what;
        std::optional<Role> box; // the text box to spoil, if any
        const char *spoiled;
        Role command;
        const char *name;        // the answer at the prompt, or nullptr when none is asked for
        const char *folderInWay; // a folder of this name in the program folder, or nullptr
        const char *report;
        const char *reason; // a part of the reason the report should carry
    };
    const Row rows[] = {
        {"width no number", Role::WidthBox, "abc", Role::SaveButton, nullptr, nullptr, "Error 13: Type mismatch\n\n",
            "\"abc\""},
        {"length too large", Role::LengthBox, "1e20", Role::SaveButton, nullptr, nullptr, "Error 6: Overflow\n\n",
            "1e20"},
        {"maximum no number", Role::MaximumBox, "", Role::PreviewButton, nullptr, nullptr,
            "Error 13: Type mismatch\n\n", "maximum"},
        {"missing folder", {}, nullptr, Role::SaveButton, "maps/hill", nullptr, "Error 76: Path not found\n\n",
            "maps/hill.mtx"},
        {"temp.mtx is a folder", {}, nullptr, Role::PreviewButton, nullptr, "temp.mtx",
            "Error 75: Path/File access error\n\n", "temp.mtx"},
    };
    openMap(WriteMap(file("map.bmp"), 71, 71, RampGreys));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        if (row.box)
            box(*row.box).setText(QString::fromUtf8(row.spoiled));
        if (row.folderInWay != nullptr) {
            ASSERT_TRUE(QDir(m_folder.path()).mkdir(QString::fromUtf8(row.folderInWay)));
        }

        if (row.name != nullptr)
            m_script->setNextName(QString::fromUtf8(row.name));
        click(row.command);
        const ScriptedToolkit::Dialog shown = m_script->takeMessage();

        EXPECT_EQ(shown.kind, Kind::ErrorReport);
        EXPECT_TRUE(shown.text.startsWith(QString::fromUtf8(row.report))) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(QDir::toNativeSeparators(QString::fromUtf8(row.reason))))
            << shown.text.toStdString();
        EXPECT_EQ(writtenFiles(), QStringList());
        EXPECT_TRUE(m_window->isVisible());
        if (row.box) {
            EXPECT_EQ(box(*row.box).text(), QString::fromUtf8(row.spoiled));
        }

        // Mend the fault; the window takes the next command as if nothing had happened.
        widthBox().setText(QStringLiteral("2000"));
        lengthBox().setText(QStringLiteral("2000"));
        maximumBox().setText(QStringLiteral("300"));
        save(QStringLiteral("after"));
        EXPECT_EQ(ReadAll(file("after.mtx")).size(), qsizetype(core::MatrixFileSize));
        ASSERT_TRUE(QFile::remove(file("after.mtx")));
        if (row.folderInWay != nullptr) {
            ASSERT_TRUE(QDir(m_folder.path()).rmdir(QString::fromUtf8(row.folderInWay)));
        }
    }
}

// The report speaks the window's language: Russian as the window is written, English through its
// translation, each with the number, the file as the system spells it and the reason translated.
TEST_F(CommandErrorTest, ReportsInTheWindowsLanguage)
{
    const QString map = WriteMap(file("pic.mtx"), 71, 71, RampGreys); // a map under a matrix's name
    openMap(map);
    struct Row {
        const char *what;
        const char *width; // the width text
        const char *name;  // the answer at the prompt
        QString path;      // %1 of the reports
        const char *russian;
        const char *english;
    };
    const Row rows[] = {
        {"a width that is no number", "abc", nullptr, {},
            "Ошибка 13: Несоответствие типа\n\nтекст «abc» в поле «ширина» — не число",
            "Error 13: Type mismatch\n\nthe width text \"abc\" is not a number"},
        {"a folder that is not there", "2000", "maps/hill", file("maps/hill.mtx"),
            "Ошибка 76: Путь не найден\n\nНе удаётся открыть %1 для записи: нет такого файла или папки",
            "Error 76: Path not found\n\nCannot open %1 for writing: No such file or directory"},
        {"the map's own name", "2000", "pic", map,
            "Ошибка 75: Ошибка доступа к пути или файлу\n\nНе удаётся записать %1: это открытая карта; выберите "
            "другой файл",
            "Error 75: Path/File access error\n\nCannot write %1: it is the map opened; choose another output"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const auto reported = [&] {
            widthBox().setText(QString::fromUtf8(row.width));
            if (row.name != nullptr)
                m_script->setNextName(QString::fromUtf8(row.name));
            click(Role::SaveButton);
            return m_script->takeMessage().text;
        };
        const auto expected = [&row](const char *text) {
            return QString::fromUtf8(text).replace(QStringLiteral("%1"), QDir::toNativeSeparators(row.path));
        };
        const QString russian = reported();
        EXPECT_EQ(russian, expected(row.russian)) << russian.toStdString();
        const platform::Translations english(platform::DesktopProgram::Window, platform::Language::English);
        const QString inEnglish = reported();
        EXPECT_EQ(inEnglish, expected(row.english)) << inEnglish.toStdString();
    }
}

// Neither command writes over a file the window reads, under any name that resolves to it: the
// gradient and the map opened, through a symbolic link, a hard link or the map's own name. Each
// refusal is an error report; the file keeps its bytes and the window goes on.
TEST_F(CommandErrorTest, NeverWritesOverTheGradientOrTheMap)
{
    // The reports below are read in the window's English, its translation of its Russian texts.
    const platform::Translations english(platform::DesktopProgram::Window, platform::Language::English);
    const QString map = WriteMap(file("pic.mtx"), 71, 71, RampGreys); // a map under a matrix's name
    openMap(map);
    const QString gradient = file("gradient.pix");
    struct Row {
        const char *what;
        Role command;
        const char *name; // the answer at the prompt, or nullptr for the preview
        QString linked;   // what <name>.mtx (temp.mtx for the preview) is made another name of
        bool hard;        // a hard link rather than a symbolic one
        const char *role;
    };
    const Row rows[] = {
        {"save onto the map's own name", Role::SaveButton, "pic", {}, false, "the map opened"},
        {"save through a link to the gradient", Role::SaveButton, "g", gradient, false, "the gradient in use"},
        {"save onto a hard link of the gradient", Role::SaveButton, "g", gradient, true, "the gradient in use"},
        {"save through a link to the map", Role::SaveButton, "m", map, false, "the map opened"},
        {"preview through a link to the gradient", Role::PreviewButton, nullptr, gradient, false,
            "the gradient in use"},
        {"preview onto a hard link of the map", Role::PreviewButton, nullptr, map, true, "the map opened"},
    };
    const QByteArray gradientBytes = ReadAll(gradient);
    const QByteArray mapBytes = ReadAll(map);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        if (!row.linked.isEmpty() && !row.hard && !testsupport::SymbolicLinksMade)
            continue; // testsupport::NoSymbolicLinks; the hard links still run
        const QString output = file(row.name != nullptr ? row.name : "temp") + QStringLiteral(".mtx");
        if (!row.linked.isEmpty()) {
            std::error_code error;
            if (row.hard)
                std::filesystem::create_hard_link(row.linked.toStdString(), output.toStdString(), error);
            else
                std::filesystem::create_symlink(row.linked.toStdString(), output.toStdString(), error);
            ASSERT_FALSE(error) << error.message();
        }
        if (row.name != nullptr)
            m_script->setNextName(QString::fromUtf8(row.name));
        click(row.command);
        const ScriptedToolkit::Dialog shown = m_script->takeMessage();
        EXPECT_EQ(shown.kind, Kind::ErrorReport);
        EXPECT_TRUE(shown.text.startsWith(QStringLiteral("Error 75"))) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(QString::fromUtf8(row.role))) << shown.text.toStdString();
        EXPECT_EQ(ReadAll(gradient), gradientBytes);
        EXPECT_EQ(ReadAll(map), mapBytes);
        if (!row.linked.isEmpty())
            QFile::remove(output);
    }
    // A name of its own is written as ever.
    save(QStringLiteral("hill"));
    EXPECT_EQ(ReadAll(file("hill.mtx")).size(), qsizetype(core::MatrixFileSize));
}

} // namespace
} // namespace uitest
