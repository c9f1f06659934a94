// Regular-file-only opening and the whole-file writer: what they refuse, keep and leave behind.
#include "core/FileAccess.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <vector>

#include "core/Errors.h"
#include "tests/support/FileBytes.h"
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
    ASSERT_EQ(::mkfifo((folder / "pipe.bmp").c_str(), 0644), 0);
    fs::create_directory(folder / "folder.bmp");
    fs::create_symlink("loop2.bmp", folder / "loop1.bmp");
    fs::create_symlink("loop1.bmp", folder / "loop2.bmp");
    fs::create_symlink("pipe.bmp", folder / "to-pipe.bmp");
    const std::string longName = (folder / std::string(PATH_MAX, 'x')).string();
    const struct {
        std::string path;
        const char *reason;
        core::ErrorNumber number;
    } cases[] = {
        {(folder / "pipe.bmp").string(), "not a regular file", core::ErrorNumber::FileAccess},
        {(folder / "to-pipe.bmp").string(), "not a regular file", core::ErrorNumber::FileAccess},
        {"/dev/zero", "not a regular file", core::ErrorNumber::FileAccess},
        {(folder / "folder.bmp").string(), "Is a directory", core::ErrorNumber::FileAccess},
        {(folder / "loop1.bmp").string(), "Too many levels of symbolic links", core::ErrorNumber::FileAccess},
        {(folder / "missing.bmp").string(), "No such file or directory", core::ErrorNumber::FileNotFound},
        {longName, "File name too long", core::ErrorNumber::FileAccess},
    };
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
    EXPECT_TRUE(fs::is_fifo(folder / "pipe.bmp"));
}

TEST(FileAccessTest, ARegularFileReadsInBlockingMode)
{
    TempFolder folder;
    WriteBytes(folder / "a.bin", bytesOf("abcdef"));
    const core::FileDescriptor file = core::OpenRegularFileForReading(folder / "a.bin");
    EXPECT_EQ(::fcntl(file.get(), F_GETFL) & O_NONBLOCK, 0);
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
    ASSERT_EQ(::chmod((folder / "m.bin").c_str(), 0640), 0);
    core::WholeFileWrite keepTail;
    keepTail.keepTailFrom = 4;
    core::WriteFileWhole(folder / "m.bin", bytesOf("ab"), keepTail);
    // The new bytes, then the old file from offset 4 on; what lay between is not carried.
    const auto written = ReadBytes(folder / "m.bin");
    ASSERT_EQ(written.size(), 10u);
    EXPECT_EQ(std::string(written.begin(), written.begin() + 2), "ab");
    EXPECT_EQ(std::string(written.begin() + 4, written.end()), "456789");
    EXPECT_EQ(fs::status(folder / "m.bin").permissions() & fs::perms::mask,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A shorter or equal old file has no tail to carry; a file without keepTailFrom none either.
    core::WriteFileWhole(folder / "m.bin", bytesOf("xyz"));
    EXPECT_EQ(ReadBytes(folder / "m.bin"), bytesOf("xyz"));
    core::WriteFileWhole(folder / "n.bin", bytesOf("new"), keepTail);
    EXPECT_EQ(ReadBytes(folder / "n.bin"), bytesOf("new"));
    EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"m.bin", "n.bin"}));
}

TEST(FileAccessTest, WholeWriteGoesThroughSymbolicLinks)
{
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
    TempFolder folder;
    const mode_t saved = ::umask(027);
    core::WriteFileWhole(folder / "u.bin", bytesOf("u"));
    ::umask(saved);
    struct stat info {};
    ASSERT_EQ(::stat((folder / "u.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A killed writer's temporary file is removed by the next write into its folder; one that a
// living writer holds (its flock taken), and files of other names, are left alone.
TEST(FileAccessTest, LaterWriteRemovesOnlyTheLeftoversOfDeadWriters)
{
    TempFolder folder;
    WriteBytes(folder / ".m.mtx.hwnew~Ab12cd", bytesOf("dead writer"));
    WriteBytes(folder / ".m.mtx.hwnew~Xy34ef", bytesOf("living writer"));
    WriteBytes(folder / ".m.mtx.hwnew~short", bytesOf("not ours"));
    WriteBytes(folder / ".profile.backup", bytesOf("not ours"));
    const core::FileDescriptor living(::open((folder / ".m.mtx.hwnew~Xy34ef").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(living.get(), LOCK_EX), 0);

    core::WriteFileWhole(folder / "other.mtx", bytesOf("new"));
    EXPECT_EQ(NamesIn(folder.path()),
        (std::set<std::string>{".m.mtx.hwnew~Xy34ef", ".m.mtx.hwnew~short", ".profile.backup", "other.mtx"}));
}
