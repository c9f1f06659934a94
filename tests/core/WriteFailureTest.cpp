// WriteMatrixFile on real failing targets: full file systems, devices and pipes, read-only places, vanished folders,
// size limits; on Windows its devices, named pipes and read-only files.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>
#ifdef _WIN32
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#else
#include <unistd.h>
#endif

#include "core/Errors.h"
#include "core/HeightMatrix.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/ScratchMount.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
#ifndef _WIN32
using testsupport::FileSizeLimit;
#endif
using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

using testsupport::NamesIn;

namespace {

#ifdef _WIN32
// Windows' testsupport::ScratchMount: a fresh folder for one test on the small volume that HILLWRIGHT_SMALL_VOLUME
// names (a test on Windows cannot make one itself; under Wine the test run mounts a small tmpfs for it), removed
// afterwards; available() is false, with the reason in why(), where none is named.
class ScratchMount final {
public:
    explicit ScratchMount(const std::string &)
    {
        const char *volume = std::getenv("HILLWRIGHT_SMALL_VOLUME");
        if (volume == nullptr || *volume == '\0') {
            m_why = "no small volume to fill: HILLWRIGHT_SMALL_VOLUME names none";
            return;
        }
        // Filled to the last byte by the test: never a volume of any size.
        ULARGE_INTEGER total{};
        if (!::GetDiskFreeSpaceExA(volume, nullptr, &total, nullptr) || total.QuadPart > (std::uint64_t{16} << 20)) {
            m_why = std::string(volume) + " is no small volume (16 MiB at most)";
            return;
        }
        m_folder = fs::path(volume).make_preferred() / ("hw-test-" + std::to_string(::GetCurrentProcessId()));
        std::error_code error;
        fs::remove_all(m_folder, error);
        m_mounted = fs::create_directories(m_folder, error);
        if (!m_mounted)
            m_why = "cannot make a folder on " + std::string(volume) + ": " + error.message();
    }
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;
    ~ScratchMount()
    {
        std::error_code ignored;
        if (m_mounted)
            fs::remove_all(m_folder, ignored);
    }

    bool available() const { return m_mounted; }
    const std::string &why() const { return m_why; }
    fs::path operator/(const std::string &name) const { return m_folder / name; }
    const fs::path &path() const { return m_folder; }

