// hillwright-cli template end to end: the map's size, colour table and pixels, its conversion,
// and the fills and sizes refused.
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

// These tests run the command-line program through RunCli and judge it by its exit code, its
// stderr and the files it leaves. The first makes a template, checks the picture against the
// gradient, then converts it and checks every cell of the matrix. The second takes a template past
// a pixel count limit through the same two commands, and the third feeds a doctored gradient and
// malformed sizes that must be refused with nothing written. All of them start from this gradient
// path, and each works in its own temporary folder.
const std::string Gradient = clitest::GreyRampGradient().string();

TEST(TemplateCommandTest, AnIndexedMapOfTheGradientThatConvertsToTheFillsHeight)
{
    testsupport::TempFolder folder;
    core::GradientTable gradient;
    core::LoadGradient(gradient, Gradient, core::MissingGradient::Fail);
    struct Case {
        std::vector<std::string> args;
        int width, height, fill;
        std::int32_t height_; // of every cell in the extent, default texts (span 300)
    };
    const Case cases[] = {
        {{}, 71, 71, 0, 0},
        {{"--fill", "7", "--size", "10x5"}, 10, 5, 7, 294}, // step 300 / 7 = 42
        {{"--fill", "255", "--size", "90X80"}, 90, 80, 255, 255},
    };
    for (const Case &c : cases) {
        // Appended rather than "x" + std::to_string(n), on which GCC 12 at -O3 warns (falsely) of overlapping copies.
        const fs::path map = folder / std::string("t").append(std::to_string(c.fill)).append(".bmp");
        std::vector<std::string> args = {"template", "-o", map.string(), "--gradient", Gradient};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = RunCli(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(testsupport::BmpBitCount(QString::fromStdString(map.string())), 8);
        const QImage picture(QString::fromStdString(map.string()));
        ASSERT_EQ(picture.size(), QSize(c.width, c.height));
        ASSERT_EQ(picture.format(), QImage::Format_Indexed8);
        ASSERT_EQ(picture.colorTable().size(), 256);
        for (int k = 0; k < 256; ++k)
            EXPECT_EQ(testsupport::ColourOf(picture.colorTable()[k]), gradient.Entries[static_cast<std::size_t>(k)]);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(picture.pixelIndex(x, y), c.fill);

        const fs::path mtx = folder / "t.mtx";
        ASSERT_EQ(RunCli({"convert", map.string(), "-o", mtx.string(), "--gradient", Gradient}).exitCode, 0);
        const core::HeightMatrix matrix = core::ReadMatrixFile(mtx);
        EXPECT_EQ(matrix.LastColumn, std::min(c.width, 71) - 1);
        EXPECT_EQ(matrix.LastRow, std::min(c.height, 71) - 1);
        for (int y = 0; y < 71; ++y)
            for (int x = 0; x < 71; ++x)
                ASSERT_EQ(matrix.cell(x, y), x <= matrix.LastColumn && y <= matrix.LastRow ? c.height_ : 0)
                    << x << ", " << y;
    }
}

// A template wider than 67,108,864 pixels still converts: its 8-bit pixels are counted at a byte
// each against the readers' limit, not at a true-colour picture's four.
TEST(TemplateCommandTest, ATemplateOfMoreThanSixtyFourMegapixelsConverts)
{
    testsupport::TempFolder folder;
    const fs::path map = folder / "wide.bmp";
    // 16384 * 4100 is 67,174,400 pixels, four rows above 67,108,864.
    const auto made = RunCli({"template", "-o", map.string(), "--gradient", Gradient, "--size", "16384x4100"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const auto converted = RunCli({"convert", map.string(), "--gradient", Gradient});
    EXPECT_EQ(converted.exitCode, 0) << converted.err;
    EXPECT_EQ(fs::file_size(folder / "wide.mtx"), core::MatrixFileSize);
}

TEST(TemplateCommandTest, RefusesFillsThatWouldNotConvertAsThemselvesAndBadSizes)
{
    testsupport::TempFolder folder;
    core::GradientTable gradient;
    core::LoadGradient(gradient, Gradient, core::MissingGradient::Fail);
    // Entry 9 now has the colour of entry 3, so a pixel of 9 could not be told from 3 by colour.
    gradient.Entries[9] = gradient.Entries[3];
    gradient.Entries[10] = core::BorderColour;
    const fs::path odd = folder / "odd.pix";
    const auto bytes = core::EncodeGradient(gradient);
    clitest::WriteBytes(odd, {bytes.begin(), bytes.end()});
    const std::string map = (folder / "t.bmp").string();
    struct Case {
        std::vector<std::string> args;
        const char *reason;
    };
    for (const Case &c : {Case{{"--fill", "9"}, "convert as index 3"}, Case{{"--fill", "10"}, "border colour"},
             Case{{"--fill", "256"}, "256"}, Case{{"--size", "0x5"}, "--size"}, Case{{"--size", "5"}, "--size"},
             Case{{"--size", "5x99999"}, "--size"}}) {
        std::vector<std::string> args = {"template", "-o", map, "--gradient", odd.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = RunCli(args);
        EXPECT_EQ(result.exitCode, 2) << c.args[1];
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        // The cases share one output path, so a file left by any refused call would fail here.
        EXPECT_FALSE(fs::exists(map));
    }
    // Fill and size are left at their defaults, so the .png output name is what gets refused.
    EXPECT_EQ(RunCli({"template", "-o", (folder / "t.png").string(), "--gradient", odd.string()}).exitCode, 2);
}

} // namespace
