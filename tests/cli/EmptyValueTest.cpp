// "--opt=" with nothing after "=": the empty value, never the word after it, for every option.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"

namespace fs = std::filesystem;
using clitest::RunCli;

namespace {

// The long options a subcommand's help lists ("  -o,--output PATH ..." gives "--output").
std::set<std::string> longOptionsOf(const std::string &subcommand)
{
    // A set, so the order of the help text does not matter when it is compared with the options
    // covered by the cases.
    std::set<std::string> names;
    // Reads the running program's own help, so an option added there is noticed without a list to
    // maintain here. If the help fails or prints nothing, the set is empty and the comparison in
    // the test fails.
    std::istringstream lines(RunCli({subcommand, "--help"}).out);
    for (std::string line; std::getline(lines, line);) {
        // Option rows are recognised by two spaces and a dash; wrapped descriptions and headings
        // are passed over.
        if (!line.starts_with("  -"))
            continue;
        const auto start = line.find("--");
        // A row with only a short option has no "--opt=" form to test.
        if (start == std::string::npos)
            continue;
        // The name ends at the first space or "=". With neither, the length is huge and substr
        // stops at the end of the line.
        names.insert(line.substr(start, line.find_first_of(" =", start) - start));
    }
    return names;
}

// Gives each test a folder holding hill.bmp, g.pix and hill.mtx, so command lines can use short
// relative names and leave strays only there.
class EmptyValueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no case runs against
        // half-prepared files.
        ASSERT_TRUE(m_dir.isValid());
        fs::copy_file(clitest::ExampleMap("hill.bmp"), path("hill.bmp"));
        fs::copy_file(clitest::GreyRampGradient(), path("g.pix"));
        // Makes hill.mtx, the input of the export, info and paint cases. Without -o it is written
        // beside the map.
        ASSERT_EQ(RunCli({"convert", "hill.bmp", "--gradient", "g.pix"}, dir()).exitCode, 0);
    }
    fs::path dir() const { return m_dir.path().toStdString(); }
    fs::path path(const std::string &name) const { return dir() / name; }

    QTemporaryDir m_dir;
};

