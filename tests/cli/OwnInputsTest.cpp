// No output of a call replaces a file the call reads: a map of the call, the gradient in use, the
// matrix exported or painted, the strip or gradient a gradient is made from, the map snapped;
// files compared by identity.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"
#include "tests/support/SymbolicLinks.h"

namespace fs = std::filesystem;
using clitest::ReadBytes;
using clitest::RunCli;

namespace {

class OwnInputsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        fs::copy_file(clitest::ExampleMap("hill.bmp"), path("hill.bmp"));
        fs::copy_file(clitest::ExampleMap("ridge.bmp"), path("q.mtx")); // a picture named .mtx
        fs::copy_file(clitest::ExampleMap("ridge.bmp"), path("q.bmp"));
        fs::copy_file(clitest::GreyRampGradient(), path("g.pix"));
        fs::create_hard_link(path("g.pix"), path("linked.mtx")); // the gradient under a map's output name
        if (testsupport::SymbolicLinksMade)
            fs::create_directory_symlink(".", path("alias")); // every file under a second name
        fs::copy_file(clitest::ExampleMap("hill.bmp"), path("linked.bmp"));
        ASSERT_EQ(RunCli({"convert", "hill.bmp", "--gradient", "g.pix", "-o", "m.mtx"}, dir()).exitCode, 0);
        fs::create_hard_link(path("m.mtx"), path("m.csv"));
        if (testsupport::SymbolicLinksMade) {
            fs::create_symlink("m.mtx", path("m.bmp")); // the matrix under a map's name
            fs::create_symlink("g.pix", path("g.bmp")); // a write through it lands in the gradient
        }
        fs::create_hard_link(path("g.pix"), path("g.act"));
        fs::copy_file(clitest::ExampleMap("hill.bmp"), path("dangling.bmp"));
        fs::copy_file(clitest::ExampleMap("ridge.bmp"), path("fresh.bmp"));
        if (testsupport::SymbolicLinksMade)
            fs::create_symlink("fresh.mtx", path("dangling.mtx")); // a link to a file not there yet
        ASSERT_EQ(RunCli({"gradient", "-o", "strip.png", "--show", "g.pix"}, dir()).exitCode, 0);
    }
    fs::path dir() const { return m_dir.path().toStdString(); }
    fs::path path(const std::string &name) const { return dir() / name; }

    QTemporaryDir m_dir;
};

