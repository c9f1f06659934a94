// A Cyrillic folder and file name through every program that takes a file on its command line:
// each reads and writes the file named, and names it whole in what it says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/FileNames.h"
#include "core/HeightMatrix.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

TEST(UnicodePathTest, ACyrillicFolderAndFileNameGoThroughEveryProgram)
{
    const testsupport::TempFolder temp;
    const fs::path folder = temp.path() / u8"Карты";
    fs::create_directory(folder);
    fs::copy_file(clitest::ExampleMap("hill.bmp"), folder / u8"холм.bmp");
    // Each name as the programs are given it: UTF-8 text, the system's separators.
    const auto name = [&folder](const char8_t *file) { return core::PathText(folder / file); };
    const std::string gradient = core::PathText(clitest::GreyRampGradient());

    struct Case {
        std::string label;
        std::string program;
        std::vector<std::string> args;
        int exitCode;
        std::string said;    // a part of stdout, or of stderr when the call fails
        std::string written; // the file it writes, or empty
    };
    const std::string map = name(u8"холм.bmp");
    const std::string matrix = name(u8"холм.mtx");
    const Case cases[] = {
        {"convert", HILLWRIGHT_CLI, {"convert", map, "--gradient", gradient, "-v"}, 0, map + " -> " + matrix, matrix},
        {"inspect", HILLWRIGHT_CLI, {"inspect", map, "--gradient", gradient}, 0, "map: " + map + "\n", {}},
        {"info", HILLWRIGHT_CLI, {"info", matrix}, 0, "file: " + matrix + "\n", {}},
        {"export", HILLWRIGHT_CLI, {"export", matrix, "-o", name(u8"высоты.csv")}, 0, "", name(u8"высоты.csv")},
        {"the viewer's snapshot", HILLWRIGHT_VIEW, {matrix, "--snapshot", name(u8"вид.png"), "--size", "64x48"}, 0, "",
            name(u8"вид.png")},
        {"a map that is not there", HILLWRIGHT_CLI, {"convert", name(u8"нет.bmp"), "--gradient", gradient}, 1,
            name(u8"нет.bmp") + ": ", {}},
        {"the viewer on a matrix that is not there", HILLWRIGHT_VIEW,
            {name(u8"нет.mtx"), "--snapshot", name(u8"нет.png")}, 1, name(u8"нет.mtx"), {}},
        {"an output that is the map", HILLWRIGHT_CLI, {"snap", map, "-o", map, "--gradient", gradient, "--force"}, 1,
            map + ": is the map itself", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const auto result = clitest::RunProgram(c.program, c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        const std::string &said = c.exitCode == 0 ? result.out : result.err;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        if (!c.written.empty()) {
            EXPECT_TRUE(fs::is_regular_file(core::PathFromText(c.written))) << c.written;
        }
    }
    EXPECT_EQ(fs::file_size(folder / u8"холм.mtx"), core::MatrixFileSize);
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        names.push_back(core::PathText(entry.path().filename()));
    std::vector<std::string> expected;
    for (const char8_t *file : {u8"холм.bmp", u8"холм.mtx", u8"высоты.csv", u8"вид.png"})
        expected.push_back(core::PathText(file));
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << "every file under its own name, nothing else";
}

} // namespace