TEST_F(EmptyValueTest, EveryOptionWithAnEmptyValueFailsAndTakesNothingAfterIt)
{
    // One command line with the exit code and message it must give. Code 1 marks an empty height
    // or size text that fails in the work itself, code 2 an option refused as a usage error.
    struct Case {
        std::vector<std::string> args; // the word after "--opt=" ("later", "-o") is never its value
        int exitCode;
        std::string message; // a part of stderr
    };
    // Pieces shared by many rows; for instance "maximum height " followed by this one gives:
    // maximum height text "" is not a number.
    const std::string numberText = "text \"\" is not a number";
    const std::string noFile = ": names no file";
    const std::string noValue = ": takes no value";
    // Keyed by subcommand. In the --max= and --min= rows of palette and paint the next word is the
    // real input: if it were swallowed, the message would quote that name instead of "". New
    // subcommands have to be added by hand, since only options are checked against the help.
    const std::map<std::string, std::vector<Case>> cases = {
        {"convert",
            {
                {{"convert", "hill.bmp", "--max=", "later"}, 1, "maximum height " + numberText},
                {{"convert", "hill.bmp", "--min=", "later"}, 1, "minimum height " + numberText},
                {{"convert", "hill.bmp", "--width=", "later"}, 1, "width " + numberText},
                {{"convert", "hill.bmp", "--length=", "later"}, 1, "length " + numberText},
                {{"convert", "hill.bmp", "--output=", "later"}, 2, "--output" + noFile},
                {{"convert", "hill.bmp", "--gradient=", "later"}, 2, "--gradient" + noFile},
                {{"convert", "hill.bmp", "--verbose=", "later"}, 2, "--verbose" + noValue},
                {{"convert", "hill.bmp", "--watch=", "later"}, 2, "--watch" + noValue},
                {{"convert", "hill.bmp", "--help=", "later"}, 2, "--help" + noValue},
            }},
        {"export",
            {
                {{"export", "hill.mtx", "--output=", "later"}, 2, "--output" + noFile},
                {{"export", "hill.mtx", "-o", "x.asc", "--format=", "later"}, 2, "--format"},
                {{"export", "hill.mtx", "-o", "x.asc", "--cellsize=", "later"}, 2, "--cellsize: must be a number"},
                {{"export", "hill.mtx", "-o", "x.asc", "--full=", "later"}, 2, "--full" + noValue},
                {{"export", "hill.mtx", "-o", "x.asc", "--help=", "later"}, 2, "--help" + noValue},
            }},
        {"gradient",
            {
                {{"gradient", "--grey", "--output=", "later"}, 2, "--output" + noFile},
                {{"gradient", "--ramp=", "-o", "new.pix"}, 2, "--ramp: \"\" is not a colour"},
                {{"gradient", "-o", "new.pix", "--from=", "later"}, 2, "--from" + noFile},
                {{"gradient", "-o", "new.png", "--show=", "later"}, 2, "--show" + noFile},
                {{"gradient", "-o", "new.pix", "--grey=", "later"}, 2, "--grey" + noValue},
                {{"gradient", "-o", "new.pix", "--grey", "--force=", "later"}, 2, "--force" + noValue},
                {{"gradient", "-o", "new.pix", "--help=", "later"}, 2, "--help" + noValue},
            }},
        {"inspect",
            {
                {{"inspect", "hill.bmp", "--gradient", "g.pix", "--audit=", "later"}, 2, "--audit" + noFile},
                {{"inspect", "hill.bmp", "--gradient=", "later"}, 2, "--gradient" + noFile},
                {{"inspect", "hill.bmp", "--gradient", "g.pix", "--pixels=", "later"}, 2, "--pixels" + noValue},
                {{"inspect", "hill.bmp", "--help=", "later"}, 2, "--help" + noValue},
            }},
        {"info",
            {
                {{"info", "hill.mtx", "--json=", "later"}, 2, "--json" + noValue},
                {{"info", "hill.mtx", "--help=", "later"}, 2, "--help" + noValue},
            }},
        {"palette",
            {
                {{"palette", "g.pix", "--output=", "later"}, 2, "--output" + noFile},
                {{"palette", "-o", "p.gpl", "--max=", "g.pix"}, 1, "maximum height " + numberText},
                {{"palette", "-o", "p.gpl", "--min=", "g.pix"}, 1, "minimum height " + numberText},
                {{"palette", "g.pix", "-o", "p.gpl", "--force=", "later"}, 2, "--force" + noValue},
                {{"palette", "--help=", "later"}, 2, "--help" + noValue},
            }},
        {"template",
            {
                {{"template", "--output=", "later"}, 2, "--output" + noFile},
                {{"template", "-o", "t.bmp", "--gradient=", "later"}, 2, "--gradient" + noFile},
                {{"template", "-o", "t.bmp", "--fill=", "later"}, 2, "--fill"},
                {{"template", "-o", "t.bmp", "--size=", "--force"}, 2, "--size: \"\" is not"},
                {{"template", "-o", "t.bmp", "--force=", "later"}, 2, "--force" + noValue},
                {{"template", "--help=", "later"}, 2, "--help" + noValue},
            }},
        {"snap",
            {
                {{"snap", "hill.bmp", "--output=", "later"}, 2, "--output" + noFile},
                {{"snap", "hill.bmp", "-o", "s.bmp", "--gradient=", "later"}, 2, "--gradient" + noFile},
                {{"snap", "hill.bmp", "-o", "s.bmp", "--metric=", "later"}, 2, "--metric"},
                {{"snap", "hill.bmp", "-o", "s.bmp", "--max-distance=", "later"}, 2, "--max-distance"},
                {{"snap", "hill.bmp", "-o", "s.bmp", "--force=", "later"}, 2, "--force" + noValue},
                {{"snap", "--help=", "later"}, 2, "--help" + noValue},
            }},
        {"paint",
            {
                {{"paint", "hill.mtx", "--output=", "later"}, 2, "--output" + noFile},
                {{"paint", "hill.mtx", "-o", "p.bmp", "--gradient=", "later"}, 2, "--gradient" + noFile},
                {{"paint", "-o", "p.bmp", "--gradient", "g.pix", "--max=", "hill.mtx"}, 1,
                    "maximum height " + numberText},
                {{"paint", "-o", "p.bmp", "--gradient", "g.pix", "--min=", "hill.mtx"}, 1,
                    "minimum height " + numberText},
                {{"paint", "hill.mtx", "-o", "p.bmp", "--mode=", "later"}, 2, "--mode"},
                {{"paint", "hill.mtx", "-o", "p.bmp", "--force=", "later"}, 2, "--force" + noValue},
                {{"paint", "--help=", "later"}, 2, "--help" + noValue},
            }},
        {"help", {{{"help", "--help=", "later"}, 2, "--help" + noValue}}},
    };

    // Several cases name hill.mtx as input, and convert would write to it by default, so its bytes
    // are compared once after the last case.
    const auto before = clitest::ReadBytes(path("hill.mtx"));
    for (const auto &[subcommand, rows] : cases) {
        // Collects the options tested in this subcommand's rows, to be held against its help.
        std::set<std::string> covered;
        for (const Case &c : rows) {
            std::string shown;
            for (const std::string &arg : c.args)
                shown += arg + " ";
            SCOPED_TRACE(shown);
            // Only words of the form "--opt=" count, stored without the "=". Helpers such as
            // "--grey" or "-o" in the same row don't mark their option as covered.
            for (const std::string &arg : c.args)
                if (arg.starts_with("--") && arg.ends_with("="))
                    covered.insert(arg.substr(0, arg.size() - 1));
            const auto result = RunCli(c.args, dir());
            EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
            EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
            // The cases share one folder that is not cleared in between, so a stray file also
            // fails the cases after the one that made it.
            EXPECT_FALSE(fs::exists(path("later"))) << "the word after --opt= became a file";
            for (const char *output : {"new.pix", "new.png", "x.asc", "p.gpl", "t.bmp", "s.bmp", "p.bmp"})
                EXPECT_FALSE(fs::exists(path(output))) << output;
        }
        // Equality works both ways: an option in the help without a row fails, and so does a row
        // for an option the help no longer lists.
        EXPECT_EQ(covered, longOptionsOf(subcommand)) << subcommand << ": an option without its --opt= case";
    }
    EXPECT_EQ(clitest::ReadBytes(path("hill.mtx")), before);
}

