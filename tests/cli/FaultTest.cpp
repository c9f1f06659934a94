// hillwright-cli against failing targets: a full disk, /dev/full, read-only places, a vanished folder, a pipe.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/cli/CliRunner.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchMount.h"

namespace fs = std::filesystem;
using clitest::ReadBytes;
using clitest::RunCli;

using testsupport::NamesIn;
using testsupport::ScratchMount;

namespace {

const std::string Gradient = clitest::GreyRampGradient().string();
const std::string Hill = clitest::ExampleMap("hill.bmp").string();
const std::string Ridge = clitest::ExampleMap("ridge.bmp").string();

bool mentions(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

class FaultTest : public ::testing::Test {
protected:
    fs::path path(const std::string &name) const { return fs::path(m_dir.path().toStdString()) / name; }

    // The matrix a healthy convert writes for map with the extra arguments.
    std::vector<unsigned char> reference(const std::string &map, std::vector<std::string> extra = {})
    {
        const fs::path out = path("reference.mtx");
        std::vector<std::string> args{"convert", map, "-o", out.string(), "--gradient", Gradient};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EQ(RunCli(args).exitCode, 0);
        return ReadBytes(out);
    }

    QTemporaryDir m_dir;
};

TEST_F(FaultTest, FullDiskFailsEveryMatrixAndKeepsTheOldOne)
{
    ScratchMount disk("128k");
    if (!disk.available())
        GTEST_SKIP() << disk.why();
    const auto hillDefault = reference(Hill);
    ASSERT_EQ(
        RunCli({"convert", Hill, "-o", disk.path().string(), "--gradient", Gradient, "--max", "600"}).exitCode, 0);
    disk.fill("filler");

    // Every matrix is written to a new file before it replaces the old one: with no room left,
    // the rewrite of hill.mtx fails too and leaves the old matrix (built with --max 600).
    const auto before = ReadBytes(disk.path() / "hill.mtx");
    EXPECT_NE(before, hillDefault);
    const auto result = RunCli({"convert", Hill, Ridge, "-o", disk.path().string(), "--gradient", Gradient});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(mentions(result.err, "ridge.bmp") && mentions(result.err, "No space left on device")) << result.err;
    EXPECT_TRUE(mentions(result.err, "hill.bmp")) << result.err;
    EXPECT_EQ(ReadBytes(disk.path() / "hill.mtx"), before);
    EXPECT_EQ(NamesIn(disk.path()), (std::set<std::string>{"filler", "hill.mtx"}));
}

TEST_F(FaultTest, DeviceAndPipeOutputsAreRefusedAndLeftAsTheyAre)
{
    if (fs::exists("/dev/full")) {
        const auto result = RunCli({"convert", Hill, "-o", "/dev/full", "--gradient", Gradient});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(mentions(result.err, "not a regular file")) << result.err;
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }

    // An export would rename a new file over the pipe instead of writing into it.
    ASSERT_EQ(RunCli({"convert", Hill, "-o", path("hill.mtx").string(), "--gradient", Gradient}).exitCode, 0);
    const fs::path pipe = path("heights.csv");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const auto result = RunCli({"export", path("hill.mtx").string(), "-o", pipe.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(mentions(result.err, "not a regular file")) << result.err;
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(NamesIn(path("")), (std::set<std::string>{"heights.csv", "hill.mtx"}));
}

TEST_F(FaultTest, ReadOnlyFolderFailsItsMapWhileTheOthersConvert)
{
    // Permissions do not stop root, so as root the folder is a tmpfs remounted read-only.
    const bool root = ::geteuid() == 0;
    ScratchMount disk("256k");
    if (root && !disk.available())
        GTEST_SKIP() << disk.why();
    const fs::path locked = root ? disk.path() : path("locked");
    fs::create_directories(locked);
    fs::copy_file(Hill, locked / "hill.bmp");
    ASSERT_EQ(RunCli({"convert", (locked / "hill.bmp").string(), "--gradient", Gradient, "--max", "600"}).exitCode, 0);
    const auto before = ReadBytes(locked / "hill.mtx");
    fs::create_directories(path("open"));
    fs::copy_file(Ridge, path("open/ridge.bmp"));
    if (root)
        ASSERT_TRUE(disk.makeReadOnly()) << std::strerror(errno);
    else {
        fs::permissions(locked / "hill.mtx", fs::perms::owner_read);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    }

    const auto result =
        RunCli({"convert", (locked / "hill.bmp").string(), path("open/ridge.bmp").string(), "--gradient", Gradient});
    if (!root)
        fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(
        mentions(result.err, "hill.bmp") && mentions(result.err, root ? "Read-only file system" : "Permission denied"))
        << result.err;
    EXPECT_EQ(ReadBytes(locked / "hill.mtx"), before);
    EXPECT_EQ(ReadBytes(path("open/ridge.mtx")), reference(Ridge));
}

TEST_F(FaultTest, VanishedOutputFolderIsReportedAndNotRecreated)
{
    const fs::path out = path("out");
    fs::create_directory(out);
    ASSERT_EQ(RunCli({"convert", Hill, "-o", (out / "hill.mtx").string(), "--gradient", Gradient}).exitCode, 0);
    fs::remove_all(out);

    const auto single = RunCli({"convert", Hill, "-o", (out / "hill.mtx").string(), "--gradient", Gradient});
    EXPECT_EQ(single.exitCode, 1);
    EXPECT_TRUE(mentions(single.err, "No such file or directory")) << single.err;
    // With several maps the output must be a folder that exists: the call is refused before any work.
    const auto several = RunCli({"convert", Hill, Ridge, "-o", out.string(), "--gradient", Gradient});
    EXPECT_EQ(several.exitCode, 2);
    EXPECT_TRUE(mentions(several.err, out.string())) << several.err;
    EXPECT_FALSE(fs::exists(out));

    // The next map to a folder that exists converts as ever.
    EXPECT_EQ(RunCli({"convert", Ridge, "-o", path("ridge.mtx").string(), "--gradient", Gradient}).exitCode, 0);
    EXPECT_EQ(ReadBytes(path("ridge.mtx")), reference(Ridge));
}

} // namespace

namespace {

// Runs the converter with its standard output sent to /dev/full.
clitest::CliResult runIntoFullDevice(const std::vector<std::string> &args)
{
    QStringList arguments;
    for (const std::string &arg : args)
        arguments << QString::fromStdString(arg);
    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(HILLWRIGHT_CLI), arguments);
    clitest::CliResult result;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

} // namespace

// A report that cannot reach standard output (a full disk behind a redirection) is a failure
// with its reason, never exit 0; a failure that happened anyway keeps its own code.
TEST_F(FaultTest, StandardOutputThatCannotBeWrittenIsAFailure)
{
    const fs::path matrix = path("hill.mtx");
    ASSERT_EQ(RunCli({"convert", Hill, "-o", matrix.string(), "--gradient", Gradient}).exitCode, 0);
    struct Case {
        const char *name;
        std::vector<std::string> args;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {"info", {"info", matrix.string()}, 1},
        {"info as JSON", {"info", matrix.string(), "--json"}, 1},
        {"map survey", {"inspect", Hill, "--gradient", Gradient}, 1},
        {"help", {"--help"}, 1},
        {"version", {"--version"}, 1},
        {"usage error keeps its code", {"info", matrix.string(), "--bogus"}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const clitest::CliResult result = runIntoFullDevice(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        if (c.exitCode == 1) {
            EXPECT_TRUE(mentions(result.err, "hillwright-cli: cannot write to standard output")) << result.err;
        }
    }
}
