// Regular-file-only opening and the whole-file writer: what they refuse, keep and leave behind.
#include "core/FileAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <iostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/file.h>
#endif

#include "core/Errors.h"
#include "core/HeightMatrix.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/SymbolicLinks.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

using testsupport::NamesIn;

namespace {

std::vector<unsigned char> bytesOf(const std::string &text)
{
    return {text.begin(), text.end()};
}

} // namespace

// Each of these would block a plain open or read, or is no file at all: every one is refused
// at once with its reason (a pipe without a writer blocks a blocking open for ever).
TEST(FileAccessTest, OnlyRegularFilesAreOpenedForReading)
{
    TempFolder folder;
    fs::create_directory(folder / "folder.bmp");
    const std::string longName = (folder / std::string(PATH_MAX, 'x')).string();
    struct Case {
        std::string path;
        const char *reason;
        core::ErrorNumber number;
    };
    std::vector<Case> cases = {
        {(folder / "folder.bmp").string(), "Is a directory", core::ErrorNumber::FileAccess},
        {(folder / "missing.bmp").string(), "No such file or directory", core::ErrorNumber::FileNotFound},
        {longName, "File name too long", core::ErrorNumber::FileAccess},
    };
#ifdef _WIN32
    // A pipe's server and the devices every folder has (whatever the extension).
    const testsupport::NamedPipe pipe;
    ASSERT_TRUE(pipe.made());
    for (const fs::path &device : {pipe.path(), fs::path("NUL"), folder / "con.bmp", folder / "COM1", folder / "aux"})
        cases.push_back({device.string(), "not a regular file", core::ErrorNumber::FileAccess});
#else
    ASSERT_EQ(::mkfifo((folder / "pipe.bmp").c_str(), 0644), 0);
    fs::create_symlink("loop2.bmp", folder / "loop1.bmp");
    fs::create_symlink("loop1.bmp", folder / "loop2.bmp");
    fs::create_symlink("pipe.bmp", folder / "to-pipe.bmp");
    cases.insert(cases.end(),
        {
            {(folder / "pipe.bmp").string(), "not a regular file", core::ErrorNumber::FileAccess},
            {(folder / "to-pipe.bmp").string(), "not a regular file", core::ErrorNumber::FileAccess},
            {"/dev/zero", "not a regular file", core::ErrorNumber::FileAccess},
            {(folder / "loop1.bmp").string(), "Too many levels of symbolic links", core::ErrorNumber::FileAccess},
        });
#endif
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.substr(0, 80));
        try {
            (void)core::OpenRegularFileForReading(c.path);
            ADD_FAILURE() << "opened";
        } catch (const core::FileError &error) {
            EXPECT_EQ(error.reason(), c.reason);
            EXPECT_EQ(error.number(), c.number);
            EXPECT_EQ(std::string(error.what()), "Cannot open " + c.path + " for reading: " + c.reason);
        }
    }
#ifdef _WIN32
    EXPECT_TRUE(pipe.untouched()) << "a reader connected to the pipe";
    EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"folder.bmp"}));
#else
    EXPECT_TRUE(fs::is_fifo(folder / "pipe.bmp"));
#endif
}

TEST(FileAccessTest, ARegularFileReadsInBlockingMode)
{
    TempFolder folder;
    WriteBytes(folder / "a.bin", bytesOf("abcdef"));
    const core::FileDescriptor file = core::OpenRegularFileForReading(folder / "a.bin");
#ifndef _WIN32 // a Windows file handle has no non-blocking mode
    EXPECT_EQ(::fcntl(file.get(), F_GETFL) & O_NONBLOCK, 0);
#endif
    std::vector<unsigned char> bytes(100);
    EXPECT_EQ(core::ReadFromStart(file, folder / "a.bin", bytes.data(), 4), 4u);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4), bytesOf("abcd"));
    EXPECT_EQ(core::ReadFromStart(file, folder / "a.bin", bytes.data(), bytes.size()), 6u);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 6), bytesOf("abcdef"));
}

