// hillwright-cli gradient end to end: the bytes of each mode, the swatch, overwrite refusal, and a
// gradient made from a strip driving a real conversion.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GradientTable.h"
#include "core/HeightMatrix.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/Pictures.h"

namespace fs = std::filesystem;
using clitest::ReadBytes;
using clitest::RunCli;
using clitest::WriteBytes;

namespace {

using Entries = std::array<std::int32_t, core::GradientEntries>;

// Packs a colour in the form DecodeGradient yields, so expected tables compare directly with
// decoded ones: red in the low byte, then green, then blue, as the swatch test spells out by hand.
std::int32_t rgb(int r, int g, int b)
{
    return testsupport::ColourOf(qRgb(r, g, b));
}

// Calls entry for every index from 0 up, giving a whole table that one EXPECT_EQ can compare.
Entries entriesOf(const std::function<std::int32_t(int)> &entry)
{
    Entries entries{};
    for (int k = 0; k < core::GradientEntries; ++k)
        entries[static_cast<std::size_t>(k)] = entry(k);
    return entries;
}

// The distinct colours of the test strip: red k, green 255 - k, blue 7k mod 256; none magenta.
QRgb stripColour(int k)
{
    // Red alone equals k, so no two indices share a colour as long as k stays within 0 to 255.
    // Green reaches 0 only at k = 255, where blue is 1785 mod 256 = 249, just short of magenta.
    return qRgb(k, 255 - k, (7 * k) % 256);
}

// Each test gets its own temporary directory, so names such as g.pix can recur from test to test
// without clashing.
class GradientCommandTest : public ::testing::Test {
protected:
    fs::path path(const std::string &name) const { return fs::path(m_dir.path().toStdString()) / name; }

    // Runs gradient with args, expects success and returns the entries of the file written.
    Entries make(std::vector<std::string> args, const std::string &name = "g.pix")
    {
        // The mode options of the caller follow the output. No --force is added, so the named file
        // must not exist yet.
        args.insert(args.begin(), {"gradient", "-o", path(name).string()});
        const auto result = RunCli(args);
        // These checks are not fatal because gtest's ASSERT macros need a function returning void;
        // after a failure the code still reads and decodes.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const std::vector<unsigned char> bytes = ReadBytes(path(name));
        EXPECT_EQ(bytes.size(), core::GradientFileSize);
        // Without this a second call under the same name would be refused as an overwrite.
        fs::remove(path(name));
        return core::DecodeGradient(bytes).Entries;
    }

    std::string saveImage(const std::string &name, int width, int height, const std::function<QRgb(int, int)> &colour)
    {
        return testsupport::WriteMap(QString::fromStdString(path(name).string()), width, height, colour).toStdString();
    }

