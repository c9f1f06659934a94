// hillwright-cli convert --watch with real processes and real files: a rename-over save and a
// write in place each give one conversion equal to a fresh one, a cut-short save keeps the last
// .mtx, and SIGINT or SIGTERM end it with 0.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/CliRunner.h"
#include "tests/support/InPlaceSave.h"
#include "tests/support/InProcessBuild.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using clitest::ReadBytes;

namespace {

// One running "convert MAP --watch" and what it has said so far.
class Watcher final {
public:
    explicit Watcher(const fs::path &map) : Watcher(std::vector<std::string>{map.string()}) {}
    explicit Watcher(const std::vector<std::string> &maps)
    {
        QStringList args{"convert"};
        for (const std::string &map : maps)
            args << QString::fromStdString(map);
        args << "--gradient" << QString::fromStdString(clitest::GreyRampGradient().string()) << "--watch";
        m_process.start(HILLWRIGHT_CLI, args);
    }
    ~Watcher()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Waits up to limit ms until test holds for what it said on stdout and stderr; returns whether it did.
    bool waitFor(const std::function<bool(const std::string &out, const std::string &err)> &test, int limit = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!(read(), test(m_out, m_err))) {
            if (timer.elapsed() > limit || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(50);
        }
        return true;
    }
    // Lets it run for a while and returns how many conversions it has reported.
    int conversionsAfterPause(int pause = 400)
    {
        QThread::msleep(static_cast<unsigned long>(pause));
        read();
        return conversions();
    }
    // Takes in what it said, waiting up to limit ms for it to say something.
    void pump(int limit)
    {
        m_process.waitForReadyRead(limit);
        read();
    }
    int conversions() const { return static_cast<int>(std::count(m_out.begin(), m_out.end(), '\n')); }
    const std::string &err() const { return m_err; }

