// hillwright-cli convert end to end: exact matrix bytes, outputs, texts, exit codes and messages.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/FileNames.h"
#include "core/GradientTable.h"
#include "core/HeightMatrix.h"
#include "core/MatrixBuilder.h"
#include "platform/MapImage.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/InProcessBuild.h"
#include "tests/support/Pictures.h"

namespace fs = std::filesystem;
using clitest::ReadBytes;
using clitest::RunCli;
using clitest::WriteBytes;
using testsupport::MatrixFileOf;

namespace {

const std::string Gradient = clitest::GreyRampGradient().string();

// googletest builds a new fixture for each TEST_F, so every test works in its own temporary folder
// and may reuse names such as a.bmp. The folder goes away with the fixture.
class ConvertTest : public ::testing::Test {
protected:
    // path("") is the folder itself. Tests pass it to RunCli as the folder to run in, and relative
    // names such as "a.bmp" are then resolved there.
    fs::path path(const std::string &name) const { return fs::path(m_dir.path().toStdString()) / name; }

    // Saves a width x height BMP whose pixel (x, y) is colour(x, y) as 0xRRGGBB; returns its path.
    std::string saveMap(
        const std::string &name, int width, int height, const std::function<QRgb(int, int)> &colour) const
    {
        return testsupport::WriteMap(QString::fromStdString(path(name).string()), width, height, colour).toStdString();
    }

    // A 71 x 71 map whose grey rises with x + y, from black to white.
    std::string saveSlope(const std::string &name) const
    {
        return saveMap(name, 71, 71, [](int x, int y) {
            // Whole-number scaling: x + y runs from 0 to 140, so (0, 0) gives 0, (35, 35) gives 70
            // * 255 / 140 = 127 and (70, 70) gives 255. Because 255 is reached, the default step
            // stays at 300 / 255 = 1.
            const int grey = (x + y) * 255 / 140;
            return qRgb(grey, grey, grey);
        });
    }

    QTemporaryDir m_dir;
};

// Reads one height from a matrix file. Both x and y must be 0 to 70: a larger x silently lands in
// the next row, and only an offset past the end of the file makes at() throw.
std::int32_t cellOf(const std::vector<unsigned char> &file, int x, int y)
{
    // Cells follow a 16-byte header, row by row, four bytes each, 71 to a row even when the map
    // was smaller. Cell (1, 0) starts at 20 and cell (70, 70) at 16 + 4 * 5040 = 20176, the last
    // four bytes of the file.
    const std::size_t at = 16 + 4 * std::size_t(71 * y + x);
    // The bytes are joined lowest first, whatever the host's byte order. Widening to unsigned
    // before shifting keeps the shift by 24 out of the sign bit of an int; the final cast restores
    // negative values.
    return std::int32_t(std::uint32_t(file.at(at)) | std::uint32_t(file.at(at + 1)) << 8 |
        std::uint32_t(file.at(at + 2)) << 16 | std::uint32_t(file.at(at + 3)) << 24);
}

TEST_F(ConvertTest, ExampleMapsConvertToHeightsThatRiseWithBrightness)
{
    // Four little-endian 32-bit numbers: 0x07D0 = 2000 twice, then 0x46 = 70 twice. The 70s are
    // the last column and row, one less than the 71 cells a side.
    const std::vector<unsigned char> header = {0xD0, 0x07, 0, 0, 0xD0, 0x07, 0, 0, 0x46, 0, 0, 0, 0x46, 0, 0, 0};
    for (const std::string name : {"hill", "ridge"}) {
        SCOPED_TRACE(name);
        const fs::path map = clitest::ExampleMap(name + ".bmp");
        const fs::path output = path(name + ".mtx");
        const auto result = RunCli({"convert", map.string(), "-o", output.string(), "--gradient", Gradient});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, ""); // quiet on success
        EXPECT_EQ(result.err, "");

        const auto file = ReadBytes(output);
        // 16 header bytes plus 71 * 71 * 4 cell bytes make 20180. This is an ASSERT because the
        // header slice and the cell reads below rely on the size.
        ASSERT_EQ(file.size(), 20180u);
        EXPECT_EQ(std::vector<unsigned char>(file.begin(), file.begin() + 16), header);
        // The program's bytes must equal those MatrixFileOf gives for the same map. The pixel loop
        // below checks the heights without that helper, so a mistake shared by both sides would
        // still show.
        EXPECT_EQ(file, MatrixFileOf(map));
        // Span 300 over a largest grey of 255 gives step 1: every height is its pixel's grey.
        const QImage picture(QString::fromStdString(map.string()));
        ASSERT_EQ(picture.size(), QSize(71, 71));
        // This also fixes the orientation: matrix row 0 is the top row of the picture as QImage
        // presents it. ASSERT stops at the first wrong cell instead of reporting up to 5041 of
        // them.
        for (int y = 0; y < 71; ++y)
            for (int x = 0; x < 71; ++x)
                ASSERT_EQ(cellOf(file, x, y), qGray(picture.pixel(x, y))) << "(" << x << ", " << y << ")";
    }
    // The hill is white at its centre and black in its corners.
    const auto hill = ReadBytes(path("hill.mtx"));
    // Reads the file the loop above left in the test's folder.
    EXPECT_EQ(cellOf(hill, 35, 35), 255);
    EXPECT_EQ(cellOf(hill, 0, 0), 0);
    EXPECT_EQ(cellOf(hill, 70, 70), 0);
}

