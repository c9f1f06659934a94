// hillwright-view as a user starts it: its command line, with and without a display.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcessEnvironment>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/HeightMatrix.h"
#include "tests/support/CommandCases.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/SymbolicLinks.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::CommandCase;

// Runs the viewer with args in an environment that names no display at all.
testsupport::ProgramResult runWithoutDisplay(const std::vector<std::string> &args)
{
    return testsupport::RunWithoutDisplay(HILLWRIGHT_VIEW, args);
}

class ViewerCommandLine : public testing::TestWithParam<CommandCase> {};

TEST_P(ViewerCommandLine, AnswersWithoutADisplay)
{
#ifdef _WIN32
    if (std::string(GetParam().err) == "no display")
        GTEST_SKIP() << "Windows always has a desktop to open the window on";
#endif
    testsupport::ExpectAnswer(GetParam(), runWithoutDisplay(GetParam().args));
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
        CommandCase{"unknown_option", {"--bogus"}, 2, "", "--bogus"},
        // Only elevation data comes in several files, as one mosaic; a matrix or a map is shown alone.
        CommandCase{"mosaic_with_a_matrix", {"a.tif", "b.mtx"}, 2, "", "b.mtx is a matrix file; show it alone"},
        CommandCase{"two_matrices", {"a.mtx", "b.mtx"}, 2, "", "a.mtx is a matrix file"},
        CommandCase{"mosaic_with_a_map", {"a.tif", "map.png", "--snapshot", "x.png"}, 2, "", "map.png is no elevation"},
        CommandCase{"matrix_among_imported", {"a.dat", "b.MTX", "--cells", "40x40"}, 2, "", "b.MTX is a matrix file"},
        CommandCase{"around_without_its_size", {"a.tif", "--around", "15,45"}, 2, "", "--around requires --area-size"},
        // As hillwright-cli refuses it: an empty gradient name is no file, not the default one.
        CommandCase{
            "gradient_empty", {"map.bmp", "--gradient", "", "--snapshot", "x.png"}, 2, "", "--gradient: names no file"},
        CommandCase{"gradient_empty_after_equals", {"map.bmp", "--gradient=", "--snapshot", "x.png"}, 2, "",
            "--gradient: names no file"}),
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
        return testsupport::ReadBytes(out);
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

    const testsupport::ProgramResult missing = runWithoutDisplay(
        {(folder / "missing.mtx").string(), "--snapshot", (folder / "m.png").string(), "--language", "en"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "m.png"));
}

// Qt's own warnings (no runtime folder on a headless machine above all) never reach the viewer's
// user: a snapshot that succeeds says nothing at all.
// With no --language and no HILLWRIGHT_LANGUAGE the viewer speaks the system's language when
// Hillwright ships it, else Russian, as the window does: English beside an English window.
TEST(ViewerSnapshot, SpeaksTheSystemsLanguageWhenShippedElseRussian)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows takes its language from the user's settings, not from LANG";
#else
    const testsupport::TempFolder folder;
    const struct {
        const char *lang;
        const char *start;
    } rows[] = {
        {"en_US.UTF-8", "hillwright-view: Error 53: Cannot open "},
        {"ru_RU.UTF-8", "hillwright-view: Ошибка 53: Не удаётся открыть "},
        {"C", "hillwright-view: Ошибка 53: Не удаётся открыть "},
        {"de_DE.UTF-8", "hillwright-view: Ошибка 53: Не удаётся открыть "},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.lang);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES", "LANGUAGE",
                 "HILLWRIGHT_LANGUAGE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANG"), QString::fromLatin1(row.lang));
        const testsupport::ProgramResult run = testsupport::RunProgram(HILLWRIGHT_VIEW,
            {(folder / "missing.mtx").string(), "--snapshot", (folder / "m.png").string()}, {}, environment);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.starts_with(row.start)) << run.err;
    }
#endif
}

TEST(ViewerSnapshot, SaysNothingOfQtsOwnWarnings)
{
    const testsupport::TempFolder folder;
    const std::string file = (folder / "flat.mtx").string();
    core::WriteMatrixFile(core::HeightMatrix(), file);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const testsupport::ProgramResult run =
        testsupport::RunProgram(HILLWRIGHT_VIEW, {file, "--snapshot", (folder / "flat.png").string()}, {}, environment);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
}