TEST(FileAccessTest, WholeWriteKeepsModeAndTailAndLeavesNoTemporaryFile)
{
    TempFolder folder;
    WriteBytes(folder / "m.bin", bytesOf("0123456789"));
#ifndef _WIN32 // Windows files have no mode bits: a new file takes its folder's permissions
    ASSERT_EQ(::chmod((folder / "m.bin").c_str(), 0640), 0);
#endif
    core::WholeFileWrite keepTail;
    keepTail.keepTailFrom = 4;
    core::WriteFileWhole(folder / "m.bin", bytesOf("ab"), keepTail);
    // The new bytes, then the old file from offset 4 on; what lay between is not carried.
    const auto written = ReadBytes(folder / "m.bin");
    ASSERT_EQ(written.size(), 10u);
    EXPECT_EQ(std::string(written.begin(), written.begin() + 2), "ab");
    EXPECT_EQ(std::string(written.begin() + 4, written.end()), "456789");
#ifndef _WIN32
    EXPECT_EQ(fs::status(folder / "m.bin").permissions() & fs::perms::mask,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif

    // A shorter or equal old file has no tail to carry; a file without keepTailFrom none either.
    core::WriteFileWhole(folder / "m.bin", bytesOf("xyz"));
    EXPECT_EQ(ReadBytes(folder / "m.bin"), bytesOf("xyz"));
    core::WriteFileWhole(folder / "n.bin", bytesOf("new"), keepTail);
    EXPECT_EQ(ReadBytes(folder / "n.bin"), bytesOf("new"));
    EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"m.bin", "n.bin"}));
}

TEST(FileAccessTest, WholeWriteGoesThroughSymbolicLinks)
{
    if (!testsupport::SymbolicLinksMade)
        GTEST_SKIP() << testsupport::NoSymbolicLinks;
    TempFolder folder;
    fs::create_directory(folder / "real");
    WriteBytes(folder / "real/target.bin", bytesOf("old"));
    fs::create_symlink("real/target.bin", folder / "link1.bin");
    fs::create_symlink(folder / "link1.bin", folder / "link2.bin"); // absolute, to a link
    fs::create_symlink("real/later.bin", folder / "dangling.bin");

    core::WriteFileWhole(folder / "link2.bin", bytesOf("new"));
    EXPECT_EQ(ReadBytes(folder / "real/target.bin"), bytesOf("new"));
    EXPECT_TRUE(fs::is_symlink(folder / "link1.bin"));
    EXPECT_TRUE(fs::is_symlink(folder / "link2.bin"));

    // A dangling link gets its target made, as an open for writing would.
    core::WriteFileWhole(folder / "dangling.bin", bytesOf("made"));
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.bin"));
    EXPECT_EQ(ReadBytes(folder / "real/later.bin"), bytesOf("made"));
    EXPECT_EQ(NamesIn(folder / "real"), (std::set<std::string>{"later.bin", "target.bin"}));
}

TEST(FileAccessTest, WholeWriteWithoutReplacingRefusesAnExistingFile)
{
    TempFolder folder;
    WriteBytes(folder / "g.pix", bytesOf("old"));
    core::WholeFileWrite keep;
    keep.replaceExisting = false;
    try {
        core::WriteFileWhole(folder / "g.pix", bytesOf("new"), keep);
        FAIL() << "replaced";
    } catch (const core::FileError &error) {
        EXPECT_EQ(error.errnoValue(), EEXIST);
    }
    core::WriteFileWhole(folder / "h.pix", bytesOf("new"), keep);
    EXPECT_EQ(ReadBytes(folder / "g.pix"), bytesOf("old"));
    EXPECT_EQ(ReadBytes(folder / "h.pix"), bytesOf("new"));
    EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"g.pix", "h.pix"}));
}

