// The in-memory conversion a view of a map uses gives the very bytes hillwright-cli convert
// writes, and marks exactly the cells whose colour the gradient lacks.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/GradientTable.h"
#include "core/HeightMatrix.h"
#include "platform/MapConversion.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/Pictures.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using clitest::ReadBytes;
using clitest::RunCli;

namespace {

// Converts one generated map twice for each of three height ranges, once with the convert command
// and once in memory, and requires the encoded matrix to equal the written file byte for byte. It
// then walks the 71 x 71 grid and works out from the picture's own formula which cells must be
// unmatched, outside the map or matched to a given gradient index. A picture that does not exist
// must raise PictureError.
TEST(MapConversionTest, HeightsEqualConvertsBytesAndTheUnmatchedCellsAreMarked)
{
    testsupport::TempFolder folder;
    core::GradientTable gradient;
    core::LoadGradient(gradient, clitest::GreyRampGradient(), core::MissingGradient::Fail);
    // 60 x 50 greys with off-grey strays every 7th pixel, magenta in row 3 inside the map.
    const QString map = QString::fromStdString((folder / "map.bmp").string());
    // The formulas here are repeated in the checks below and must change together. The magenta
    // pixel at (10, 3) is no stray by the other rule, since 10 + 9 = 19 is not a multiple of 7, so
    // it adds one unmatched cell of its own.
    testsupport::WriteMap(map, 60, 50, [](int x, int y) {
        if (y == 3 && x == 10)
            return qRgb(255, 0, 255);
        if ((x + 3 * y) % 7 == 0)
            return qRgb(10, 200, 30 + x);
        // The largest sum is 2 * 59 + 3 * 49 = 265, which wraps to 9.
        const int grey = (2 * x + 3 * y) % 256;
        return qRgb(grey, grey, grey);
    });
    struct Texts {
        const char *minimum, *maximum;
    };
    // A plain range, one with a negative fraction, and one whose minimum lies above its maximum.
    for (const Texts &texts : {Texts{"0", "300"}, Texts{"-12.5", "1000"}, Texts{"7", "-20"}}) {
        SCOPED_TRACE(std::string(texts.minimum) + " " + texts.maximum);
        const fs::path mtx = folder / "map.mtx";
        // The values are joined to their options with an equals sign, so that -12.5 and -20 can't
        // be taken for options.
        ASSERT_EQ(RunCli({"convert", map.toStdString(), "-o", mtx.string(), "--gradient",
                             clitest::GreyRampGradient().string(), "--min=" + std::string(texts.minimum),
                             "--max=" + std::string(texts.maximum)})
                      .exitCode,
            0);
        core::TextFields fields;
        fields.minimum = texts.minimum;
        fields.maximum = texts.maximum;
        const auto converted =
            std::make_unique<platform::ConvertedMap>(platform::ConvertMapFile(map, fields, gradient));
        const auto bytes = core::EncodeMatrix(converted->matrix);
        EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.end()), ReadBytes(mtx));

        int unmatched = 0;
        for (int y = 0; y < 71; ++y) {
            for (int x = 0; x < 71; ++x) {
                const std::int16_t index = converted->indices[static_cast<std::size_t>(71 * y + x)];
                const bool inside = x < 60 && y < 50;
                // The stray formula also holds for cells beyond the picture, so it counts only
                // inside the 60 x 50 area.
                const bool stray = inside && ((x + 3 * y) % 7 == 0 || (y == 3 && x == 10));
                unmatched += stray;
                // Comparing two truth values checks both directions: every stray is marked, and no
                // other cell is.
                EXPECT_EQ(index == platform::UnmatchedCell, stray) << x << ", " << y;
                EXPECT_EQ(index == platform::OutsideMap, !inside) << x << ", " << y;
                if (inside && !stray) {
                    // Entry i of the grey ramp is grey i, so the index equals the pixel's grey
                    // whatever the height range.
                    EXPECT_EQ(index, (2 * x + 3 * y) % 256) << x << ", " << y;
                }
            }
        }
        // The strays come to 430 of the 3000 map cells: 429 from the rule of seven and the one
        // magenta pixel.
        EXPECT_EQ(converted->unmatchedCells, unmatched);
    }
    EXPECT_THROW(platform::ConvertMapFile(QString::fromStdString((folder / "none.bmp").string()), {}, gradient),
        platform::PictureError);
}

} // namespace
