// Output names that are no UTF-8 (Latin-1 bytes, say) through every program that writes: the
// converter's commands write them byte for byte, so two such names stay two files; the window
// and the viewer, which hold names as Qt strings, refuse them.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <set>
#include <string>
#include <vector>

#include "examples/dem/SampleRasters.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::RunLimited;
using testsupport::TempFolder;

// The command line's bytes go to the program untouched (fork and exec, no QString between).
testsupport::ChildResult run(const char *program, const std::vector<std::string> &args)
{
    return RunLimited(program, args, RLIMIT_FSIZE, RLIM_INFINITY);
}

TEST(NameBytes, EveryWritingCommandWritesTheNameAsTyped)
{
    TempFolder folder;
    sample::RasterLayout layout;
    layout.columns = 71;
    layout.rows = 71;
    sample::WriteRaster(folder / "plane.tif", layout, [](int x, int y) { return x + y; });
    const std::string base = (folder / "").string();
    // Two names that differ in a byte that is no UTF-8: a lossy conversion makes them one.
    const auto named = [&base](const std::string &stem, char last, const std::string &extension) {
        return base + stem + std::string(1, last) + extension;
    };
    struct Case {
        const char *what;
        std::vector<std::string> args; // OUT stands for the output name
        std::string stem;
        std::string extension;
    };
    const std::vector<Case> cases = {
        {"import", {"import", base + "plane.tif", "-o", "OUT"}, "imported", ".mtx"},
        {"export", {"export", named("imported", '\xe9', ".mtx"), "-o", "OUT"}, "exported", ".asc"},
        {"template", {"template", "-o", "OUT"}, "template", ".bmp"},
        {"paint",
            {"paint", named("imported", '\xe9', ".mtx"), "-o", "OUT", "--max", "140", "--min", "0", "--mode",
                "nearest"},
            "painted", ".bmp"},
        {"convert", {"convert", base + "map.bmp", "-o", "OUT"}, "converted", ".mtx"},
    };
    ASSERT_EQ(run(HILLWRIGHT_CLI, {"template", "-o", base + "map.bmp"}).exitCode, 0);
    std::set<std::string> expected{"plane.tif", "map.bmp"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char last : {'\xe9', '\xea'}) {
            std::vector<std::string> args = c.args;
            for (std::string &arg : args)
                if (arg == "OUT")
                    arg = named(c.stem, last, c.extension);
            const auto result = run(HILLWRIGHT_CLI, args);
            EXPECT_EQ(result.exitCode, 0) << result.err;
            expected.insert(c.stem + std::string(1, last) + c.extension);
        }
    }
    std::set<std::string> found;
    for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
        found.insert(entry.path().filename().string());
    EXPECT_EQ(found, expected);
}

TEST(NameBytes, TheWindowAndTheViewerRefuseANameTheyCannotKeep)
{
    TempFolder folder;
    const std::string name = (folder / "view").string() + "\xe9.png";
    for (const auto &[program, args] : {std::pair{HILLWRIGHT_VIEW, std::vector<std::string>{"--snapshot", name}},
             std::pair{HILLWRIGHT_WINDOW, std::vector<std::string>{name}}}) {
        SCOPED_TRACE(program);
        const auto result = run(program, args);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("the name is not UTF-8"), std::string::npos) << result.err;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

} // namespace