TEST_F(OwnInputsTest, AnOutputThatIsAFileTheCallReadsIsRefusedAndKept)
{
    struct Case {
        std::string label;
        std::vector<std::string> args;
        std::string message;           // a part of stderr
        std::vector<std::string> kept; // files that must keep their bytes
        std::vector<std::string> made; // outputs the call still writes
        bool throughLink = false;      // names a file through a symbolic link
    };
    const Case cases[] = {
        {"the output of one map is another map", {"convert", "q.bmp", "q.mtx", "--gradient", "g.pix"},
            "q.bmp: the output q.mtx is the map q.mtx of this call", {"q.mtx"}, {}},
        {"a map's output is the map itself", {"convert", "q.mtx", "--gradient", "g.pix"},
            "q.mtx: the output q.mtx is the map itself", {"q.mtx"}, {}},
        {"-o names the gradient", {"convert", "hill.bmp", "--gradient", "g.pix", "-o", "g.pix"},
            "the output g.pix is the gradient in use", {"g.pix"}, {}},
        {"the output is a hard link to the gradient", {"convert", "linked.bmp", "hill.bmp", "--gradient", "g.pix"},
            "linked.bmp: the output linked.mtx is the gradient in use", {"g.pix"}, {"hill.mtx"}},
        {"the output folder is another name of the maps' folder",
            {"convert", "hill.bmp", "q.mtx", "--gradient", "g.pix", "-o", "alias"},
            "q.mtx: the output alias/q.mtx is the map itself", {"q.mtx"}, {"hill.mtx"}, true},
        {"a link to nothing yet names another map's new output",
            {"convert", "dangling.bmp", "fresh.bmp", "--gradient", "g.pix"},
            "fresh.bmp: the output fresh.mtx was already written by an earlier map of this call", {}, {"fresh.mtx"},
            true},
        {"two names of one new output", {"convert", "hill.bmp", "alias/hill.bmp", "--gradient", "g.pix"},
            "alias/hill.bmp: the output alias/hill.mtx was already written by an earlier map of this call", {},
            {"hill.mtx"}, true},
        {"export onto a hard link of the matrix", {"export", "m.mtx", "-o", "m.csv"},
            "m.csv: is the matrix file itself", {"m.mtx"}, {}},
        {"a gradient from a strip onto the strip",
            {"gradient", "--from", "strip.png", "-o", "alias/strip.png", "--force"}, "is the picture --from reads",
            {"strip.png"}, {}, true},
        {"a swatch onto the gradient it draws", {"gradient", "--show", "g.pix", "-o", "linked.mtx", "--force"},
            "is the gradient --show draws", {"g.pix"}, {}},
        {"the audit onto the map", {"inspect", "hill.bmp", "--gradient", "g.pix", "--audit", "alias/hill.bmp"},
            "is the map itself", {"hill.bmp"}, {}, true},
        {"the audit onto the gradient", {"inspect", "hill.bmp", "--gradient", "g.pix", "--audit", "linked.mtx"},
            "is the gradient in use", {"g.pix"}, {}},
        {"snap onto the map under the folder's other name",
            {"snap", "hill.bmp", "--gradient", "g.pix", "-o", "alias/hill.bmp", "--force"},
            "alias/hill.bmp: is the map itself", {"hill.bmp"}, {}, true},
        {"snap onto a link to the gradient", {"snap", "hill.bmp", "--gradient", "g.pix", "-o", "g.bmp", "--force"},
            "g.bmp: is the gradient in use", {"g.pix"}, {}, true},
        {"a template onto a link to its gradient", {"template", "--gradient", "alias/g.pix", "-o", "g.bmp", "--force"},
            "g.bmp: is the gradient in use", {"g.pix"}, {}, true},
        {"paint onto a link to the matrix", {"paint", "m.mtx", "--gradient", "g.pix", "-o", "m.bmp", "--force"},
            "m.bmp: is the matrix file itself", {"m.mtx"}, {}, true},
        {"paint onto a link to the gradient", {"paint", "m.mtx", "--gradient", "g.pix", "-o", "alias/g.bmp", "--force"},
            "alias/g.bmp: is the gradient in use", {"g.pix"}, {}, true},
        {"a palette onto a hard link of the gradient it lists", {"palette", "g.pix", "-o", "g.act", "--force"},
            "g.act: is the gradient in use", {"g.pix"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.throughLink && !testsupport::SymbolicLinksMade)
            continue; // testsupport::NoSymbolicLinks; the hard links still run
        std::vector<std::vector<unsigned char>> before;
        for (const std::string &name : c.kept)
            before.push_back(ReadBytes(path(name)));
        for (const std::string &name : c.made)
            fs::remove(path(name));

        const auto result = RunCli(c.args, dir());
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        for (std::size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(ReadBytes(path(c.kept[i])), before[i]) << c.kept[i] << " was replaced";
        for (const std::string &name : c.made)
            EXPECT_TRUE(fs::exists(path(name))) << name << ": the other maps of the call still convert";
    }
}

// The program folder's gradient is in use before it exists (it is made empty on first use), so a
// link to where it will be is refused too. A copy of the program in its own folder keeps the
// shared gradient out of the test.
TEST_F(OwnInputsTest, AnOutputLinkedToTheProgramFoldersGradientIsRefused)
{
    if (!testsupport::SymbolicLinksMade)
        GTEST_SKIP() << testsupport::NoSymbolicLinks;
    fs::create_directory(path("program"));
    const fs::path program = path("program/hillwright-cli");
    fs::copy_file(HILLWRIGHT_CLI, program);
    const fs::path gradient = path("program/gradient.pix");
    for (const std::string name : {"pg.mtx", "pg.bmp", "pg.png", "pg.gpl"})
        fs::create_symlink(gradient, path(name));

    const std::vector<std::string> calls[] = {
        {"convert", "hill.bmp", "-o", "pg.mtx"},
        {"inspect", "hill.bmp", "--audit", "pg.png"},
        {"snap", "hill.bmp", "-o", "pg.bmp", "--force"},
        {"template", "-o", "pg.bmp", "--force"},
        {"paint", "m.mtx", "-o", "pg.bmp", "--force"},
        {"palette", "-o", "pg.gpl", "--force"},
    };
    for (const std::vector<std::string> &args : calls) {
        SCOPED_TRACE(args[0]);
        fs::remove(gradient);
        const auto result = clitest::RunProgram(program, args, dir());
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("is the gradient in use"), std::string::npos) << result.err;
        // Made empty by a call that loads it, never written as the output.
        EXPECT_TRUE(!fs::exists(gradient) || fs::file_size(gradient) == 0) << fs::file_size(gradient);
    }
}

} // namespace
