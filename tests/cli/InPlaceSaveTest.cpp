// A map saved in place (truncated, then written in pieces, as paint programs save) while convert
// reads it: every conversion that succeeds holds the heights of one whole save, never a mix or a
// part; the others say the file changed while it was read, was cut short or was empty.
#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/CliRunner.h"
#include "tests/support/InPlaceSave.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using clitest::ReadBytes;
using clitest::RunCli;

namespace {

TEST(InPlaceSaveTest, AConversionDuringASaveIsOfOneWholeSaveOrRefused)
{
    const testsupport::TempFolder folder;
    const std::string gradient = clitest::GreyRampGradient().string();
    // Two maps of one size (greys rising to the right, and downwards), so that a mix of them
    // would pass any size check.
    std::vector<std::vector<unsigned char>> saves;
    std::vector<std::vector<unsigned char>> matrices;
    for (const bool across : {true, false}) {
        QImage picture(71, 71, QImage::Format_RGB888);
        for (int y = 0; y < 71; ++y)
            for (int x = 0; x < 71; ++x)
                picture.setPixel(x, y, qRgb(3 * (across ? x : y), 3 * (across ? x : y), 3 * (across ? x : y)));
        const fs::path name = folder / (across ? "across.bmp" : "down.bmp");
        ASSERT_TRUE(picture.save(QString::fromStdString(name.string()), "BMP"));
        saves.push_back(ReadBytes(name));
        const fs::path out = folder / (across ? "across.mtx" : "down.mtx");
        ASSERT_EQ(RunCli({"convert", name.string(), "--gradient", gradient, "-o", out.string()}).exitCode, 0);
        matrices.push_back(ReadBytes(out));
    }
    ASSERT_EQ(saves[0].size(), saves[1].size());
    ASSERT_NE(matrices[0], matrices[1]);

    const fs::path map = folder / "map.bmp";
    const fs::path out = folder / "map.mtx";
    fs::copy_file(folder / "across.bmp", map);
    std::atomic<bool> done{false};
    std::thread painter([&] {
        for (std::size_t k = 0; !done; ++k)
            ASSERT_TRUE(testsupport::SaveInPlace(map, saves[k % 2]));
    });
    int converted = 0;
    int refused = 0;
    for (int run = 0; run < 500; ++run) {
        fs::remove(out);
        const auto result = RunCli({"convert", map.string(), "--gradient", gradient, "-o", out.string()});
        if (result.exitCode == 0) {
            ++converted;
            const std::vector<unsigned char> written = ReadBytes(out);
            EXPECT_TRUE(written == matrices[0] || written == matrices[1]) << "run " << run << ": torn heights";
        } else {
            ++refused;
            EXPECT_EQ(result.exitCode, 1) << result.err;
            EXPECT_TRUE(result.err.find("changed while it was read") != std::string::npos ||
                result.err.find("cut short") != std::string::npos || result.err.find("is empty") != std::string::npos)
                << result.err;
            EXPECT_FALSE(fs::exists(out));
        }
    }
    done = true;
    painter.join();
    std::printf("500 conversions during in-place saves: %d converted whole, %d refused\n", converted, refused);
}

} // namespace
