// hillwright-cli palette end to end: the format from the extension, the names' heights, the
// Paint.NET note and the refusals.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "core/GradientTable.h"
#include "core/HeightMatrix.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/Pictures.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using clitest::ReadBytes;
using clitest::RunCli;

namespace {

const std::string Gradient = clitest::GreyRampGradient().string();

// Takes the bytes as they are, so zero bytes and carriage returns survive for the comparisons.
std::string text(const fs::path &path)
{
    const std::vector<unsigned char> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

TEST(PaletteCommandTest, TheExtensionPicksTheFormat)
{
    testsupport::TempFolder folder;
    struct Case {
        const char *name;
        const char *opening; // the format's first bytes
        std::size_t size;    // 0: not fixed
        bool note;           // the Paint.NET note on stderr
    };
    for (const Case &c :
        {Case{"p.gpl", "GIMP Palette\n", 0, false}, Case{"p.pal", "JASC-PAL\r\n0100\r\n256\r\n", 0, false},
            Case{"p.act", "\0\0\0\1\1\1", 768, false}, Case{"p.txt", "; paint.net Palette File", 0, true}}) {
        SCOPED_TRACE(c.name);
        const auto result = RunCli({"palette", Gradient, "-o", (folder / c.name).string(), "--max", "-510"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string written = text(folder / c.name);
        // The .act opening begins with a zero byte, so building a string from the bare pointer
        // would give an empty one that anything starts with. Its six bytes are the first two
        // colours, 0,0,0 and 1,1,1, and the full size is 256 colours of 3 bytes, 768.
        const std::string opening = c.size ? std::string(c.opening, 6) : std::string(c.opening);
        EXPECT_TRUE(written.starts_with(opening)) << written.substr(0, 40);
        if (c.size) {
            EXPECT_EQ(written.size(), c.size);
        }
        // Checks both ways: the note must appear for .txt and must be absent for the other
        // formats.
        EXPECT_EQ(result.err.find("only the first 96") != std::string::npos, c.note) << result.err;
    }
    // Heights in the names follow the texts as convert reads them: -510 is 510, step 2.
    EXPECT_NE(text(folder / "p.gpl").find("255: height 510"), std::string::npos);
    // 510 over 255 steps is 2 per entry, so entry 1 has height 2; its colour line is a full alpha
    // FF followed by 010101.
    EXPECT_NE(text(folder / "p.txt").find("; 1: height 2\nFF010101\n"), std::string::npos);

    const auto again = RunCli({"palette", Gradient, "-o", (folder / "p.gpl").string()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("exists"), std::string::npos) << again.err;
    EXPECT_EQ(RunCli({"palette", Gradient, "-o", (folder / "p.gpl").string(), "--force"}).exitCode, 0);
    // An extension that names no palette format is a usage error, 2, while an existing output or a
    // missing gradient gives 1.
    EXPECT_EQ(RunCli({"palette", Gradient, "-o", (folder / "p.png").string()}).exitCode, 2);
    EXPECT_EQ(RunCli({"palette", (folder / "missing.pix").string(), "-o", (folder / "q.gpl").string()}).exitCode, 1);
    // A gradient named on the command line must not be created when it is missing.
    EXPECT_FALSE(fs::exists(folder / "missing.pix"));
}

} // namespace