TEST_F(ConvertTest, ColoursMatchTheGradientBitForBit)
{
    // Entry 0 black, 1 red (bytes ff 00 00 00), 2 blue (bytes 00 00 ff 00).
    const fs::path gradient = path("colours.pix");
    // Four bytes an entry. An entry's position, not its brightness, decides the height, so red at
    // index 1 must come out lower than blue at index 2.
    WriteBytes(gradient, {0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0});
    // Only three pixels of the top row differ from black, one for each of the two other entries
    // and one for a colour the gradient lacks.
    const std::string map = saveMap("colours.bmp", 71, 71, [](int x, int y) {
        if (y == 0 && x == 1)
            return qRgb(255, 0, 0);
        if (y == 0 && x == 2)
            return qRgb(0, 0, 255);
        if (y == 0 && x == 3)
            return qRgb(0, 255, 0);
        return qRgb(0, 0, 0);
    });
    // A minimum of 5 separates two cases that would both read 0 by default: black, which matches
    // entry 0 and gets the minimum, and a colour with no entry. Without -o the matrix lands beside
    // the map as colours.mtx.
    const auto result = RunCli({"convert", map, "--min", "5", "--gradient", gradient.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto file = ReadBytes(path("colours.mtx"));
    EXPECT_EQ(file,
        MatrixFileOf(
            map,
            [] {
                // Only the minimum is set; the other texts keep the defaults of TextFields, just
                // as the command line leaves them out.
                core::TextFields f;
                f.minimum = "5";
                return f;
            }(),
            gradient));
    // Span 300 - 5 over largest index 2: step 147.
    EXPECT_EQ(cellOf(file, 0, 0), 5);
    // 295 / 2 is cut to 147, so the heights are 5, 152 and 299. The top index falls one short of
    // the maximum 300.
    EXPECT_EQ(cellOf(file, 1, 0), 5 + 147);
    EXPECT_EQ(cellOf(file, 2, 0), 5 + 2 * 147);
    EXPECT_EQ(cellOf(file, 3, 0), 0); // green is not in the gradient: its cell keeps 0
}

TEST_F(ConvertTest, ExamplesAreOfTheirAdvertisedKind)
{
    const auto hill = ReadBytes(clitest::ExampleMap("hill.bmp"));
    const auto ridge = ReadBytes(clitest::ExampleMap("ridge.bmp"));
    // Guards the index below. In a BMP the 14-byte file header is followed by the info header,
    // whose 16-bit depth field sits 14 bytes in, at offset 28.
    ASSERT_GT(hill.size(), 30u);
    ASSERT_GT(ridge.size(), 30u);
    EXPECT_EQ(hill[28], 8);   // bits per pixel: palette
    EXPECT_EQ(ridge[28], 24); // bits per pixel: true colour
    for (const auto *name : {"hill.bmp", "ridge.bmp"}) {
        const QImage picture(QString::fromStdString(clitest::ExampleMap(name).string()));
        EXPECT_EQ(picture.size(), QSize(71, 71)) << name;
        // Grey pictures are what lets the first test expect each height to equal its pixel's grey.
        EXPECT_TRUE(picture.allGray()) << name;
    }
}

TEST_F(ConvertTest, OutputGoesBesideTheMapOrIntoTheNamedFolder)
{
    saveSlope("a.bmp");
    saveSlope("b.map.bmp");
    // The name b.map.bmp checks that only the last extension is replaced, giving b.map.mtx and not
    // b.mtx.
    ASSERT_EQ(RunCli({"convert", "a.bmp", "b.map.bmp", "--gradient", Gradient}, path("")).exitCode, 0);
    EXPECT_EQ(fs::file_size(path("a.mtx")), 20180u);
    EXPECT_EQ(fs::file_size(path("b.map.mtx")), 20180u);

    // The folder has to be there before the call: with several maps, -o must name an existing
    // folder.
    fs::create_directory(path("out"));
    const auto intoFolder = RunCli({"convert", path("a.bmp").string(), path("b.map.bmp").string(), "-o",
        path("out").string(), "--gradient", Gradient, "-v"});
    ASSERT_EQ(intoFolder.exitCode, 0) << intoFolder.err;
    // The first run's files beside the maps serve as the reference, so the destination and -v must
    // not change a byte.
    EXPECT_EQ(ReadBytes(path("out/a.mtx")), ReadBytes(path("a.mtx")));
    EXPECT_EQ(ReadBytes(path("out/b.map.mtx")), ReadBytes(path("b.map.mtx")));
    // -v: one line per map with its output, extent and height range.
    EXPECT_NE(intoFolder.out.find("a.mtx: last column 70, last row 70, heights 0 to 255\n"), std::string::npos)
        << intoFolder.out;

    // A folder that does not exist is not made: the write fails and says where.
    const auto noFolder = RunCli({"convert", "a.bmp", "-o", "nofolder/a.mtx", "--gradient", Gradient}, path(""));
    // With one map, -o is taken as a file path, so the missing folder shows up only on writing and
    // is a failed map, code 1. With two maps the same missing folder is a usage error, code 2.
    EXPECT_EQ(noFolder.exitCode, 1);
    // rfind with position 0 can match only at the start, so this demands that the message begins
    // with the program name and the map as it was typed.
    EXPECT_EQ(noFolder.err.rfind("hillwright-cli: a.bmp: cannot open " + core::PathText("nofolder/a.mtx"), 0), 0u)
        << noFolder.err;
    EXPECT_FALSE(fs::exists(path("nofolder")));
}

TEST_F(ConvertTest, EveryMapStartsFromAFreshMatrixAndFreshTexts)
{
    const std::string big = saveSlope("big.bmp");
    // One flat grey on a 10 x 10 map fills only cells 0 to 9 each way; the remaining cells of the
    // 71 x 71 matrix are the ones to watch.
    const std::string small = saveMap("small.bmp", 10, 10, [](int, int) { return qRgb(200, 200, 200); });
    fs::create_directory(path("out"));
    // The bigger map is named first on purpose, so that the small one is the map that could
    // inherit something.
    const auto result =
        RunCli({"convert", big, small, "-o", path("out").string(), "--min=-50", "--gradient", Gradient});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Alone or after a bigger map: the same bytes; nothing of the big map's heights remains.
    const auto afterBig = ReadBytes(path("out/small.mtx"));
    EXPECT_EQ(afterBig, MatrixFileOf(small, [] {
        core::TextFields f;
        f.minimum = "-50";
        return f;
    }()));
    // Span 300 - 50 = 250 over the largest grey 200 gives step 1, hence 50 + 200 = 250.
    EXPECT_EQ(cellOf(afterBig, 9, 9), 50 + 200); // -50 is read as 50
    // The first diagonal cell outside the small map. The slope has grey 20 * 255 / 140 = 36 here,
    // so a leftover height would not be 0.
    EXPECT_EQ(cellOf(afterBig, 10, 10), 0);
    EXPECT_EQ(cellOf(afterBig, 70, 70), 0);
}

TEST_F(ConvertTest, NegativeTextsWorkWithAndWithoutEquals)
{
    const std::string map = saveSlope("m.bmp");
    // Converts the same map with extra texts and returns the bytes. The check inside is an EXPECT
    // because ASSERT can only be used in a function returning void.
    const auto convert = [&](const std::vector<std::string> &texts, const std::string &out) {
        std::vector<std::string> args = {"convert", map, "-o", path(out).string(), "--gradient", Gradient};
        args.insert(args.end(), texts.begin(), texts.end());
        const auto result = RunCli(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return ReadBytes(path(out));
    };
    const auto positive = convert({"--max", "600"}, "positive.mtx");
    // The step is cut from 2.35 to 2, so white becomes 255 * 2 = 510 and not 600.
    EXPECT_EQ(cellOf(positive, 70, 70), 510); // step 600 / 255 = 2
    EXPECT_EQ(convert({"--max=-600"}, "equals.mtx"), positive);
    // A value that starts with a dash must still be taken as the value of --max, not as an option.
    // Equal bytes also show that the sign is dropped.
    EXPECT_EQ(convert({"--max", "-600"}, "spaced.mtx"), positive);
    // The expected side gets the same raw texts, so this checks that the command line hands them
    // on unchanged, including "-0" and a fraction.
    EXPECT_EQ(convert({"--max", "-600", "--min", "-0", "--width", "2000.5", "--length=-7"}, "texts.mtx"),
        MatrixFileOf(map, [] {
            core::TextFields f;
            f.maximum = "-600";
            f.minimum = "-0";
            f.width = "2000.5";
            f.length = "-7";
            return f;
        }()));
}

// A map that fails leaves its output as it was: not created when missing, untouched when present.
TEST_F(ConvertTest, AFailingMapNamesFileAndReasonAndLeavesItsOutputAlone)
{
    const std::string good = saveSlope("good.bmp");
    WriteBytes(path("text.bmp"), {'n', 'o', 't', ' ', 'a', ' ', 'm', 'a', 'p'});
    // The label appears only in failure traces, and reason is a part of the message to look for,
    // not the whole line.
    struct Case {
        std::string label;
        std::string map;
        std::vector<std::string> options;
        std::string reason;
    };
    // 1e400 is beyond the range of a double, and 3000000000 is above 2147483647, the largest
    // signed 32-bit value. 2147483500 is below that limit but leaves room for only 147 more.
    const std::vector<Case> cases = {
        {"width", good, {"--width", "abc"}, "the width text \"abc\" is not a number"},
        {"length", good, {"--length", ""}, "the length text \"\" is not a number"},
        {"maximum", good, {"--max", "high"}, "maximum height text \"high\" is not a number"},
        {"minimum", good, {"--min", "1e400"}, "minimum height"},
        {"huge width", good, {"--width", "3000000000"}, "the width text \"3000000000\" is out of range"},
        {"height overflow", good, {"--min", "2147483500"}, "out of range"},
        {"not a picture", path("text.bmp").string(), {}, "cannot read the picture"},
        {"missing map", path("missing.bmp").string(), {}, "cannot read the picture"},
    };
    const std::vector<unsigned char> keep = {'k', 'e', 'e', 'p'};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path output = path("out.mtx");
        // The cases share out.mtx and each one ends with it present, so it must go before the run
        // that expects no file. Removing a file that is not there is no error.
        fs::remove(output);
        std::vector<std::string> args = {"convert", c.map, "-o", output.string(), "--gradient", Gradient};
        args.insert(args.end(), c.options.begin(), c.options.end());

        const auto missing = RunCli(args);
        EXPECT_EQ(missing.exitCode, 1);
        EXPECT_EQ(missing.err.rfind("hillwright-cli: " + c.map + ": ", 0), 0u) << missing.err;
        EXPECT_NE(missing.err.find(c.reason), std::string::npos) << missing.err;
        EXPECT_FALSE(fs::exists(output));

        // The same command again, now over an existing output: the failure must leave these four
        // bytes in place.
        WriteBytes(output, keep);
        EXPECT_EQ(RunCli(args).exitCode, 1);
        EXPECT_EQ(ReadBytes(output), keep);
    }
}

// Enough maps that the call spreads them over several threads; the bad ones fail alone, and the
// messages come in the order the maps were given.
TEST_F(ConvertTest, SeveralMapsGoOnPastBadOnes)
{
    std::vector<std::string> args = {"convert", "-o", "out", "--gradient", Gradient};
    std::string expectedErrors;
    for (int i = 0; i < 100; ++i) {
        const std::string name = "map" + std::to_string(i) + ".bmp";
        // Bad maps near the start, in the middle and at the very end, so that good maps follow
        // some of them and the last one still gets its message.
        if (i == 1 || i == 40 || i == 99) {
            // Just the two letters a BMP starts with and nothing after them, so the picture cannot
            // be loaded.
            WriteBytes(path(name), {'B', 'M'});
            expectedErrors += "hillwright-cli: " + name + ": cannot read the picture";
        } else {
            // Good maps go up to i = 98, so the largest channel is 70 + 98 = 168 and stays within
            // 255. Only pixel (0, 0) is a grey.
            saveMap(name, 71, 71, [i](int x, int y) { return qRgb(x + i, y + i, i); });
        }
        args.push_back(name);
    }
    fs::create_directory(path("out"));
    const auto result = RunCli(args, path(""));
    EXPECT_EQ(result.exitCode, 1);
    std::string errors = result.err; // the lines without the loader's own reasons
    std::string shortened;
    for (std::string::size_type start = 0, end; (end = errors.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const std::string line = errors.substr(start, end - start);
        // Keeps each line up to the end of "picture". Should the word be missing, npos + 7 wraps
        // round to 6 and only six letters remain, so an unexpected message still fails the
        // comparison.
        shortened += line.substr(0, line.find("picture") + 7);
    }
    EXPECT_EQ(shortened, expectedErrors) << result.err;
    for (int i = 0; i < 100; ++i) {
        const fs::path output = path("out/map" + std::to_string(i) + ".mtx");
        if (i == 1 || i == 40 || i == 99)
            EXPECT_FALSE(fs::exists(output));
        else
            ASSERT_EQ(ReadBytes(output), MatrixFileOf(path("map" + std::to_string(i) + ".bmp"))) << i;
    }
}

TEST_F(ConvertTest, TwoMapsOfOneNameDoNotOverwriteEachOther)
{
    fs::create_directories(path("north"));
    fs::create_directories(path("south"));
    fs::create_directories(path("out"));
    saveSlope("north/hill.bmp");
    // A flat grey, unlike the slope in north, so the final comparison can tell which of the two
    // maps the file came from.
    saveMap("south/hill.bmp", 71, 71, [](int, int) { return qRgb(9, 9, 9); });
    const auto result =
        RunCli({"convert", "north/hill.bmp", "south/hill.bmp", "-o", "out", "--gradient", Gradient}, path(""));
    // Code 1, not 2: the clash counts as a failure of the second map, and the first is still
    // converted.
    EXPECT_EQ(result.exitCode, 1);
    // The output is a path the program made, shown with the system's separators.
    EXPECT_NE(result.err.find("south/hill.bmp: the output " + core::PathText("out/hill.mtx") + " was already written"),
        std::string::npos)
        << result.err;
    EXPECT_EQ(ReadBytes(path("out/hill.mtx")), MatrixFileOf(path("north/hill.bmp")));
}

TEST_F(ConvertTest, UsageErrorsExitWithTwoAndWriteNothing)
{
    saveSlope("a.bmp");
    saveSlope("b.bmp");
    // An existing plain file, used as -o for two maps, where only a folder will do. Its single
    // byte shows whether it was touched.
    WriteBytes(path("taken.mtx"), {'x'});
    const std::vector<std::vector<std::string>> cases = {
        {"convert"},
        {"convert", "a.bmp", "--no-such-option"},
        {"convert", "a.bmp", "b.bmp", "-o", "taken.mtx"},
        {"convert", "a.bmp", "b.bmp", "-o", "nofolder"},
        {"convert", "a.bmp", "--max"},
        {},
        {"frobnicate", "a.bmp"},
    };
    for (std::vector<std::string> args : cases) {
        // The gradient goes right after the subcommand, not at the end, where "--max" would be
        // followed by a word and no longer be missing its value. The loop works on a copy of each
        // case because of this insertion.
        if (!args.empty() && args.front() == "convert")
            args.insert(args.begin() + 1, {"--gradient", Gradient});
        const auto result = RunCli(args, path(""));
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(args) << result.err;
        EXPECT_FALSE(result.err.empty());
        EXPECT_FALSE(fs::exists(path("a.mtx")));
        EXPECT_FALSE(fs::exists(path("nofolder")));
        EXPECT_EQ(ReadBytes(path("taken.mtx")), std::vector<unsigned char>{'x'});
    }
}

TEST_F(ConvertTest, AnExplicitGradientMustExistAndIsNeverCreated)
{
    const std::string map = saveSlope("a.bmp");
    const fs::path gradient = path("missing.pix");
    const auto result = RunCli({"convert", map, "--gradient", gradient.string()});
    EXPECT_EQ(result.exitCode, 1);
    // The message blames the gradient and not a map, and a.mtx is not written.
    EXPECT_EQ(result.err.rfind("hillwright-cli: gradient: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(core::PathText(gradient)), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(gradient));
    EXPECT_FALSE(fs::exists(path("a.mtx")));
}

// The default gradient is gradient.pix beside the program, created empty when missing, as the
// window does. A copy of the program in its own folder keeps the shared one out of the test.
TEST_F(ConvertTest, DefaultGradientLivesBesideTheProgram)
{
    fs::create_directory(path("program"));
    const fs::path program = path("program/hillwright-cli");
    // Copied rather than linked, so that the folder of the running program is the test's own.
    fs::copy_file(HILLWRIGHT_CLI, program);
    // Columns 0 to 34 are black and 35 to 70 white, so row 0 alone offers a colour that matches an
    // empty table and one that does not.
    const std::string map =
        saveMap("bw.bmp", 71, 71, [](int x, int) { return x < 35 ? qRgb(0, 0, 0) : qRgb(255, 255, 255); });

    // No gradient.pix: an empty one appears and the table is all black, so only black matches.
    auto result = clitest::RunProgram(program, {"convert", map, "--min", "7"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_TRUE(fs::exists(path("program/gradient.pix")));
    EXPECT_EQ(fs::file_size(path("program/gradient.pix")), 0u);
    auto file = ReadBytes(path("bw.mtx"));
    // Black takes the minimum 7, while white has no entry and keeps 0. Without --min both would
    // read 0.
    EXPECT_EQ(cellOf(file, 0, 0), 7);
    EXPECT_EQ(cellOf(file, 70, 0), 0);

    // With the grey ramp beside the program, it is used without being named.
    fs::copy_file(Gradient, path("program/gradient.pix"), fs::copy_options::overwrite_existing);
    result = clitest::RunProgram(program, {"convert", map});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The second run replaces bw.mtx, now with default texts, so the file cannot be left over from
    // the first run.
    EXPECT_EQ(ReadBytes(path("bw.mtx")), MatrixFileOf(map));
}

} // namespace
