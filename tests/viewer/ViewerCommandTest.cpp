// hillwright-view as a user starts it: its command line, with and without a display.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/HeightMatrix.h"
#include "tests/support/CommandCases.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::CommandCase;

// Runs the viewer with args in an environment that names no display at all.
testsupport::ProgramResult runWithoutDisplay(const std::vector<std::string> &args)
{
    return testsupport::runWithoutDisplay(HILLWRIGHT_VIEW, args);
}

class ViewerCommandLine : public testing::TestWithParam<CommandCase> {};

TEST_P(ViewerCommandLine, AnswersWithoutADisplay)
{
    testsupport::expectAnswer(GetParam(), runWithoutDisplay(GetParam().args));
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewerCommandLine,
    testing::Values(CommandCase{"help", {"--help"}, 0, "--3d", ""},
        CommandCase{"version", {"--version"}, 0, "hillwright-view 1.0", ""},
        CommandCase{"no_file", {}, 1, "", "no display"}, CommandCase{"a_file", {"some.mtx"}, 1, "", "no display"},
        CommandCase{"scale_no_number", {"--vertical-scale", "abc"}, 2, "", "--vertical-scale"},
        CommandCase{"scale_out_of_range", {"--vertical-scale", "0"}, 2, "", "--vertical-scale"},
        CommandCase{"scale_not_a_number", {"--vertical-scale", "nan"}, 2, "", "--vertical-scale"},
        CommandCase{"azimuth_not_a_number", {"--azimuth", "nan"}, 2, "", "--azimuth"},
        CommandCase{"exaggeration_out_of_range", {"--exaggeration", "51"}, 2, "", "--exaggeration"},
        CommandCase{"elevation_out_of_range", {"--elevation", "90"}, 2, "", "--elevation"},
        CommandCase{"size_not_w_by_h", {"--size", "640"}, 2, "", "--size"},
        CommandCase{"size_zero", {"--size", "0x480"}, 2, "", "--size"},
        CommandCase{"unknown_option", {"--bogus"}, 2, "", "--bogus"}),
    [](const testing::TestParamInfo<CommandCase> &info) { return std::string(info.param.name); });

// --snapshot draws without any display: a PNG of the size asked for, the same bytes for the same
// view, other bytes for another view; a file it cannot read is exit 1 with the reason.
TEST(ViewerSnapshot, DrawsTheViewWithoutADisplay)
{
    const testsupport::TempFolder folder;
    auto matrix = std::make_unique<core::HeightMatrix>();
    matrix->Width = matrix->Length = 2000;
    matrix->LastColumn = matrix->LastRow = 70;
    for (int y = 0; y < core::MatrixSide; ++y)
        for (int x = 0; x < core::MatrixSide; ++x)
            matrix->cell(x, y) = 10 * x + 3 * y;
    const std::string file = (folder / "slope.mtx").string();
    core::WriteMatrixFile(*matrix, file);

    auto snapshot = [&](const std::string &name, std::vector<std::string> view) {
        const std::string out = (folder / name).string();
        std::vector<std::string> args{file, "--snapshot", out, "--size", "320x200"};
        args.insert(args.end(), view.begin(), view.end());
        const testsupport::ProgramResult run = runWithoutDisplay(args);
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
        return testsupport::readBytes(out);
    };
    const auto first = snapshot("a.png", {"--3d", "--azimuth", "30", "--elevation", "40", "--exaggeration", "3"});
    const QImage picture = QImage::fromData(first.data(), static_cast<int>(first.size()), "PNG");
    EXPECT_EQ(picture.size(), QSize(320, 200));
    EXPECT_EQ(snapshot("b.png", {"--3d", "--azimuth", "30", "--elevation", "40", "--exaggeration", "3"}), first);
    for (const auto &[name, view] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"azimuth.png", {"--3d", "--azimuth", "120", "--elevation", "40", "--exaggeration", "3"}},
             {"elevation.png", {"--3d", "--azimuth", "30", "--elevation", "70", "--exaggeration", "3"}},
             {"exaggeration.png", {"--3d", "--azimuth", "30", "--elevation", "40", "--exaggeration", "1"}},
             {"relief.png", {}}}) {
        const auto other = snapshot(name, view);
        EXPECT_FALSE(other.empty()) << name;
        EXPECT_NE(other, first) << name;
    }

    const testsupport::ProgramResult missing =
        runWithoutDisplay({(folder / "missing.mtx").string(), "--snapshot", (folder / "m.png").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "m.png"));
}

} // namespace
