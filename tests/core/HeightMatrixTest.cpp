// The height matrix record and the byte layout of its .mtx file.
#include "core/HeightMatrix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/Errors.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace core {
namespace {

#ifndef _WIN32
using testsupport::FileSizeLimit;
#endif
using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

// Copies the four bytes of one encoded 32-bit value. Nothing here checks the range, so offset + 4
// must not pass the end of bytes; the encoding test asserts the size of 20180 first, and its
// largest offset, 20176, takes exactly the last four.
std::vector<unsigned char> bytesAt(const std::vector<unsigned char> &bytes, std::size_t offset)
{
    return {
        bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.begin() + static_cast<std::ptrdiff_t>(offset + 4)};
}

// A matrix whose every cell differs from the others, so any misplaced cell shows.
HeightMatrix numberedMatrix()
{
    HeightMatrix matrix;
    matrix.Width = 2000;
    // A negative length makes the round trip through the file bytes carry the sign of a header
    // field as well as those of the cells.
    matrix.Length = -3;
    matrix.LastColumn = 10;
    matrix.LastRow = 5;
    // The 5041 cells run from -2500 to 2540, so negative and positive heights are both covered.
    std::iota(matrix.Cells.begin(), matrix.Cells.end(), -2500);
    return matrix;
}

// Pins the flat order as index = 71 * y + x: (70, 0) is 70, (0, 1) is 71 and (70, 70) is 5040, the
// last cell.
TEST(HeightMatrixTest, CellsRunRowAfterRowWithIndexChecks)
{
    HeightMatrix matrix;
    matrix.cell(1, 0) = 1;
    matrix.cell(70, 0) = 2;
    matrix.cell(0, 1) = 3;
    matrix.cell(70, 70) = 4;
    EXPECT_EQ(matrix.Cells[1], 1);
    EXPECT_EQ(matrix.Cells[70], 2);
    EXPECT_EQ(matrix.Cells[71], 3);
    EXPECT_EQ(matrix.Cells[5040], 4);
    const HeightMatrix &constMatrix = matrix;
    EXPECT_EQ(constMatrix.cell(0, 1), 3);
    // Each coordinate needs its own check, because a wrong pair can still flatten to a valid
    // index: (71, 0) gives 71, the cell of (0, 1), and (-1, 1) gives 70, the cell of (70, 0). A
    // check of the flat index alone would let both through.
    for (auto [x, y] : {std::pair{-1, 0}, {71, 0}, {0, -1}, {0, 71}, {71, 70}, {-1, 1}}) {
        EXPECT_THROW(matrix.cell(x, y), std::out_of_range) << x << ", " << y;
        EXPECT_THROW(constMatrix.cell(x, y), std::out_of_range) << x << ", " << y;
    }
}

TEST(HeightMatrixTest, ResetClearsEverything)
{
    HeightMatrix matrix = numberedMatrix();
    ResetMatrix(matrix);
    EXPECT_EQ(matrix, HeightMatrix{});
}

// The layout is four 32-bit header values, then the cells from byte 16, each with its lowest byte
// first. Cell (x, y) therefore starts at 16 + 4 * (71 * y + x): (70, 0) at 296, (0, 1) at 300 and
// (70, 70) at 20176, which makes 20180 bytes in all.
TEST(HeightMatrixTest, EncodingPutsEveryValueAtItsOffset)
{
    HeightMatrix matrix;
    matrix.Width = 2000;
    matrix.Length = 2000;
    matrix.LastColumn = 70;
    matrix.LastRow = 70;
    matrix.cell(0, 0) = -1;
    matrix.cell(1, 0) = 0x01020304;
    matrix.cell(70, 0) = 5;
    matrix.cell(0, 1) = 6;
    // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit an
    // int, so negating that literal would not be an int expression.
    matrix.cell(70, 70) = -2147483647 - 1;
    const auto encoded = EncodeMatrix(matrix);
    const std::vector<unsigned char> bytes(encoded.begin(), encoded.end());
    // Fatal on purpose: the iterator ranges below would run past the end of a shorter vector.
    ASSERT_EQ(bytes.size(), 20180u);
    const std::vector<unsigned char> header{0xD0, 0x07, 0, 0, 0xD0, 0x07, 0, 0, 0x46, 0, 0, 0, 0x46, 0, 0, 0};
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 16), header);
    EXPECT_EQ(bytesAt(bytes, 16), (std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(bytesAt(bytes, 20), (std::vector<unsigned char>{4, 3, 2, 1}));
    EXPECT_EQ(bytesAt(bytes, 296), (std::vector<unsigned char>{5, 0, 0, 0}));
    EXPECT_EQ(bytesAt(bytes, 300), (std::vector<unsigned char>{6, 0, 0, 0}));
    EXPECT_EQ(bytesAt(bytes, 20176), (std::vector<unsigned char>{0, 0, 0, 0x80}));
}

TEST(HeightMatrixTest, DecodingRestoresTheMatrix)
{
    const HeightMatrix matrix = numberedMatrix();
    auto bytes = EncodeMatrix(matrix);
    EXPECT_EQ(DecodeMatrix(bytes), matrix);
    std::vector<unsigned char> longer(bytes.begin(), bytes.end());
    // Bytes after the first 20180 must be ignored, so the padding is non-zero and would show if it
    // reached the matrix.
    longer.resize(30000, 0xAB);
    EXPECT_EQ(DecodeMatrix(longer), matrix);
    // One byte short is enough to be refused; the span only narrows the view and leaves the
    // encoded bytes as they are.
    EXPECT_THROW(DecodeMatrix(std::span<const unsigned char>(bytes.data(), 20179)), FormatError);
}

TEST(HeightMatrixTest, FreshMatrixWritesTwentyThousandZeros)
{
    TempFolder folder;
    WriteMatrixFile(HeightMatrix{}, folder / "temp.mtx");
    EXPECT_EQ(ReadBytes(folder / "temp.mtx"), std::vector<unsigned char>(20180, 0));
}

// The writer replaces the first 20180 bytes and never shortens a file, so the new size is the
// larger of the old size and 20180. For the 25000-byte case, the last 4820 bytes keep their old
// filler.
TEST(HeightMatrixTest, WritesOverExistingFilesKeepingALongerOnesTail)
{
    const HeightMatrix matrix = numberedMatrix();
    const auto encoded = EncodeMatrix(matrix);
    const std::vector<unsigned char> expected(encoded.begin(), encoded.end());

    struct Case {
        const char *name;
        std::size_t oldSize;
        std::size_t newSize;
    };
    const Case cases[] = {
        {"empty", 0, 20180}, {"100 bytes", 100, 20180}, {"same size", 20180, 20180}, {"longer", 25000, 25000}};
    for (const auto &c : cases) {
        TempFolder folder;
        const auto path = folder / "map.mtx";
        WriteBytes(path, std::vector<unsigned char>(c.oldSize, 0x5A));
        WriteMatrixFile(matrix, path);
        const auto bytes = ReadBytes(path);
        // Stops the test before the ranges below, which need at least 20180 bytes to be valid.
        ASSERT_EQ(bytes.size(), c.newSize) << c.name;
        EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 20180), expected) << c.name;
        EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 20180, bytes.end()),
            std::vector<unsigned char>(c.newSize - 20180, 0x5A))
            << c.name;
        // Reading back also shows that the reader accepts a file with a leftover tail.
        EXPECT_EQ(ReadMatrixFile(path), matrix) << c.name;
    }
}

