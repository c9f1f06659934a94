// The viewer and its import child, with a stand-in hillwright-import beside a copy of the viewer
// (a script that counts its runs and answers with a prepared matrix, or hangs): the source is
// imported again only when it changed (any one of a mosaic's sources), and the child ends when
// the viewer is told to end.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/HeightMatrix.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::TempFolder;

// A copy of the viewer in folder with the script as its hillwright-import.
std::filesystem::path viewerWithImport(const TempFolder &folder, const std::string &script)
{
    std::filesystem::copy_file(HILLWRIGHT_VIEW, folder / "hillwright-view");
    std::ofstream(folder / "hillwright-import") << "#!/bin/sh\n" << script;
    std::filesystem::permissions(folder / "hillwright-import", std::filesystem::perms::owner_all);
    return folder / "hillwright-view";
}

std::string contentOf(const std::filesystem::path &path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int linesOf(const std::filesystem::path &path)
{
    const std::string text = contentOf(path);
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A copy of the viewer in folder whose hillwright-import writes its process number to
// folder/import.pid and then never answers (it sleeps for seconds), as over a source that stalls
// GDAL (a FIFO, a dead server); beside it folder/source.tif to open and an empty folder/tmp.
std::filesystem::path viewerWithHangingImport(const TempFolder &folder, int seconds)
{
    const auto program = viewerWithImport(
        folder, "echo $$ > '" + (folder / "import.pid").string() + "'\nexec sleep " + std::to_string(seconds) + "\n");
    std::ofstream(folder / "source.tif") << "any";
    std::filesystem::create_directories(folder / "tmp");
    return program;
}

// Starts the viewer on the sources in the offscreen platform, its temporary files under tmp.
void start(QProcess &viewer, const std::filesystem::path &program, const std::vector<std::filesystem::path> &sources,
    const std::filesystem::path &tmp)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("TMPDIR", QString::fromStdString(tmp.string()));
    viewer.setProcessEnvironment(environment);
    QStringList arguments;
    for (const std::filesystem::path &source : sources)
        arguments << QString::fromStdString(source.string());
    viewer.start(QString::fromStdString(program.string()), arguments);
    ASSERT_TRUE(viewer.waitForStarted());
}

// Whether the process is gone: no such process, or one that has ended and waits to be reaped.
bool ended(pid_t pid)
{
    const std::string stat = contentOf("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z');
}

TEST(ViewerImport, AnUnchangedMosaicIsImportedOnceAndAgainWhenAnyOfItsSourcesChanges)
{
    TempFolder folder;
    core::HeightMatrix matrix;
    matrix.Width = 2000;
    matrix.Length = 2000;
    matrix.cell(3, 4) = 120;
    core::WriteMatrixFile(matrix, folder / "prepared.mtx");
    const std::filesystem::path log = folder / "imports.log";
    const auto program = viewerWithImport(folder,
        "echo \"$1 $2\" >> '" + log.string() + "'\n" +
            "out=; previous=\nfor a in \"$@\"; do [ \"$previous\" = -o ] && out=$a; previous=$a; done\n"
            "cp '" +
            (folder / "prepared.mtx").string() + "' \"$out\"\n");
    std::ofstream(folder / "west.tif") << "first";
    std::ofstream(folder / "east.tif") << "first";
    std::filesystem::create_directories(folder / "tmp");
    QProcess viewer;
    start(viewer, program, {folder / "west.tif", folder / "east.tif"}, folder / "tmp");
    // Six polls of the sources (500 ms each), nothing changed: one import of both.
    QThread::msleep(3000);
    EXPECT_EQ(contentOf(log), (folder / "west.tif").string() + " " + (folder / "east.tif").string() + "\n");
    std::ofstream(folder / "west.tif") << "second, longer";
    QThread::msleep(2000);
    EXPECT_EQ(linesOf(log), 2);
    std::ofstream(folder / "east.tif") << "second, longer"; // not the file the window follows
    QThread::msleep(2000);
    EXPECT_EQ(linesOf(log), 3);
    ::kill(static_cast<pid_t>(viewer.processId()), SIGTERM);
    ASSERT_TRUE(viewer.waitForFinished(10000));
    EXPECT_EQ(viewer.exitCode(), 128 + SIGTERM) << viewer.readAllStandardError().toStdString();
}

TEST(ViewerImport, TheImportAndItsTemporaryFolderEndWithTheViewer)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        TempFolder folder;
        const std::filesystem::path pidFile = folder / "import.pid";
        const auto program = viewerWithHangingImport(folder, 60);
        QProcess viewer;
        start(viewer, program, {folder / "source.tif"}, folder / "tmp");
        for (int i = 0; i < 100 && contentOf(pidFile).empty(); ++i)
            QThread::msleep(50);
        const pid_t import = std::stoi(contentOf(pidFile));
        EXPECT_FALSE(ended(import));
        ::kill(static_cast<pid_t>(viewer.processId()), signal);
        ASSERT_TRUE(viewer.waitForFinished(10000));
        for (int i = 0; i < 40 && !ended(import); ++i)
            QThread::msleep(50);
        EXPECT_TRUE(ended(import));
        // The import's temporary folder is gone (Qt's own runtime folder may stay).
        for (const auto &entry : std::filesystem::directory_iterator(folder / "tmp"))
            EXPECT_TRUE(entry.path().filename().string().starts_with("runtime-")) << entry.path();
        if (!ended(import))
            ::kill(import, SIGKILL);
    }
}

TEST(ViewerImport, TheWindowAnswersWhileTheImportRunsAndEndsIt)
{
    TempFolder folder;
    const std::filesystem::path pidFile = folder / "import.pid";
    const auto program = viewerWithHangingImport(folder, 30);
    QProcess viewer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("TMPDIR", QString::fromStdString((folder / "tmp").string()));
    viewer.setProcessEnvironment(environment);
    // --grab saves the window once it is drawn: only a window whose event loop runs gets there.
    viewer.start(QString::fromStdString(program.string()),
        {QString::fromStdString((folder / "source.tif").string()), "--grab",
            QString::fromStdString((folder / "window.png").string())});
    ASSERT_TRUE(viewer.waitForFinished(15000));
    EXPECT_EQ(viewer.exitCode(), 0) << viewer.readAllStandardError().toStdString();
    EXPECT_TRUE(std::filesystem::exists(folder / "window.png"));
    const pid_t import = std::stoi(contentOf(pidFile));
    for (int i = 0; i < 40 && !ended(import); ++i)
        QThread::msleep(50);
    EXPECT_TRUE(ended(import));
    if (!ended(import))
        ::kill(import, SIGKILL);
}

} // namespace