    // Writes a file that takes all the room that is left.
    void fill(const std::string &name)
    {
        std::ofstream out(m_folder / name, std::ios::binary);
        const std::vector<char> block(4096, 'f');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {}
        // What a failed block left of itself stays: only whole blocks are written.
    }

private:
    fs::path m_folder;
    bool m_mounted = false;
    std::string m_why;
};
#else
using testsupport::ScratchMount;
#endif

core::HeightMatrix sampleMatrix(std::int32_t seed)
{
    core::HeightMatrix matrix;
    matrix.Width = 2000;
    matrix.Length = 2000;
    matrix.LastColumn = 70;
    matrix.LastRow = 70;
    for (std::size_t i = 0; i < matrix.Cells.size(); ++i)
        matrix.Cells[i] = seed + static_cast<std::int32_t>(i);
    return matrix;
}

// Writes to path, which the writer must refuse to open: error FileAccess, "Cannot open PATH for
// writing: REASON".
void expectOpenRefused(const fs::path &path, const std::string &reason)
{
    try {
        core::WriteMatrixFile(sampleMatrix(0), path);
        ADD_FAILURE() << "written";
    } catch (const core::FileError &error) {
        EXPECT_EQ(error.number(), core::ErrorNumber::FileAccess);
        EXPECT_EQ(std::string(error.what()), "Cannot open " + path.string() + " for writing: " + reason);
    }
}

std::vector<unsigned char> bytesOf(const core::HeightMatrix &matrix)
{
    const auto bytes = core::EncodeMatrix(matrix);
    return {bytes.begin(), bytes.end()};
}

// Runs the write and returns the FileError it must raise, checked for the system's reason.
core::FileError failingWrite(const core::HeightMatrix &matrix, const fs::path &path, int expectedErrno)
{
    try {
        core::WriteMatrixFile(matrix, path);
    } catch (const core::FileError &error) {
        EXPECT_EQ(error.errnoValue(), expectedErrno) << error.what();
        EXPECT_EQ(error.path(), path);
        const std::string what = error.what();
        EXPECT_NE(what.find(path.string()), std::string::npos) << what;
        EXPECT_NE(what.find(std::strerror(expectedErrno)), std::string::npos) << what;
        return error;
    }
    ADD_FAILURE() << "writing " << path << " did not fail";
    return core::FileError(path, core::FileAction::Write, 0);
}

TEST(WriteFailureTest, FullFileSystemKeepsEveryFileAsItWas)
{
    ScratchMount disk("64k");
    if (!disk.available())
        GTEST_SKIP() << disk.why();
    const core::HeightMatrix earlier = sampleMatrix(1);
    const core::HeightMatrix later = sampleMatrix(-7000);
    core::WriteMatrixFile(earlier, disk / "good.mtx");
    const std::vector<unsigned char> shortFile(100, 0xAB);
    WriteBytes(disk / "short.mtx", shortFile);
    WriteBytes(disk / "notes.txt", {'k', 'e', 'e', 'p'});
    disk.fill("filler");
    const auto fillerBytes = ReadBytes(disk / "filler");
    const auto namesBefore = NamesIn(disk.path());

    // Every matrix goes to a new file first, and there is no room for one: a new file, a short
    // one and a whole one all fail and stay as they were.
    for (const char *name : {"new.mtx", "short.mtx", "good.mtx"}) {
        SCOPED_TRACE(name);
        const core::FileError error = failingWrite(later, disk / name, ENOSPC);
        EXPECT_EQ(error.number(), core::ErrorNumber::DiskFull);
    }
    EXPECT_EQ(ReadBytes(disk / "short.mtx"), shortFile);
    EXPECT_EQ(ReadBytes(disk / "good.mtx"), bytesOf(earlier));

    EXPECT_EQ(NamesIn(disk.path()), namesBefore);
    EXPECT_EQ(ReadBytes(disk / "notes.txt"), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(ReadBytes(disk / "filler"), fillerBytes);
}

#ifdef _WIN32
TEST(WriteFailureTest, DevicesPipesAndFoldersAreRefusedAndLeftAlone)
{
    // The devices every folder has, whatever the extension, a pipe's server and a folder: none is
    // written to, connected to or replaced, and nothing is left beside them.
    TempFolder folder;
    fs::create_directory(folder / "folder.mtx");
    const testsupport::NamedPipe pipe;
    ASSERT_TRUE(pipe.made());
    const struct {
        fs::path path;
        const char *reason;
    } cases[] = {{"NUL", "not a regular file"}, {folder / "nul.mtx", "not a regular file"},
        {folder / "CON", "not a regular file"}, {folder / "lpt1.mtx", "not a regular file"},
        {pipe.path(), "not a regular file"}, {folder / "folder.mtx", "Is a directory"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.string());
        expectOpenRefused(c.path, c.reason);
    }
    EXPECT_TRUE(pipe.untouched()) << "the writer connected to the pipe";
    EXPECT_TRUE(fs::is_directory(folder / "folder.mtx"));
    EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"folder.mtx"}));
}
#else
TEST(WriteFailureTest, DevicesPipesAndFoldersAreRefusedAndLeftAlone)
{
    // A rename over any of these would put a plain file in its place (as root even over a device).
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe.mtx").c_str(), 0644), 0);
    fs::create_directory(folder / "folder.mtx");
    fs::create_symlink("pipe.mtx", folder / "link.mtx");
    const struct {
        fs::path path;
        const char *reason;
        fs::file_type type;
    } cases[] = {{"/dev/full", "not a regular file", fs::file_type::character},
        {folder / "pipe.mtx", "not a regular file", fs::file_type::fifo},
        {folder / "link.mtx", "not a regular file", fs::file_type::symlink},
        {folder / "folder.mtx", "Is a directory", fs::file_type::directory}};
    for (const auto &c : cases) {
        if (!fs::exists(c.path))
            continue;
        SCOPED_TRACE(c.path.string());
        expectOpenRefused(c.path, c.reason);
        EXPECT_EQ(fs::symlink_status(c.path).type(), c.type);
    }
    EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"folder.mtx", "link.mtx", "pipe.mtx"}));
}
#endif