// Neither --snapshot nor --grab writes over a file the view reads, under any name: the file
// shown (a map or a matrix), the gradient named, or the program folder's gradient when none is
// named; through a symbolic link or a hard link as well. Each is exit 1 with the reason, and the
// file keeps its bytes. A copy of the viewer in a folder of its own has a gradient of its own.
TEST(ViewerSnapshot, NeverWritesOverAFileTheViewReads)
{
    namespace fs = std::filesystem;
    const testsupport::TempFolder folder;
    fs::create_directory(folder / "program");
    const fs::path viewer = folder / "program" / fs::path(HILLWRIGHT_VIEW).filename();
    fs::copy_file(HILLWRIGHT_VIEW, viewer);
    const fs::path programGradient = folder / "program" / "gradient.pix";
    fs::copy_file(testsupport::GreyRampGradient(), programGradient);
    fs::copy_file(testsupport::GreyRampGradient(), folder / "g.pix");
    fs::copy_file(testsupport::ExampleMap("hill.bmp"), folder / "map.bmp");
    auto matrix = std::make_unique<core::HeightMatrix>();
    matrix->LastColumn = matrix->LastRow = 70;
    core::WriteMatrixFile(*matrix, folder / "m.mtx");
    // Every file read under two other names: <stem>.link.png and <stem>.hard.png.
    for (const fs::path &file : {folder / "map.bmp", folder / "m.mtx", folder / "g.pix", programGradient}) {
        const std::string stem = file == programGradient ? "pg" : file.stem().string();
        if (testsupport::SymbolicLinksMade)
            fs::create_symlink(file, folder / (stem + ".link.png"));
        fs::create_hard_link(file, folder / (stem + ".hard.png"));
    }

    struct Case {
        std::vector<std::string> view; // the file shown and its options
        fs::path kept;                 // the file the outputs name
        std::string stem;
        std::string role;
    };
    const std::string map = (folder / "map.bmp").string();
    const Case cases[] = {
        {{map, "--gradient", (folder / "g.pix").string()}, folder / "map.bmp", "map", "the file shown"},
        {{(folder / "m.mtx").string()}, folder / "m.mtx", "m", "the file shown"},
        {{map, "--gradient", (folder / "g.pix").string()}, folder / "g.pix", "g", "the gradient in use"},
        {{map}, programGradient, "pg", "the gradient in use"},
    };
    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const Case &c : cases) {
        const std::vector<unsigned char> before = testsupport::ReadBytes(c.kept);
        for (const fs::path &output : {c.kept, folder / (c.stem + ".link.png"), folder / (c.stem + ".hard.png")}) {
            if (!fs::exists(output))
                continue; // the link where testsupport::NoSymbolicLinks
            for (const char *option : {"--snapshot", "--grab"}) {
                SCOPED_TRACE(std::string(option) + " " + output.string());
                std::vector<std::string> args = c.view;
                args.insert(args.end(), {option, output.string()});
                const testsupport::ProgramResult run = testsupport::RunProgram(viewer, args, {}, offscreen);
                EXPECT_EQ(run.exitCode, 1) << run.err;
                EXPECT_NE(run.err.find("it is " + c.role), std::string::npos) << run.err;
                EXPECT_EQ(testsupport::ReadBytes(c.kept), before);
            }
        }
    }
}

// --snapshot under a file-size limit (its signals at their defaults, as a shell leaves them)
// says "File too large" and leaves no picture; under a memory limit too small for the picture it
// says "out of memory"; under a tight one that a small view fits in, it draws. None ends it by a
// signal or leaves it waiting.
TEST(ViewerSnapshot, LimitsAreMessagesNotSignals)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file-size or address-space limit a child is started under (ulimit)";
#else
    const testsupport::TempFolder folder;
    auto matrix = std::make_unique<core::HeightMatrix>();
    matrix->LastColumn = matrix->LastRow = 70;
    const std::string file = (folder / "m.mtx").string();
    core::WriteMatrixFile(*matrix, file);
    const std::string out = (folder / "s.png").string();

    const testsupport::ChildResult tooLarge =
        testsupport::RunLimited(HILLWRIGHT_VIEW, {file, "--snapshot", out}, RLIMIT_FSIZE, 100);
    EXPECT_EQ(tooLarge.signal, 0);
    EXPECT_EQ(tooLarge.exitCode, 1);
    EXPECT_NE(tooLarge.err.find("File too large"), std::string::npos) << tooLarge.err;
    EXPECT_FALSE(std::filesystem::exists(out));
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under a virtual memory limit";
#endif
    const testsupport::ChildResult noMemory = testsupport::RunLimited(
        HILLWRIGHT_VIEW, {file, "--snapshot", out, "--size", "8192x8192", "--3d"}, RLIMIT_AS, rlim_t{500} << 20);
    EXPECT_EQ(noMemory.signal, 0);
    EXPECT_EQ(noMemory.exitCode, 1);
    EXPECT_NE(noMemory.err.find("out of memory"), std::string::npos) << noMemory.err;
    EXPECT_FALSE(std::filesystem::exists(out));

    // Limits that leave the drawing's worker threads little room: Qt's painting (the relief) and
    // smooth scaling (3D) hand work to threads it could not start, and would wait for ever.
    struct TightView {
        const char *what;
        std::vector<std::string> args;
        rlim_t memory;
    };
    const TightView views[] = {{"relief", {file, "--snapshot", out}, rlim_t{100} << 20},
        {"3D", {file, "--3d", "--snapshot", out}, rlim_t{160} << 20}};
    for (const TightView &view : views) {
        SCOPED_TRACE(view.what);
        const testsupport::ChildResult drawn =
            testsupport::RunLimited(HILLWRIGHT_VIEW, view.args, RLIMIT_AS, view.memory);
        EXPECT_EQ(drawn.signal, 0) << drawn.err;
        EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
        EXPECT_TRUE(std::filesystem::is_regular_file(out));
        std::filesystem::remove(out);
    }
#endif
}

} // namespace