TEST(HeightMatrixTest, TwoWritesGiveTheSameFile)
{
    TempFolder folder;
    const HeightMatrix matrix = numberedMatrix();
    WriteMatrixFile(matrix, folder / "a.mtx");
    const auto first = ReadBytes(folder / "a.mtx");
    WriteMatrixFile(matrix, folder / "a.mtx");
    EXPECT_EQ(ReadBytes(folder / "a.mtx"), first);
}

TEST(HeightMatrixTest, MissingFolderFailsAtTheOpenAndCreatesNothing)
{
    TempFolder folder;
    const auto path = folder / "absent" / "y.mtx";
    try {
        WriteMatrixFile(HeightMatrix{}, path);
        FAIL() << "no error";
    } catch (const FileError &error) {
        // The system reason is ENOENT, as the message shows, yet the number is PathNotFound since
        // the folder itself is absent.
        EXPECT_EQ(error.number(), ErrorNumber::PathNotFound);
        EXPECT_EQ(error.path(), path);
        EXPECT_EQ(
            std::string(error.what()), "Cannot open " + path.string() + " for writing: No such file or directory");
    }
    // The writer must not create missing parent folders.
    EXPECT_FALSE(std::filesystem::exists(folder / "absent"));
}

TEST(HeightMatrixTest, FileErrorNumbersFollowTheSystemReason)
{
    const struct {
        int errnoValue;
        ErrorNumber number;
    } cases[] = {
        {ENOENT, ErrorNumber::FileNotFound},
        {ENOTDIR, ErrorNumber::PathNotFound},
        {EACCES, ErrorNumber::PermissionDenied},
        {EPERM, ErrorNumber::PermissionDenied},
        {EROFS, ErrorNumber::PermissionDenied},
        {ENOSPC, ErrorNumber::DiskFull},
#ifdef EDQUOT // POSIX only: Windows has no disk quota errno
        {EDQUOT, ErrorNumber::DiskFull},
#endif
        {EIO, ErrorNumber::FileAccess},
        {EISDIR, ErrorNumber::FileAccess},
    };
    // The number comes from the errno alone: nothing on disk is looked at (no such file exists).
    for (const auto &c : cases)
        EXPECT_EQ(FileError("/nowhere/x", FileAction::Read, c.errnoValue).number(), c.number) << c.errnoValue;
    // The path in the system's own spelling (\a\b on Windows).
    EXPECT_EQ(std::string(FileError("/a/b", FileAction::Read, EIO).what()),
        "Cannot read " + std::filesystem::path("/a/b").make_preferred().string() + ": Input/output error");
}

