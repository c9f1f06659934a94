// The gradient table: loading gradient.pix in its variants, and colour-to-index lookups.
#include "core/GradientTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

#include "core/Errors.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Surfaces.h"
#include "tests/support/TempFolder.h"

namespace core {
namespace {

using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

// Bytes b, b+1, b+2, ... so that each entry shows where its bytes came from.
std::vector<unsigned char> countingBytes(std::size_t size)
{
    // The vector is created at its full size, so size 0 gives an empty vector and the loop below
    // does not run.
    std::vector<unsigned char> bytes(size);
    // The byte at offset i holds i + 1 cut to eight bits: offset 0 gives 1, offset 254 gives 255,
    // offset 255 gives 0, and then the run repeats. Entries 64 apart therefore look alike.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i + 1);
    return bytes;
}

// Computes what entry k must be when the file holds countingBytes, without calling the decoder
// under test. The four bytes at offset 4 * k are joined lowest byte first: for k = 3, b is 13, the
// bytes are 0D 0E 0F 10 and the entry is 0x100F0E0D.
std::int32_t entryOfCountingBytes(int k)
{
    // Unsigned arithmetic, because a byte of 0x80 or more shifted left by 24 does not fit a signed
    // 32-bit int.
    const auto b = static_cast<std::uint32_t>(4 * k + 1);
    return static_cast<std::int32_t>(
        (b & 0xFF) | ((b + 1) & 0xFF) << 8 | ((b + 2) & 0xFF) << 16 | ((b + 3) & 0xFF) << 24);
}

// Entries the file does not reach become 0, a cut-off entry keeps the bytes it has as its low
// bytes, and bytes after the 256th entry are ignored.
TEST(GradientTableTest, LoadsWhatTheFileCovers)
{
    struct Case {
        const char *name;
        std::size_t fileSize;
        int fullEntries;           // entries taken whole from the file
        std::int32_t partialEntry; // the entry after them
    };
    // With 14 bytes, entries 0 to 2 use the first 12; the two left over, 0D and 0E, give 0x0E0D
    // with the upper bytes 0. At 1030 bytes the last six lie beyond 256 * 4 = 1024 and must have
    // no effect.
    const Case cases[] = {
        {"empty", 0, 0, 0},
        {"12 bytes", 12, 3, 0},
        {"partial entry of 2 bytes", 14, 3, 0x0E0D},
        {"partial entry of 3 bytes", 15, 3, 0x0F0E0D},
        {"full", 1024, 256, 0},
        {"1030 bytes", 1030, 256, 0},
    };
    for (const auto &c : cases) {
        TempFolder folder;
        const auto path = folder / "gradient.pix";
        const auto bytes = countingBytes(c.fileSize);
        WriteBytes(path, bytes);
        GradientTable table;
        table.Entries.fill(-7); // everything is replaced, also what the file does not reach
        LoadGradient(table, path);
        for (int k = 0; k < GradientEntries; ++k) {
            // Whole entries come first, then the one partial entry, then zeros. With fullEntries
            // at 256, k never reaches the partial case.
            const std::int32_t expected = k < c.fullEntries ? entryOfCountingBytes(k)
                : k == c.fullEntries                        ? c.partialEntry
                                                            : 0;
            ASSERT_EQ(table.entry(k), expected) << c.name << ", entry " << k;
        }
        EXPECT_EQ(ReadBytes(path), bytes) << c.name << ": the file must stay unchanged";
    }
}

// Without a third argument LoadGradient accepts a missing file: it creates one of zero bytes, and
// the table ends up equal to a default one.
TEST(GradientTableTest, MissingFileIsCreatedEmpty)
{
    TempFolder folder;
    const auto path = folder / "gradient.pix";
    GradientTable table;
    // Filled with a value other than the expected result, so that entries left over from before
    // the load would show.
    table.Entries.fill(5);
    LoadGradient(table, path);
    EXPECT_EQ(table, GradientTable{});
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

// With MissingGradient::Fail the same situation throws FileError, changes no entry and creates no
// file.
TEST(GradientTableTest, MissingFileNamedByTheUserIsAnError)
{
    TempFolder folder;
    const auto path = folder / "mine.pix";
    GradientTable table;
    table.Entries.fill(5);
    const GradientTable before = table;
    try {
        LoadGradient(table, path, MissingGradient::Fail);
        // FAIL returns from the test function and throws nothing, so the handler below cannot
        // swallow it.
        FAIL() << "no error";
    } catch (const FileError &error) {
        EXPECT_EQ(error.number(), ErrorNumber::FileNotFound);
        EXPECT_EQ(error.path(), path);
    }
    EXPECT_EQ(table, before);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(GradientTableTest, FailedLoadLeavesTheTableUnchanged)
{
    TempFolder folder;
    GradientTable table;
    table.Entries.fill(5);
    const GradientTable before = table;
    try {
        // The parent folder is missing too, so the file cannot be created, and the error number is
        // PathNotFound instead of FileNotFound.
        LoadGradient(table, folder / "absent" / "gradient.pix");
        FAIL() << "no error";
    } catch (const FileError &error) {
        EXPECT_EQ(error.number(), ErrorNumber::PathNotFound);
    }
    EXPECT_THROW(LoadGradient(table, folder.path()), FileError); // a folder is no gradient file
    EXPECT_EQ(table, before);
}

// Loading must not need write access in either mode, although Create may write when the file is
// missing.
TEST(GradientTableTest, ReadOnlyFileStillLoads)
{
    TempFolder folder;
    const auto path = folder / "gradient.pix";
    WriteBytes(path, countingBytes(8));
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    for (auto whenMissing : {MissingGradient::Create, MissingGradient::Fail}) {
        GradientTable table;
        LoadGradient(table, path, whenMissing);
        // Entry 1 is the last one that eight bytes cover: bytes 5 to 8, or 0x08070605.
        EXPECT_EQ(table.entry(1), entryOfCountingBytes(1));
    }
}

TEST(GradientTableTest, ShippedGradientIsTheGreyRamp)
{
    GradientTable table;
    // Fail makes a missing data file an error; the default would create an empty one inside the
    // source folder.
    LoadGradient(table, std::filesystem::path(HILLWRIGHT_SOURCE_DIR) / "data" / "gradient.pix", MissingGradient::Fail);
    for (int k = 0; k < GradientEntries; ++k)
        ASSERT_EQ(table.entry(k), testsupport::Grey(k)) << k;
    const GradientLookup lookup(table);
    EXPECT_EQ(lookup.find(0x000000), 0);
    EXPECT_EQ(lookup.find(0xFFFFFF), 255);
    EXPECT_EQ(lookup.find(0x0000FF), -1);
}

TEST(GradientTableTest, EntriesAreIndexChecked)
{
    const GradientTable table;
    EXPECT_NO_THROW(table.entry(0));
    EXPECT_NO_THROW(table.entry(255));
    EXPECT_THROW(table.entry(-1), std::out_of_range);
    EXPECT_THROW(table.entry(256), std::out_of_range);
}

TEST(GradientTableTest, EncodingIsTheFileLayout)
{
    GradientTable table;
    for (int k = 0; k < GradientEntries; ++k)
        table.Entries[static_cast<std::size_t>(k)] = entryOfCountingBytes(k);
    const auto bytes = EncodeGradient(table);
    // 256 entries of four bytes give the 1024 counting bytes back, which pins the byte order as
    // well as the entry order.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.end()), countingBytes(1024));
    EXPECT_EQ(DecodeGradient(bytes), table);
}

// Tables that stress the lookup: duplicates, all-black, colours that crowd one slot region,
// entries with the top byte set.
std::vector<GradientTable> awkwardTables()
{
    // In order: one colour everywhere; 256 different greys; a colour at every seventh index among
    // runs of three equal ones; values whose low 22 bits are all 0; one top-byte value at each odd
    // index; and scattered values cut down to 0..39, so that 256 entries share at most 40 colours.
    const std::function<std::int32_t(int)> patterns[] = {
        [](int) { return 0; },
        [](int k) { return k * 0x010101; },
        [](int k) { return k % 7 == 0 ? 0xFF00FF : k / 3; },
        [](int k) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(k) << 22); },
        [](int k) { return (k & 1) ? 0x01000000 : 255 - k; },
        [](int k) { return static_cast<std::int32_t>((static_cast<std::uint32_t>(k) * 2654435761u) >> 8) % 40; },
    };
    std::vector<GradientTable> tables;
    for (const auto &pattern : patterns) {
        GradientTable table;
        for (int k = 0; k < GradientEntries; ++k)
            table.Entries[static_cast<std::size_t>(k)] = pattern(k);
        tables.push_back(table);
    }
    return tables;
}

// FindLinear serves as the reference: GradientLookup must return the same index for present,
// repeated and absent colours, -1 included.
TEST(GradientTableTest, LookupGivesTheSmallestIndexLikeTheLinearSearch)
{
    for (const auto &table : awkwardTables()) {
        const GradientLookup lookup(table);
        for (int k = 0; k < GradientEntries; ++k) {
            // Three probes per entry: its own value, its neighbour with the lowest bit flipped,
            // and the same low bytes with a different top byte. The last one catches a lookup that
            // ignores the top byte.
            for (std::int32_t colour : {table.entry(k), table.entry(k) ^ 1, table.entry(k) + 0x01000000}) {
                const int linear = FindLinear(table, colour);
                ASSERT_EQ(lookup.find(colour), linear) << "colour " << colour;
                if (linear >= 0) {
                    // Checks the reference too, since both searches could agree on a wrong index.
                    ASSERT_EQ(table.entry(linear), colour);
                }
            }
        }
    }
}

TEST(GradientTableTest, DuplicatesAndTopBytes)
{
    GradientTable table;
    table.Entries.fill(0x123456);
    table.Entries[0] = 0x01000000; // the bytes 00 00 00 01: no pixel colour has a top byte
    table.Entries[9] = 0;
    table.Entries[200] = 0;
    const GradientLookup lookup(table);
    // Entries 9 and 200 both hold 0, and the lower index wins. Entry 0 differs from 0 only in its
    // top byte and must not match.
    EXPECT_EQ(lookup.find(0), 9);
    EXPECT_EQ(FindLinear(table, 0), 9);
    EXPECT_EQ(lookup.find(0x123456), 1);
    EXPECT_EQ(lookup.find(0x654321), -1);
    EXPECT_EQ(FindLinear(table, 0x654321), -1);

    // What a pixel of each entry's colour converts as: itself, a lower index, or nothing.
    EXPECT_EQ(PixelIndexOfEntry(table, 0), -1); // top byte: even though FindLinear finds it
    EXPECT_EQ(PixelIndexOfEntry(table, 1), 1);
    EXPECT_EQ(PixelIndexOfEntry(table, 9), 9);
    EXPECT_EQ(PixelIndexOfEntry(table, 200), 9);
    EXPECT_EQ(PixelIndexOfEntry(table, 255), 1);
    EXPECT_THROW(PixelIndexOfEntry(table, 256), std::out_of_range);
}

} // namespace
} // namespace core
