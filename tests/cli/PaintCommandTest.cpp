// hillwright-cli paint end to end: convert(paint(convert(map))) equals convert(map) byte for byte
// over random maps and texts, exact mode's refusal and nearest mode's report.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/GradientTable.h"
#include "core/HeightMatrix.h"
#include "platform/MapImage.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/Pictures.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using clitest::ReadBytes;
using clitest::RunCli;

namespace {

// The grey ramp with magenta at 77, entry 200 repeating entry 3 (a free colour-table slot) and,
// in the second kind, every entry from 180 up repeating it too.
core::GradientTable testGradient(int kind)
{
    core::GradientTable gradient;
    // Each step adds one to all three colour bytes, so entry 77 would be 0x4D4D4D before magenta
    // replaces it.
    for (int k = 0; k < core::GradientEntries; ++k)
        gradient.Entries[static_cast<std::size_t>(k)] = k * 0x010101;
    gradient.Entries[77] = core::BorderColour;
    gradient.Entries[200] = gradient.Entries[3];
    // Entries 180 to 255 now share the colour of entry 3, so 179 is the last index with a colour
    // of its own. The choice of top in the round trip test relies on that.
    if (kind == 1)
        for (int k = 180; k < core::GradientEntries; ++k)
            gradient.Entries[static_cast<std::size_t>(k)] = gradient.Entries[3];
    return gradient;
}

TEST(PaintCommandTest, ConvertingThePaintedMapGivesTheSameMatrixBytes)
{
    testsupport::TempFolder folder;
    std::mt19937 random(11);
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"0", "300"}, {"-40", "1000"}, {"0.5", "299.5"}, {"7", "-3001"}, {"100", "20"}, {"12.25", "65537"}};
    for (int round = 0; round < 12; ++round) {
        const int kind = round % 2;
        const core::GradientTable gradient = testGradient(kind);
        const auto gradientBytes = core::EncodeGradient(gradient);
        // Appended rather than "x" + std::to_string(n), on which GCC 12 at -O3 warns (falsely) of overlapping copies.
        const std::string gradientFile =
            (folder / std::string("g").append(std::to_string(kind)).append(".pix")).string();
        clitest::WriteBytes(gradientFile, {gradientBytes.begin(), gradientBytes.end()});
        const auto &[minimum, maximum] = texts[static_cast<std::size_t>(round) % texts.size()];
        // Small maps and wide ones; the largest index 1, 255 (kind 0) or any.
        const int width = round < 4 ? 1 + round : 20 + static_cast<int>(random() % 60);
        const int height = round < 4 ? 3 : 20 + static_cast<int>(random() % 60);
        const int top = round % 3 == 0 ? 1
            : round % 3 == 1           ? (kind == 0 ? 255 : 179)
                                       : 1 + static_cast<int>(random() % 170);
        QImage image(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned roll = random() % 20;
                const std::int32_t colour = roll == 0 ? 0x2040C0           // matches nothing
                    : roll == 1                       ? core::BorderColour // inside: entry 77
                                                      : gradient.Entries[random() % (top + 1)];
                image.setPixel(x, y, platform::RgbOfColourValue(colour));
            }
        }
        image.setPixel(0, 0, platform::RgbOfColourValue(gradient.Entries[static_cast<std::size_t>(top)]));
        const std::string map = (folder / "map.bmp").string();
        ASSERT_TRUE(image.save(QString::fromStdString(map), "BMP"));

        SCOPED_TRACE("round " + std::to_string(round) + ": min " + minimum + ", max " + maximum);
        const std::vector<std::string> heights = {"--gradient", gradientFile, "--min=" + minimum, "--max=" + maximum};
        const auto withTexts = [&](std::vector<std::string> args) {
            args.insert(args.end(), heights.begin(), heights.end());
            return RunCli(args);
        };
        const std::string first = (folder / "first.mtx").string(), painted = (folder / "painted.bmp").string(),
                          second = (folder / "second.mtx").string();
        ASSERT_EQ(withTexts({"convert", map, "-o", first}).exitCode, 0);
        const auto paint = withTexts({"paint", first, "-o", painted, "--force"});
        ASSERT_EQ(paint.exitCode, 0) << paint.err;
        EXPECT_EQ(testsupport::BmpBitCount(QString::fromStdString(painted)), 8);
        ASSERT_EQ(withTexts({"convert", painted, "-o", second}).exitCode, 0);
        EXPECT_EQ(ReadBytes(second), ReadBytes(first));
    }
}