TEST_F(EmptyValueTest, TheIssuesCommandLinesNoLongerTakeTheNextWord)
{
    // "--output= -v" used to write the matrix to a file named "-v".
    const auto output = RunCli({"convert", "hill.bmp", "--output=", "-v"}, dir());
    EXPECT_EQ(output.exitCode, 2);
    EXPECT_FALSE(fs::exists(path("-v")));
    // "--max= 600" used to convert with 600; now 600 is a second map, which does not exist.
    const auto spaced = RunCli({"convert", "hill.bmp", "--max=", "600"}, dir());
    EXPECT_EQ(spaced.exitCode, 1);
    EXPECT_NE(spaced.err.find("maximum height text \"\" is not a number"), std::string::npos) << spaced.err;
    EXPECT_NE(spaced.err.find("600: cannot read the picture"), std::string::npos) << spaced.err;
    // "--max=" at the end used to be "1 required T missing"; it is the usual conversion failure,
    // the same as an empty text given as a word of its own.
    const auto last = RunCli({"convert", "hill.bmp", "--max="}, dir());
    const auto word = RunCli({"convert", "hill.bmp", "--max", ""}, dir());
    EXPECT_EQ(last.exitCode, 1);
    // Comparing the whole of stderr ties the two spellings together, whatever the exact wording
    // is.
    EXPECT_EQ(last.err, word.err);
    // A value that is an option's own word stays its value, and "--" ends the options.
    EXPECT_EQ(RunCli({"convert", "hill.bmp", "-o", "--max=", "--gradient", "g.pix"}, dir()).exitCode, 0);
    EXPECT_TRUE(fs::exists(path("--max=")));
    fs::copy_file(path("hill.bmp"), path("--width=.bmp"));
    // Without "--" this file name would read as --width with the value ".bmp". After it the word
    // is a map, and its output swaps only the extension.
    EXPECT_EQ(RunCli({"convert", "--gradient", "g.pix", "--", "--width=.bmp"}, dir()).exitCode, 0);
    EXPECT_TRUE(fs::exists(path("--width=.mtx")));
}

} // namespace