#ifdef _WIN32
// A file marked read-only is not replaced: its bytes stay and nothing is left beside it. (A
// folder's read-only mark does not stop Windows writing into it.)
TEST(WriteFailureTest, ReadOnlyPlaceIsRefusedAndLeftAlone)
{
    TempFolder folder;
    const core::HeightMatrix earlier = sampleMatrix(5);
    core::WriteMatrixFile(earlier, folder / "good.mtx");
    fs::permissions(folder / "good.mtx", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const core::FileError error = failingWrite(sampleMatrix(-5), folder / "good.mtx", EACCES);
    EXPECT_EQ(error.number(), core::ErrorNumber::PermissionDenied);
    EXPECT_EQ(ReadBytes(folder / "good.mtx"), bytesOf(earlier));
    EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"good.mtx"}));
    fs::permissions(folder / "good.mtx", fs::perms::owner_write, fs::perm_options::add);
}
#else
TEST(WriteFailureTest, ReadOnlyPlaceIsRefusedAndLeftAlone)
{
    // As root, permissions do not stop a write: the file system itself is made read-only then.
    const bool root = ::geteuid() == 0;
    ScratchMount disk("256k");
    TempFolder plain;
    if (root && !disk.available())
        GTEST_SKIP() << disk.why();
    const fs::path folder = root ? disk.path() : plain.path();
    const core::HeightMatrix earlier = sampleMatrix(5);
    core::WriteMatrixFile(earlier, folder / "good.mtx");
    int expectedErrno = EACCES;
    if (root) {
        if (!disk.makeReadOnly())
            GTEST_SKIP() << "cannot remount the tmpfs read-only: " << std::strerror(errno);
        expectedErrno = EROFS;
    } else {
        fs::permissions(folder / "good.mtx", fs::perms::owner_read);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }

    const struct {
        const char *name;
        bool exists;
    } cases[] = {{"good.mtx", true}, {"new.mtx", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const core::FileError error = failingWrite(sampleMatrix(-5), folder / c.name, expectedErrno);
        EXPECT_EQ(error.number(), core::ErrorNumber::PermissionDenied);
        EXPECT_EQ(fs::exists(folder / c.name), c.exists);
    }
    EXPECT_EQ(ReadBytes(folder / "good.mtx"), bytesOf(earlier));
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"good.mtx"}));
}
#endif

TEST(WriteFailureTest, VanishedFolderIsReportedAndNotRecreated)
{
    TempFolder top;
    const fs::path folder = top / "maps";
    fs::create_directory(folder);
    core::WriteMatrixFile(sampleMatrix(3), folder / "hill.mtx");
    fs::remove_all(folder);

    const core::FileError error = failingWrite(sampleMatrix(3), folder / "hill.mtx", ENOENT);
    EXPECT_EQ(error.number(), core::ErrorNumber::PathNotFound);
    EXPECT_FALSE(fs::exists(folder));

    // The next write to a folder that is there works as ever.
    core::WriteMatrixFile(sampleMatrix(4), top / "hill.mtx");
    EXPECT_EQ(ReadBytes(top / "hill.mtx"), bytesOf(sampleMatrix(4)));
}

TEST(WriteFailureTest, FileSizeLimitRemovesOnlyTheFileItCreated)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file-size limit (ulimit -f); a full disk stands for it there";
#else
    // A file size limit below 20180 bytes makes the write of the new file fail.
    TempFolder folder;
    const std::vector<unsigned char> shortFile(100, 0x5A);
    WriteBytes(folder / "short.mtx", shortFile);

    const struct {
        const char *name;
        bool exists;
    } cases[] = {{"new.mtx", false}, {"short.mtx", true}};
    {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            const core::FileError error = failingWrite(sampleMatrix(9), folder / c.name, EFBIG);
            EXPECT_EQ(error.number(), core::ErrorNumber::FileAccess);
            EXPECT_EQ(fs::exists(folder / c.name), c.exists);
        }
    }

    EXPECT_EQ(ReadBytes(folder / "short.mtx"), shortFile);
    EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"short.mtx"}));
#endif
}

} // namespace