    // Removes the directory and all the files in it when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(GradientCommandTest, GreyAndRampsGiveTheExpectedEntries)
{
    const Entries grey = entriesOf([](int k) { return rgb(k, k, k); });
    EXPECT_EQ(make({"--grey"}), grey);
    EXPECT_EQ(ReadBytes(clitest::GreyRampGradient()).size(), core::GradientFileSize);
    EXPECT_EQ(core::DecodeGradient(ReadBytes(clitest::GreyRampGradient())).Entries, grey);

    EXPECT_EQ(make({"--ramp", "#000000:#ffffff"}), grey);
    // Digits are accepted in either case and without the leading #.
    EXPECT_EQ(make({"--ramp", "FF0000:0000ff"}), entriesOf([](int k) { return rgb(255 - k, 0, k); }));
    // Nearest rounding: 127/255 of the way is 0.498 (0), 128/255 is 0.502 (1).
    EXPECT_EQ(make({"--ramp", "#000000:#010203"}),
        entriesOf([](int k) { return rgb((k + 127) / 255, (2 * k + 127) / 255, (3 * k + 127) / 255); }));

    // Three stops: the middle one lies half-way between entries 127 and 128.
    const Entries three = make({"--ramp", "#ff0000:#00ff00:#0000ff"});
    EXPECT_EQ(three[0], rgb(255, 0, 0));
    // Over two segments entry k lies 2k / 255 along: 127 is 254/255 through the first, leaving red
    // 1, and 128 is 1/255 into the second, giving blue 1.
    EXPECT_EQ(three[127], rgb(1, 254, 0));
    EXPECT_EQ(three[128], rgb(0, 254, 1));
    EXPECT_EQ(three[255], rgb(0, 0, 255));
}

TEST_F(GradientCommandTest, FromTakesTheFirstRowOfAPicture)
{
    // Row 1 differs from row 0, and pixels past 256 are not used.
    const std::string wide =
        saveImage("wide.bmp", 300, 2, [](int x, int y) { return y == 0 ? stripColour(x % 256) : qRgb(9, 9, 9); });
    EXPECT_EQ(make({"--from", wide}), entriesOf([](int k) { return rgb(k, 255 - k, (7 * k) % 256); }));

    const std::string narrow = saveImage("narrow.bmp", 10, 1, [](int x, int) { return stripColour(x + 1); });
    // Columns are taken one to one, not stretched: entry 9 is the last pixel, (10, 245, 70), and
    // from entry 10 on the table is 0, black.
    EXPECT_EQ(make({"--from", narrow}),
        entriesOf([](int k) { return k < 10 ? rgb(k + 1, 254 - k, (7 * (k + 1)) % 256) : 0; }));

    const auto broken = RunCli({"gradient", "-o", path("b.pix").string(), "--from", path("missing.bmp").string()});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find("missing.bmp"), std::string::npos) << broken.err;
    EXPECT_FALSE(fs::exists(path("b.pix")));
}

TEST_F(GradientCommandTest, ShowDrawsEachEntryAsAColumnAndRoundTripsThroughFrom)
{
    ASSERT_EQ(RunCli({"gradient", "-o", path("g.pix").string(), "--ramp", "#102030:#f0e0d0:#00ff00"}).exitCode, 0);
    const Entries entries = core::DecodeGradient(ReadBytes(path("g.pix"))).Entries;
    ASSERT_EQ(RunCli({"gradient", "--show", path("g.pix").string(), "-o", path("swatch.png").string()}).exitCode, 0);
    const QImage swatch(QString::fromStdString(path("swatch.png").string()));
    // Fatal, since the pixel reads below need these dimensions.
    ASSERT_EQ(swatch.size(), QSize(256, 24));
    for (int k = 0; k < 256; ++k)
        for (const int y : {0, 23})
            ASSERT_EQ(static_cast<std::int32_t>(
                          qRed(swatch.pixel(k, y)) | qGreen(swatch.pixel(k, y)) << 8 | qBlue(swatch.pixel(k, y)) << 16),
                entries[static_cast<std::size_t>(k)])
                << k;
    // g.pix still exists here, so the round trip needs another output name to avoid the overwrite
    // refusal.
    EXPECT_EQ(make({"--from", path("swatch.png").string()}, "back.pix"), entries);

    // A short gradient file draws black where it ends, as the program loads it.
    WriteBytes(path("short.pix"), {1, 2, 3, 0, 4, 5, 6, 0});
    ASSERT_EQ(RunCli({"gradient", "--show", path("short.pix").string(), "-o", path("short.png").string()}).exitCode, 0);
    const QImage shortSwatch(QString::fromStdString(path("short.png").string()));
    // Four bytes make an entry, red first, so the second group 4, 5, 6, 0 is column 1; column 2 is
    // the first past the end of the data.
    EXPECT_EQ(shortSwatch.pixel(1, 5), qRgb(4, 5, 6));
    EXPECT_EQ(shortSwatch.pixel(2, 5), qRgb(0, 0, 0));
}

TEST_F(GradientCommandTest, RefusesToOverwriteUnlessForced)
{
    // Content no gradient run would produce, in size or bytes, so even a partial write would show.
    const std::vector<unsigned char> old(100, 'x');
    WriteBytes(path("g.pix"), old);
    const auto refused = RunCli({"gradient", "-o", path("g.pix").string(), "--grey"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find(path("g.pix").string()), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadBytes(path("g.pix")), old);

    ASSERT_EQ(RunCli({"gradient", "-o", path("g.pix").string(), "--grey", "--force"}).exitCode, 0);
    EXPECT_EQ(ReadBytes(path("g.pix")), ReadBytes(clitest::GreyRampGradient()));
}

TEST_F(GradientCommandTest, UsageErrorsExitWithTwoAndWriteNothing)
{
    const std::string out = path("g.pix").string();
    const std::vector<std::vector<std::string>> usage = {
        {"gradient", "-o", out},                                      // no mode
        {"gradient", "-o", out, "--grey", "--ramp", "000000:ffffff"}, // two modes
        {"gradient", "-o", out, "--ramp", "#000000"},                 // one stop
        {"gradient", "-o", out, "--ramp", "#00000:#ffffff"},          // five digits
        {"gradient", "-o", out, "--ramp", "#00000g:#ffffff"}, {"gradient", "-o", out, "--ramp", "#000000::#ffffff"},
        {"gradient", "--grey"}, // no output
    };
    for (const auto &args : usage) {
        const auto result = RunCli(args);
        // Exit code 2 marks a bad command line, apart from the 1 given when a well-formed command
        // fails on its files.
        EXPECT_EQ(result.exitCode, 2) << args.back() << ": " << result.err;
    }
    // One check after the loop covers all the cases, since nothing removes the file between runs.
    EXPECT_FALSE(fs::exists(path("g.pix")));
}

TEST_F(GradientCommandTest, GradientFromAStripConvertsAMapPaintedInItsColours)
{
    const std::string strip = saveImage("strip.bmp", 256, 1, [](int x, int) { return stripColour(x); });
    ASSERT_EQ(RunCli({"gradient", "-o", path("g.pix").string(), "--from", strip}).exitCode, 0);
    // Index (x + 3y) mod 256 reaches 255, so with the default span 300 the step is 1 and each
    // height is its index.
    auto index = [](int x, int y) { return (x + 3 * y) % 256; };
    // The largest sum is 70 + 3 * 70 = 280, which wraps to 24; index 255 occurs at x = 45, y = 70.
    const std::string map = saveImage("map.bmp", 71, 71, [&](int x, int y) { return stripColour(index(x, y)); });
    const auto convert = RunCli({"convert", map, "--gradient", path("g.pix").string(), "-o", path("map.mtx").string()});
    ASSERT_EQ(convert.exitCode, 0) << convert.err;
    const std::vector<unsigned char> bytes = ReadBytes(path("map.mtx"));
    ASSERT_EQ(bytes.size(), core::MatrixFileSize);
    const auto matrix = std::make_unique<core::HeightMatrix>(core::DecodeMatrix(bytes));
    // The last column and row are counted from zero, so 71 pixels end at 70.
    EXPECT_EQ(matrix->LastColumn, 70);
    EXPECT_EQ(matrix->LastRow, 70);
    for (int y = 0; y < 71; ++y)
        for (int x = 0; x < 71; ++x)
            ASSERT_EQ(matrix->cell(x, y), index(x, y)) << x << ", " << y;
}

} // namespace