// Where an open fails with ENOENT, the reader and the writer tell a missing file from a missing
// folder.
TEST(HeightMatrixTest, MissingFileAndMissingFolderGetTheirOwnNumbers)
{
    TempFolder folder;
    // Runs a call and returns the number of the FileError it throws. ADD_FAILURE is used because
    // FAIL contains a plain return, which a lambda that returns a value cannot have. Without an
    // error the result is Internal, which none of the expectations below accepts.
    const auto numberOf = [](const auto &call) {
        try {
            call();
        } catch (const FileError &error) {
            EXPECT_EQ(error.errnoValue(), ENOENT);
            return error.number();
        }
        ADD_FAILURE() << "no FileError";
        return ErrorNumber::Internal;
    };
    EXPECT_EQ(numberOf([&] { ReadMatrixFile(folder / "missing.mtx"); }), ErrorNumber::FileNotFound);
    EXPECT_EQ(numberOf([&] { ReadMatrixFile(folder / "no" / "missing.mtx"); }), ErrorNumber::PathNotFound);
    // For the writer only the folder can be missing in this way, since it creates an absent file.
    EXPECT_EQ(numberOf([&] { WriteMatrixFile(HeightMatrix{}, folder / "no" / "x.mtx"); }), ErrorNumber::PathNotFound);
}

TEST(HeightMatrixTest, WriteIntoAFolderFailsAndLeavesIt)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "d.mtx");
    EXPECT_THROW(WriteMatrixFile(HeightMatrix{}, folder / "d.mtx"), FileError);
    // The folder is empty, so a cleanup after the failed write that used std::filesystem::remove
    // would delete it; it has to survive.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "d.mtx"));
}

// A file-size limit makes the write fail: a new file is removed again, and an existing one keeps
// its old content.
TEST(HeightMatrixTest, FileSizeLimitLeavesNoNewFileAndKeepsAnOldOne)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file-size limit (ulimit -f); a full disk stands for it there";
#else
    TempFolder folder;
    const std::vector<unsigned char> old(100, 0x11);
    // Written before the limit applies, so that only the matrix writes are put to the test.
    WriteBytes(folder / "old.mtx", old);

    bool newFailed = false;
    bool oldFailed = false;
    {
        // 1000 bytes lie below the 20180 of a matrix file, so neither write can complete. The
        // block ends the life of the limit object before the results are checked and the files
        // read.
        const FileSizeLimit limit(1000);
        // Without a working limit both writes would succeed and the flags below would blame the
        // writer.
        ASSERT_TRUE(limit.active());
        try {
            WriteMatrixFile(HeightMatrix{}, folder / "new.mtx");
        } catch (const FileError &) {
            newFailed = true;
        }
        try {
            WriteMatrixFile(numberedMatrix(), folder / "old.mtx");
        } catch (const FileError &) {
            oldFailed = true;
        }
    }

    EXPECT_TRUE(newFailed);
    EXPECT_TRUE(oldFailed);
    EXPECT_FALSE(std::filesystem::exists(folder / "new.mtx"));
    // Comparing the whole content catches both a file emptied at the open and one overwritten up
    // to the limit, which would have grown from 100 to 1000 bytes.
    EXPECT_EQ(ReadBytes(folder / "old.mtx"), old);
#endif
}

TEST(HeightMatrixTest, ReadingRejectsShortAndMissingFiles)
{
    TempFolder folder;
    // One byte fewer than a matrix file needs, the longest size that is still refused.
    WriteBytes(folder / "short.mtx", std::vector<unsigned char>(20179, 0));
    try {
        ReadMatrixFile(folder / "short.mtx");
        FAIL() << "no error";
    } catch (const FormatError &error) {
        EXPECT_EQ(error.number(), ErrorNumber::InvalidFormat);
        EXPECT_EQ(error.path(), folder / "short.mtx");
        EXPECT_EQ(error.reason(), "holds 20179 bytes, fewer than the 20180 of a matrix file");
        EXPECT_EQ(std::string(error.what()), (folder / "short.mtx").string() + " " + error.reason());
    }
    // A missing file is a FileError, not the FormatError of a short one. An exception of another
    // type would leave this try and fail the test.
    try {
        ReadMatrixFile(folder / "none.mtx");
        FAIL() << "no error";
    } catch (const FileError &error) {
        EXPECT_EQ(error.number(), ErrorNumber::FileNotFound);
    }
}

} // namespace
} // namespace core
