// hillwright-cli convert --watch with real processes and real files: a rename-over save and a
// write in place each give one conversion equal to a fresh one, a cut-short save keeps the last
// .mtx, and SIGINT or SIGTERM end it with 0.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"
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
        maps.push_back((folder / ("m" + std::to_string(i) + ".bmp")).string());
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

} // namespace