// A matrix file of one row of heights, LastRow 0.
std::string rowMatrix(const fs::path &path, const std::vector<std::int32_t> &heights)
{
    core::HeightMatrix matrix;
    core::ResetMatrix(matrix);
    // LastColumn is an index, not a count: four heights give 3. The list must not be empty, or it
    // would become -1.
    matrix.LastColumn = static_cast<std::int32_t>(heights.size()) - 1;
    for (std::size_t x = 0; x < heights.size(); ++x)
        matrix.cell(static_cast<int>(x), 0) = heights[x];
    core::WriteMatrixFile(matrix, path);
    return path.string();
}

TEST(PaintCommandTest, ExactRefusesUnreachableHeightsAndNearestReportsTheMove)
{
    testsupport::TempFolder folder;
    const std::string gradient = clitest::GreyRampGradient().string();
    // Span 300: 301 lies beyond every step.
    const std::string matrix = rowMatrix(folder / "m.mtx", {0, 7, 301, 150});
    const std::string map = (folder / "m.bmp").string();
    // No --mode is given, so this also checks that exact is the default.
    const auto exact = RunCli({"paint", matrix, "-o", map, "--gradient", gradient});
    EXPECT_EQ(exact.exitCode, 1);
    // The refusal names the cell as column, row and then its height: 301 stands at column 2 of row
    // 0.
    EXPECT_NE(exact.err.find("(2, 0) 301"), std::string::npos) << exact.err;
    EXPECT_FALSE(fs::exists(map));

    const auto nearest = RunCli({"paint", matrix, "-o", map, "--gradient", gradient, "--mode", "nearest"});
    // With step 2 the heights 0 and 150 are indices 0 and 75 and stay as they are, 301 becomes 300
    // at index 150, and 7 goes to 6 or 8. That makes two cells moved and 150 the largest index.
    ASSERT_EQ(nearest.exitCode, 0) << nearest.err;
    // Step 2 moves 7 and 301 by 1 each, better than step 1's 46 at 301.
    EXPECT_NE(nearest.out.find("step 2 (largest index 150); 2 cells moved, by at most 1"), std::string::npos)
        << nearest.out;
    ASSERT_EQ(RunCli({"convert", map, "-o", (folder / "back.mtx").string(), "--gradient", gradient}).exitCode, 0);
    const core::HeightMatrix back = core::ReadMatrixFile(folder / "back.mtx");
    const std::vector<std::int32_t> heights = {back.cell(0, 0), back.cell(1, 0), back.cell(2, 0), back.cell(3, 0)};
    EXPECT_EQ(heights[0], 0);
    // 6 and 8 are equally near to 7, so either is accepted.
    EXPECT_EQ(std::abs(heights[1] - 7), 1);
    EXPECT_EQ(heights[2], 300);
    EXPECT_EQ(heights[3], 150);

    // An unknown mode is a usage error, exit code 2, even though the output already exists; a
    // matrix that isn't there gives 1.
    EXPECT_EQ(RunCli({"paint", matrix, "-o", map, "--gradient", gradient, "--mode", "closest"}).exitCode, 2);
    EXPECT_EQ(RunCli({"paint", (folder / "none.mtx").string(), "-o", map, "--gradient", gradient}).exitCode, 1);
}

} // namespace