TEST(FileAccessTest, NewFilesGetTheUmaskMode)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows files have no mode bits: a new file takes its folder's permissions";
#else
    TempFolder folder;
    const mode_t saved = ::umask(027);
    core::WriteFileWhole(folder / "u.bin", bytesOf("u"));
    ::umask(saved);
    struct stat info {};
    ASSERT_EQ(::stat((folder / "u.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
#endif
}

// A killed writer's temporary file is removed by the next write into its folder; one that a
// living writer holds (its flock taken; on Windows, open without letting others delete it), and
// files of other names, are left alone.
TEST(FileAccessTest, LaterWriteRemovesOnlyTheLeftoversOfDeadWriters)
{
    TempFolder folder;
    WriteBytes(folder / ".m.mtx.hwnew~Ab12cd", bytesOf("dead writer"));
    WriteBytes(folder / ".m.mtx.hwnew~Xy34ef", bytesOf("living writer"));
    WriteBytes(folder / ".m.mtx.hwnew~short", bytesOf("not ours"));
    WriteBytes(folder / ".profile.backup", bytesOf("not ours"));
#ifdef _WIN32
    const HANDLE living = ::CreateFileW((folder / ".m.mtx.hwnew~Xy34ef").c_str(), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(living, INVALID_HANDLE_VALUE);
    struct Closer {
        HANDLE handle;
        ~Closer() { ::CloseHandle(handle); }
    } closer{living};
#else
    const core::FileDescriptor living(::open((folder / ".m.mtx.hwnew~Xy34ef").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(living.get(), LOCK_EX), 0);
#endif

    core::WriteFileWhole(folder / "other.mtx", bytesOf("new"));
    EXPECT_EQ(NamesIn(folder.path()),
        (std::set<std::string>{".m.mtx.hwnew~Xy34ef", ".m.mtx.hwnew~short", ".profile.backup", "other.mtx"}));
}

#ifdef _WIN32
namespace {

// The matrix file m.mtx as a reader sees it: the generation every cell holds (-1 when the cells
// differ, the file is short or its header is not the writer's) and the bytes past the matrix.
struct MatrixSeen {
    std::int32_t generation = -1;
    std::vector<unsigned char> tail;
};

MatrixSeen readMatrix(const fs::path &path)
{
    // Read as the programs read, letting the writer replace the file meanwhile.
    std::vector<unsigned char> bytes(64 * 1024);
    const core::FileDescriptor file = core::OpenRegularFileForReading(path);
    bytes.resize(core::ReadFromStart(file, path, bytes.data(), bytes.size()));
    MatrixSeen seen;
    if (bytes.size() < core::MatrixFileSize)
        return seen;
    seen.tail.assign(bytes.begin() + core::MatrixFileSize, bytes.end());
    const core::HeightMatrix matrix = core::DecodeMatrix(bytes);
    const bool header =
        matrix.Width == 2000 && matrix.Length == 2000 && matrix.LastColumn == 70 && matrix.LastRow == 70;
    const bool even = std::all_of(
        matrix.Cells.begin(), matrix.Cells.end(), [&](std::int32_t cell) { return cell == matrix.Cells[0]; });
    if (header && even)
        seen.generation = matrix.Cells[0];
    return seen;
}

// The matrix writer (tests/core/MatrixWriter.cpp), beside this test program.
fs::path matrixWriter()
{
    std::wstring self(MAX_PATH, L'\0');
    self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    return fs::path(self).parent_path() / "matrix_writer.exe";
}

} // namespace

// A writer ended by TerminateProcess at any moment leaves the old matrix or a newer one, whole,
// with the bytes past offset 20,180 kept; the temporary file it was writing is removed by the
// next write into the folder.
TEST(FileAccessTest, AKilledWriterLeavesAWholeMatrixAndTheNextWriteClearsItsTemporary)
{
    TempFolder folder;
    const fs::path target = folder / "m.mtx";
    core::HeightMatrix start;
    start.Width = start.Length = 2000;
    start.LastColumn = start.LastRow = 70;
    const auto encoded = core::EncodeMatrix(start);
    std::vector<unsigned char> initial(encoded.begin(), encoded.end());
    const std::vector<unsigned char> tail(4820, 0x5A);
    initial.insert(initial.end(), tail.begin(), tail.end());
    WriteBytes(target, initial);

    std::wstring commandLine = L"\"" + matrixWriter().native() + L"\" \"" + target.native() + L"\"";
    int roundsLeavingATemporary = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child{};
        ASSERT_TRUE(::CreateProcessW(
            nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child))
            << ::GetLastError();
        // Killed once it has replaced the file at least once, a little later each round.
        const std::int32_t before = readMatrix(target).generation;
        int wait = 0;
        while (wait < 3000 && readMatrix(target).generation == before) {
            ::Sleep(10);
            ++wait;
        }
        ::Sleep(static_cast<DWORD>(round % 4));
        ::TerminateProcess(child.hProcess, 9);
        ::WaitForSingleObject(child.hProcess, INFINITE);
        ::CloseHandle(child.hThread);
        ::CloseHandle(child.hProcess);

        EXPECT_LT(wait, 3000) << "the writer never replaced the file";
        const MatrixSeen seen = readMatrix(target);
        EXPECT_NE(seen.generation, -1) << "a torn matrix";
        EXPECT_EQ(seen.tail, tail);
        if (NamesIn(folder.path()).size() > 1)
            ++roundsLeavingATemporary;
    }
    std::cout << roundsLeavingATemporary << " of 12 kills left a temporary file\n";

    core::WriteFileWhole(folder / "after.bin", bytesOf("after"));
    EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"after.bin", "m.mtx"}));
    EXPECT_EQ(readMatrix(target).tail, tail);
}
#endif
