// hillwright-cli snap end to end: stray colours of a real map snapped, everything else kept,
// the border colour never produced, the printed counts, and the outputs refused.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "core/GradientTable.h"
#include "core/MatrixBuilder.h"
#include "platform/MapImage.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/Pictures.h"
#include "tests/support/SymbolicLinks.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using clitest::RunCli;

namespace {

// The grey ramp but entry 128 is magenta, the nearest entry to the near-magenta strays.
core::GradientTable seamGradient()
{
    core::GradientTable gradient;
    for (int k = 0; k < core::GradientEntries; ++k)
        gradient.Entries[static_cast<std::size_t>(k)] = k * 0x010101;
    gradient.Entries[128] = core::BorderColour;
    return gradient;
}

// An 80 x 74 map: dark grey left of column 30 and light grey right, with an anti-aliased seam
// of off-grey colours, JPEG-like noise on some pixels, two near-magenta strays, magenta at one
// inside pixel, and strays outside 71 x 71 that must stay.
QImage seamMap()
{
    QImage image(80, 74, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = x < 30 ? 40 : 200;
            image.setPixel(x, y, qRgb(grey, grey, grey));
            if ((x * 7 + y * 13) % 17 == 0)
                image.setPixel(x, y, qRgb(grey + 2, grey - 1, grey + 1));
            if (x == 30)
                image.setPixel(x, y, qRgb(120, 150, 120 + y % 3));
        }
    }
    image.setPixel(5, 5, qRgb(255, 0, 255));
    image.setPixel(20, 20, qRgb(250, 5, 250));
    image.setPixel(40, 50, qRgb(251, 0, 255));
    return image;
}

int unmatchedPixels(const QString &path, const core::GradientTable &gradient)
{
    platform::MapImage map;
    map.load(path);
    int count = 0;
    for (int y = 0; y < 71; ++y)
        for (int x = 0; x < 71; ++x)
            count += map.colourAt(x, y) != core::BorderColour && core::FindLinear(gradient, map.colourAt(x, y)) < 0;
    return count;
}

TEST(SnapCommandTest, StrayColoursTakeTheNearestGradientColourAndNothingElseChanges)
{
    testsupport::TempFolder folder;
    const core::GradientTable gradient = seamGradient();
    const auto gradientBytes = core::EncodeGradient(gradient);
    const std::string gradientFile = (folder / "seam.pix").string();
    clitest::WriteBytes(gradientFile, {gradientBytes.begin(), gradientBytes.end()});
    const QImage before = seamMap();
    const QString map = QString::fromStdString((folder / "map.bmp").string());
    ASSERT_TRUE(before.save(map, "BMP"));
    const int strays = unmatchedPixels(map, gradient);
    ASSERT_GT(strays, 71);

    for (const char *metric : {"lab", "rgb"}) {
        SCOPED_TRACE(metric);
        const fs::path out = folder / (std::string(metric) + ".bmp");
        const auto result =
            RunCli({"snap", map.toStdString(), "-o", out.string(), "--gradient", gradientFile, "--metric", metric});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const QString outPath = QString::fromStdString(out.string());
        EXPECT_EQ(unmatchedPixels(outPath, gradient), 0);
        const QImage after(outPath);
        ASSERT_EQ(after.size(), before.size());
        int changed = 0;
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                const QRgb was = before.pixel(x, y), now = after.pixel(x, y);
                if (was == now)
                    continue;
                ++changed;
                EXPECT_TRUE(x < 71 && y < 71) << x << ", " << y;
                EXPECT_NE(now, qRgb(255, 0, 255)) << x << ", " << y;
                EXPECT_LT(core::FindLinear(gradient, platform::ColourValue(was)), 0) << "a matched pixel changed";
            }
        }
        EXPECT_EQ(changed, strays);
        EXPECT_EQ(after.pixel(5, 5), qRgb(255, 0, 255));
        EXPECT_NE(
            result.out.find(": " + std::to_string(strays) + " pixels snapped, largest distance "), std::string::npos)
            << result.out;
        EXPECT_NE(result.out.find(", 0 left"), std::string::npos) << result.out;
    }

    // Within 3 of a gradient colour: the noise is snapped; the seam and the near-magenta strays,
    // 73 pixels, are left and counted.
    const fs::path limited = folder / "limited.bmp";
    const auto result = RunCli({"snap", map.toStdString(), "-o", limited.string(), "--gradient", gradientFile,
        "--metric", "rgb", "--max-distance", "3"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(unmatchedPixels(QString::fromStdString(limited.string()), gradient), 73);
    EXPECT_NE(result.out.find(std::to_string(strays - 73) + " pixels snapped"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(", 73 left"), std::string::npos) << result.out;
}

// An 8-bit map the readers load can be too large for them at 24 bits: 8193 x 8192 pixels take
// 64 MiB as a template, 256 MiB and a row more as true colour. Snap refuses it before it writes.
TEST(SnapCommandTest, RefusesAMapWhoseSnappedPictureNoReaderWouldLoad)
{
    testsupport::TempFolder folder;
    const std::string gradient = clitest::GreyRampGradient().string();
    const std::string map = (folder / "wide.bmp").string();
    ASSERT_EQ(RunCli({"template", "-o", map, "--gradient", gradient, "--size", "8193x8192"}).exitCode, 0);
    const auto refused = RunCli({"snap", map, "-o", (folder / "out.bmp").string(), "--gradient", gradient});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(
        refused.err.find("8193 x 8192 pixels at 24 bits, would be more than a map reader loads"), std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(folder / "out.bmp"));
}

TEST(SnapCommandTest, RefusesAnExistingOutputWithoutForceAndTheMapAlways)
{
    testsupport::TempFolder folder;
    const std::string gradient = clitest::GreyRampGradient().string();
    const QString map = QString::fromStdString((folder / "map.bmp").string());
    ASSERT_TRUE(seamMap().save(map, "BMP"));
    const std::vector<unsigned char> mapBytes = clitest::ReadBytes(map.toStdString());
    const std::string out = (folder / "out.bmp").string();
    clitest::WriteBytes(out, {'x'});

    const auto kept = RunCli({"snap", map.toStdString(), "-o", out, "--gradient", gradient});
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_NE(kept.err.find("exists"), std::string::npos) << kept.err;
    EXPECT_EQ(clitest::ReadBytes(out), std::vector<unsigned char>{'x'});
    EXPECT_EQ(RunCli({"snap", map.toStdString(), "-o", out, "--gradient", gradient, "--force"}).exitCode, 0);

    std::vector<fs::path> namesOfTheMap{folder / "map.bmp", folder / "." / "map.bmp"};
    if (testsupport::SymbolicLinksMade) { // else testsupport::NoSymbolicLinks
        fs::create_symlink(folder / "map.bmp", folder / "alias.bmp");
        namesOfTheMap.push_back(folder / "alias.bmp");
    }
    for (const fs::path &itself : namesOfTheMap) {
        const auto refused =
            RunCli({"snap", map.toStdString(), "-o", itself.string(), "--gradient", gradient, "--force"});
        EXPECT_EQ(refused.exitCode, 1) << itself;
        EXPECT_NE(refused.err.find("the map itself"), std::string::npos) << refused.err;
    }
    EXPECT_EQ(clitest::ReadBytes(map.toStdString()), mapBytes);
    EXPECT_EQ(
        RunCli({"snap", (folder / "none.bmp").string(), "-o", (folder / "n.bmp").string(), "--gradient", gradient})
            .exitCode,
        1);
}

} // namespace