    // Sends the signal and returns the exit code, -1 when it did not end normally within 20 s.
    int end(int signal)
    {
        ::kill(static_cast<pid_t>(m_process.processId()), signal);
        if (!m_process.waitForFinished(20000) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }

private:
    void read()
    {
        m_out += m_process.readAllStandardOutput().toStdString();
        m_err += m_process.readAllStandardError().toStdString();
    }
    QProcess m_process;
    std::string m_out, m_err;
};

std::vector<unsigned char> fileBytes(const std::string &example)
{
    return ReadBytes(clitest::ExampleMap(example));
}

TEST(WatchTest, EachSaveGivesOneConversionAndACutShortSaveKeepsTheLastMatrix)
{
    testsupport::TempFolder folder;
    const fs::path map = folder / "map.bmp", matrix = folder / "map.mtx";
    fs::copy_file(clitest::ExampleMap("hill.bmp"), map);
    Watcher watcher(map);
    ASSERT_TRUE(watcher.waitFor([](const std::string &out, const std::string &err) {
        return err.find("watching 1 map") != std::string::npos && !out.empty();
    })) << watcher.err();
    EXPECT_EQ(ReadBytes(matrix), testsupport::MatrixFileOf(clitest::ExampleMap("hill.bmp")));

    // A rename over the map, as most editors save.
    clitest::WriteBytes(folder / ".map.bmp.part", fileBytes("ridge.bmp"));
    fs::rename(folder / ".map.bmp.part", map);
    ASSERT_TRUE(watcher.waitFor([&](const std::string &, const std::string &) { return watcher.conversions() == 2; }));
    EXPECT_EQ(watcher.conversionsAfterPause(), 2);
    EXPECT_EQ(ReadBytes(matrix), testsupport::MatrixFileOf(clitest::ExampleMap("ridge.bmp")));

    // Written in place, in a burst of pieces.
    {
        const std::vector<unsigned char> hill = fileBytes("hill.bmp");
        std::ofstream out(map, std::ios::binary | std::ios::trunc);
        for (std::size_t at = 0; at < hill.size(); at += 4000) {
            out.write(reinterpret_cast<const char *>(hill.data() + at),
                static_cast<std::streamsize>(std::min<std::size_t>(4000, hill.size() - at)));
            out.flush();
            QThread::msleep(5);
        }
    }
    ASSERT_TRUE(watcher.waitFor([&](const std::string &, const std::string &) { return watcher.conversions() == 3; }));
    EXPECT_EQ(watcher.conversionsAfterPause(), 3);
    const std::vector<unsigned char> hillMatrix = testsupport::MatrixFileOf(clitest::ExampleMap("hill.bmp"));
    EXPECT_EQ(ReadBytes(matrix), hillMatrix);

    // Cut short: reported, and the matrix keeps the last good heights.
    std::vector<unsigned char> part = fileBytes("ridge.bmp");
    part.resize(3000);
    clitest::WriteBytes(map, part);
    ASSERT_TRUE(watcher.waitFor([](const std::string &, const std::string &err) {
        return err.find("keeps its last heights") != std::string::npos;
    })) << watcher.err();
    EXPECT_NE(watcher.err().find("cut short"), std::string::npos) << watcher.err();
    EXPECT_EQ(watcher.conversionsAfterPause(), 3);
    EXPECT_EQ(ReadBytes(matrix), hillMatrix);

    EXPECT_EQ(watcher.end(SIGINT), 0);
}

TEST(WatchTest, AMapNamedThroughALinkFollowsSavesOfItsTarget)
{
    testsupport::TempFolder folder;
    fs::create_directories(folder / "art");
    fs::copy_file(clitest::ExampleMap("hill.bmp"), folder / "art" / "hill.bmp");
    fs::create_symlink(folder / "art" / "hill.bmp", folder / "map.bmp");
    Watcher watcher(folder / "map.bmp");
    ASSERT_TRUE(watcher.waitFor([](const std::string &out, const std::string &err) {
        return err.find("watching 1 map") != std::string::npos && !out.empty();
    })) << watcher.err();
    clitest::WriteBytes(folder / "art" / ".hill.bmp.part", fileBytes("ridge.bmp"));
    fs::rename(folder / "art" / ".hill.bmp.part", folder / "art" / "hill.bmp");
    ASSERT_TRUE(watcher.waitFor([&](const std::string &, const std::string &) { return watcher.conversions() == 2; }));
    EXPECT_EQ(watcher.conversionsAfterPause(), 2);
    EXPECT_EQ(ReadBytes(folder / "map.mtx"), testsupport::MatrixFileOf(clitest::ExampleMap("ridge.bmp")));
    EXPECT_EQ(watcher.end(SIGTERM), 0);
}

TEST(WatchTest, SigtermEndsItWithSuccess)
{
    testsupport::TempFolder folder;
    fs::copy_file(clitest::ExampleMap("hill.bmp"), folder / "map.bmp");
    Watcher watcher(folder / "map.bmp");
    ASSERT_TRUE(watcher.waitFor([](const std::string &, const std::string &err) {
        return err.find("watching 1 map") != std::string::npos;
    })) << watcher.err();
    EXPECT_EQ(watcher.end(SIGTERM), 0);
}

// Outputs beside thousands of maps overflow the system's queue of notices; the watch looks at
// every map again and converts none whose bytes stand as converted: it settles at one conversion
// per map, and the next save is converted once.
TEST(WatchTest, ThousandsOfMapsWithTheirOutputsBesideThemSettle)
{
    testsupport::TempFolder folder;
    constexpr int Maps = 5000;
    std::vector<std::string> maps;
    const std::vector<unsigned char> hill = fileBytes("hill.bmp");
    for (int i = 0; i < Maps; ++i) {
        // Appended rather than "x" + std::to_string(n), on which GCC 12 at -O3 warns (falsely) of overlapping copies.
        maps.push_back((folder / std::string("m").append(std::to_string(i)).append(".bmp")).string());
        clitest::WriteBytes(maps.back(), hill);
    }
    QElapsedTimer timer;
    timer.start();
    Watcher watcher(maps);
    ASSERT_TRUE(watcher.waitFor(
        [&](const std::string &, const std::string &err) {
            return err.find("watching 5000 maps") != std::string::npos && watcher.conversions() == Maps;
        },
        120000))
        << watcher.conversions() << " conversions; " << watcher.err().substr(0, 2000);
    const qint64 firstPass = timer.elapsed();
    EXPECT_EQ(watcher.conversionsAfterPause(2000), Maps) << watcher.err().substr(0, 2000);
    std::printf("5000 maps: first pass %lld ms, settled at %d conversions\n", static_cast<long long>(firstPass),
        watcher.conversions());

    clitest::WriteBytes(folder / ".part", fileBytes("ridge.bmp"));
    fs::rename(folder / ".part", maps[17]);
    ASSERT_TRUE(
        watcher.waitFor([&](const std::string &, const std::string &) { return watcher.conversions() == Maps + 1; }));
    EXPECT_EQ(watcher.conversionsAfterPause(), Maps + 1);
    EXPECT_EQ(ReadBytes(folder / "m17.mtx"), testsupport::MatrixFileOf(clitest::ExampleMap("ridge.bmp")));
    EXPECT_EQ(watcher.end(SIGINT), 0);
}

// The map's folder renamed away and made anew (as sync tools and checkouts do) is watched again
// and said so; a folder deleted is said to be gone; a link pointed elsewhere follows its new
// target, and saves of the old one are no longer converted.
TEST(WatchTest, AReplacedFolderADeletedOneAndARepointedLink)
{
    testsupport::TempFolder folder;
    fs::create_directories(folder / "maps");
    const fs::path map = folder / "maps" / "map.bmp";
    fs::copy_file(clitest::ExampleMap("hill.bmp"), map);
    fs::create_directories(folder / "art");
    fs::copy_file(clitest::ExampleMap("hill.bmp"), folder / "art" / "a.bmp");
    fs::copy_file(clitest::ExampleMap("hill.bmp"), folder / "art" / "b.bmp");
    const fs::path link = folder / "linked.bmp";
    fs::create_symlink(folder / "art" / "a.bmp", link);
    Watcher watcher({map.string(), link.string()});
    ASSERT_TRUE(watcher.waitFor([&](const std::string &, const std::string &err) {
        return err.find("watching 2 maps") != std::string::npos && watcher.conversions() == 2;
    })) << watcher.err();

    // Replaced: renamed away, made anew with a changed map.
    fs::rename(folder / "maps", folder / "maps.old");
    fs::create_directories(folder / "maps");
    clitest::WriteBytes(map, fileBytes("ridge.bmp"));
    ASSERT_TRUE(watcher.waitFor([&](const std::string &, const std::string &err) {
        return err.find("the folder is back") != std::string::npos && watcher.conversions() == 3;
    })) << watcher.err();
    EXPECT_NE(watcher.err().find((folder / "maps").string() + ": the folder is gone"), std::string::npos)
        << watcher.err();
    EXPECT_EQ(ReadBytes(folder / "maps" / "map.mtx"), testsupport::MatrixFileOf(clitest::ExampleMap("ridge.bmp")));
    // A save into the new folder is seen.
    clitest::WriteBytes(folder / "maps" / ".part", fileBytes("hill.bmp"));
    fs::rename(folder / "maps" / ".part", map);
    ASSERT_TRUE(watcher.waitFor([&](const std::string &, const std::string &) { return watcher.conversions() == 4; }));

    // The link pointed at b (its bytes those of a: nothing to convert), then b saved: converted;
    // a saved: no longer the map's.
    fs::create_symlink(folder / "art" / "b.bmp", folder / "new-link");
    fs::rename(folder / "new-link", link);
    EXPECT_EQ(watcher.conversionsAfterPause(), 4);
    clitest::WriteBytes(folder / "art" / ".part", fileBytes("ridge.bmp"));
    fs::rename(folder / "art" / ".part", folder / "art" / "b.bmp");
    ASSERT_TRUE(watcher.waitFor([&](const std::string &, const std::string &) { return watcher.conversions() == 5; }));
    EXPECT_EQ(ReadBytes(folder / "linked.mtx"), testsupport::MatrixFileOf(clitest::ExampleMap("ridge.bmp")));
    clitest::WriteBytes(folder / "art" / ".part", fileBytes("ridge.bmp"));
    fs::rename(folder / "art" / ".part", folder / "art" / "a.bmp");
    EXPECT_EQ(watcher.conversionsAfterPause(), 5);

    // Deleted: said so, and the watch goes on for the other map.
    fs::remove_all(folder / "maps");
    ASSERT_TRUE(watcher.waitFor([&](const std::string &, const std::string &err) {
        return err.rfind("the folder is gone") != err.find("the folder is gone");
    })) << watcher.err();
    EXPECT_EQ(watcher.end(SIGTERM), 0);
}

// What sends no notice of its own: a folder above the map's moved away and made anew with the
// map's folder in it, and a link along the map's way (not the one named) pointed elsewhere. Each
// is found when the paths are looked at again: the map is converted from where it now is, and
// saves there are seen.
TEST(WatchTest, AFolderReplacedFromAboveAndALinkAlongTheWayPointedElsewhere)
{
    testsupport::TempFolder folder;
    const fs::path map = folder / "top" / "maps" / "map.bmp";
    fs::create_directories(map.parent_path());
    fs::copy_file(clitest::ExampleMap("hill.bmp"), map);
    fs::create_directories(folder / "art");
    fs::create_directories(folder / "mid");
    fs::copy_file(clitest::ExampleMap("hill.bmp"), folder / "art" / "a.bmp");
    fs::copy_file(clitest::ExampleMap("ridge.bmp"), folder / "art" / "b.bmp");
    fs::create_symlink(folder / "art" / "a.bmp", folder / "mid" / "way.bmp");
    const fs::path link = folder / "linked.bmp";
    fs::create_symlink(folder / "mid" / "way.bmp", link);
    Watcher watcher({map.string(), link.string()});
    ASSERT_TRUE(watcher.waitFor([&](const std::string &, const std::string &err) {
        return err.find("watching 2 maps") != std::string::npos && watcher.conversions() == 2;
    })) << watcher.err();

    fs::rename(folder / "top", folder / "top.old");
    fs::create_directories(map.parent_path());
    clitest::WriteBytes(map, fileBytes("ridge.bmp"));
    ASSERT_TRUE(watcher.waitFor([&](const std::string &, const std::string &err) {
        return err.find("the folder is back") != std::string::npos && watcher.conversions() == 3;
    })) << watcher.err();
    EXPECT_EQ(ReadBytes(map.parent_path() / "map.mtx"), testsupport::MatrixFileOf(clitest::ExampleMap("ridge.bmp")));
    clitest::WriteBytes(map.parent_path() / ".part", fileBytes("hill.bmp"));
    fs::rename(map.parent_path() / ".part", map);
    ASSERT_TRUE(watcher.waitFor([&](const std::string &, const std::string &) { return watcher.conversions() == 4; }))
        << watcher.err();

    // The link in mid/ pointed at b: the map is now b's bytes, and a save of b is b's.
    fs::create_symlink(folder / "art" / "b.bmp", folder / "mid" / "new-way");
    fs::rename(folder / "mid" / "new-way", folder / "mid" / "way.bmp");
    ASSERT_TRUE(watcher.waitFor([&](const std::string &, const std::string &) { return watcher.conversions() == 5; }))
        << watcher.err();
    EXPECT_EQ(ReadBytes(folder / "linked.mtx"), testsupport::MatrixFileOf(clitest::ExampleMap("ridge.bmp")));
    clitest::WriteBytes(folder / "art" / ".part", fileBytes("hill.bmp"));
    fs::rename(folder / "art" / ".part", folder / "art" / "b.bmp");
    ASSERT_TRUE(watcher.waitFor([&](const std::string &, const std::string &) { return watcher.conversions() == 6; }))
        << watcher.err();
    EXPECT_EQ(watcher.end(SIGTERM), 0);
}

// A system limit reached is named with its value and a higher one to raise it to, also where
// the usual suggestion is no higher than the limit already is. Each limit is lowered to 0 in a
// user namespace of the test's own (unshare -Ur), so nothing of the system changes; where no
// such namespace can be made the test is skipped.
TEST(WatchTest, AReachedLimitIsNamedWithAHigherValueToRaiseItTo)
{
    testsupport::TempFolder folder;
    fs::copy_file(clitest::ExampleMap("hill.bmp"), folder / "map.bmp");
    const std::regex advice(
        R"(\(fs\.inotify\.(\w+) = (\d+)\); raise it, for example with sudo sysctl fs\.inotify\.\1=(\d+))");
    for (const char *limit : {"max_inotify_instances", "max_inotify_watches"}) {
        SCOPED_TRACE(limit);
        QProcess process;
        process.start(QStringLiteral("unshare"),
            {"-Ur", "sh", "-c",
                QStringLiteral(R"(echo 0 > /proc/sys/user/%1 && exec "$0" convert "$1" --gradient "$2" --watch)")
                    .arg(QString::fromLatin1(limit)),
                HILLWRIGHT_CLI, QString::fromStdString((folder / "map.bmp").string()),
                QString::fromStdString(clitest::GreyRampGradient().string())});
        ASSERT_TRUE(process.waitForFinished(20000));
        const std::string err = process.readAllStandardError().toStdString();
        if (err.find("hillwright-cli:") == std::string::npos)
            GTEST_SKIP() << "no user namespace of its own: " << err;
        std::smatch said;
        ASSERT_TRUE(std::regex_search(err, said, advice)) << err;
        EXPECT_GT(std::stoull(said[3].str()), std::stoull(said[2].str())) << err;
        EXPECT_EQ(process.exitCode(), 1) << err;
    }
}

// Thirty seconds of saves in place (truncated, then written in pieces, as paint programs save),
// some held half written, with pauses between them from none to longer than the watch's quiet
// times, so that it converts both between saves and while one is under way: every .mtx that
// ever stands is the whole conversion of one save, never a part or a mix of two; after the last
// save its matrix stands. The duration belongs to the scenario; nothing here is timed.
TEST(WatchThroughSavesTest, ThirtySecondsOfSavesInPlaceNeverLeaveATornMatrix)
{
    testsupport::TempFolder folder;
    // Three maps of one size (greys rising to the right, downwards, along the diagonal): a mix
    // of two passes every size check, and only its heights tell.
    std::vector<std::vector<unsigned char>> saves;
    std::vector<std::vector<unsigned char>> matrices;
    for (int kind = 0; kind < 3; ++kind) {
        QImage picture(71, 71, QImage::Format_RGB888);
        for (int y = 0; y < 71; ++y) {
            for (int x = 0; x < 71; ++x) {
                const int grey = kind == 0 ? 3 * x : kind == 1 ? 3 * y : 3 * (x + y) / 2;
                picture.setPixel(x, y, qRgb(grey, grey, grey));
            }
        }
        const fs::path name = folder / ("save" + std::to_string(kind) + ".bmp");
        ASSERT_TRUE(picture.save(QString::fromStdString(name.string()), "BMP"));
        saves.push_back(ReadBytes(name));
        matrices.push_back(testsupport::MatrixFileOf(name));
        ASSERT_EQ(saves.back().size(), saves.front().size());
    }
    ASSERT_NE(matrices[0], matrices[1]);
    ASSERT_NE(matrices[1], matrices[2]);
    ASSERT_NE(matrices[0], matrices[2]);

    const fs::path map = folder / "map.bmp";
    const fs::path matrix = folder / "map.mtx";
    clitest::WriteBytes(map, saves[0]);
    Watcher watcher(map);
    ASSERT_TRUE(watcher.waitFor([](const std::string &out, const std::string &err) {
        return err.find("watching 1 map") != std::string::npos && !out.empty();
    })) << watcher.err();
    ASSERT_EQ(ReadBytes(matrix), matrices[0]);

    std::atomic<bool> painting{true};
    std::atomic<int> last{0};
    int savesMade = 0;
    std::thread painter([&] {
        using namespace std::chrono_literals;
        // Around the watch's quiet times (20 ms after a close, 120 ms after a write).
        constexpr int PausesMs[] = {0, 3, 10, 18, 22, 30, 45, 80, 150, 300};
        const auto end = std::chrono::steady_clock::now() + 30s;
        for (int n = 1; std::chrono::steady_clock::now() < end; ++n) {
            const bool held = n % 7 == 0; // half written for longer than the watch waits
            EXPECT_TRUE(testsupport::SaveInPlace(map, saves[n % 3], 50us, held ? 200ms : 0ms));
            last = n % 3;
            savesMade = n;
            std::this_thread::sleep_for(std::chrono::milliseconds(PausesMs[n * 7 % 10]));
        }
        painting = false;
    });

    // The reader: each .mtx that stands is looked at as soon as it is seen.
    std::vector<unsigned char> standing = matrices[0];
    int changes = 0;
    std::vector<int> torn; // the changes that held no save's heights
    const auto look = [&] {
        std::vector<unsigned char> now = ReadBytes(matrix);
        if (now == standing)
            return;
        standing = std::move(now);
        ++changes;
        if (std::find(matrices.begin(), matrices.end(), standing) == matrices.end())
            torn.push_back(changes);
    };
    while (painting) {
        watcher.pump(1);
        look();
    }
    painter.join();
    const int whileSaving = changes;

    ASSERT_TRUE(watcher.waitFor(
        [&](const std::string &, const std::string &) {
            look();
            return standing == matrices[last];
        },
        120000))
        << "the last save's matrix does not stand; " << watcher.err().substr(0, 2000);
    watcher.conversionsAfterPause();
    look();
    EXPECT_EQ(standing, matrices[last]);
    EXPECT_TRUE(torn.empty()) << torn.size() << " of " << changes << " matrices seen were torn, the first "
                              << torn.front();
    EXPECT_GT(whileSaving, 0) << "the matrix never followed a save while they went on";

    // Each failure said is a save caught under way, and the last .mtx was kept.
    int refused = 0;
    std::istringstream lines(watcher.err());
    for (std::string line; std::getline(lines, line);) {
        if (line.find("watching 1 map") != std::string::npos)
            continue;
        ++refused;
        EXPECT_TRUE(line.find("changed while it was read") != std::string::npos ||
            line.find("cut short") != std::string::npos || line.find("is empty") != std::string::npos)
            << line;
        EXPECT_NE(line.find("keeps its last heights"), std::string::npos) << line;
    }
    std::printf("30 s of saves in place: %d saves, %d conversions, %d refused, %d matrices seen (%d torn)\n", savesMade,
        watcher.conversions(), refused, changes, static_cast<int>(torn.size()));
    EXPECT_EQ(watcher.end(SIGTERM), 0);
}

} // namespace
