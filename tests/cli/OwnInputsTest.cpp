// No output of a call replaces a file the call reads: a map of the call, the gradient in use, the
// matrix exported, the strip or gradient a gradient is made from; files compared by identity.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"

namespace fs = std::filesystem;
using clitest::readBytes;
using clitest::runCli;

namespace {

class OwnInputsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        fs::copy_file(clitest::exampleMap("hill.bmp"), path("hill.bmp"));
        fs::copy_file(clitest::exampleMap("ridge.bmp"), path("q.mtx"));  // a picture named .mtx
        fs::copy_file(clitest::exampleMap("ridge.bmp"), path("q.bmp"));
        fs::copy_file(clitest::greyRampGradient(), path("g.pix"));
        fs::create_hard_link(path("g.pix"), path("linked.mtx"));          // the gradient under a map's output name
        fs::create_directory_symlink(".", path("alias"));                  // every file under a second name
        fs::copy_file(clitest::exampleMap("hill.bmp"), path("linked.bmp"));
        ASSERT_EQ(runCli({"convert", "hill.bmp", "--gradient", "g.pix", "-o", "m.mtx"}, dir()).exitCode, 0);
        fs::create_hard_link(path("m.mtx"), path("m.csv"));
        ASSERT_EQ(runCli({"gradient", "-o", "strip.png", "--show", "g.pix"}, dir()).exitCode, 0);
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
        std::string message;            // a part of stderr
        std::vector<std::string> kept;  // files that must keep their bytes
        std::vector<std::string> made;  // outputs the call still writes
    };
    const Case cases[] = {
        {"the output of one map is another map",
         {"convert", "q.bmp", "q.mtx", "--gradient", "g.pix"},
         "q.bmp: the output q.mtx is the map q.mtx of this call",
         {"q.mtx"}, {}},
        {"a map's output is the map itself",
         {"convert", "q.mtx", "--gradient", "g.pix"},
         "q.mtx: the output q.mtx is the map itself",
         {"q.mtx"}, {}},
        {"-o names the gradient",
         {"convert", "hill.bmp", "--gradient", "g.pix", "-o", "g.pix"},
         "the output g.pix is the gradient in use",
         {"g.pix"}, {}},
        {"the output is a hard link to the gradient",
         {"convert", "linked.bmp", "hill.bmp", "--gradient", "g.pix"},
         "linked.bmp: the output linked.mtx is the gradient in use",
         {"g.pix"},
         {"hill.mtx"}},
        {"the output folder is another name of the maps' folder",
         {"convert", "hill.bmp", "q.mtx", "--gradient", "g.pix", "-o", "alias"},
         "q.mtx: the output alias/q.mtx is the map itself",
         {"q.mtx"},
         {"hill.mtx"}},
        {"two names of one new output",
         {"convert", "hill.bmp", "alias/hill.bmp", "--gradient", "g.pix"},
         "alias/hill.bmp: the output alias/hill.mtx was already written by an earlier map of this call",
         {},
         {"hill.mtx"}},
        {"export onto a hard link of the matrix",
         {"export", "m.mtx", "-o", "m.csv"},
         "m.csv: is the matrix file itself",
         {"m.mtx"}, {}},
        {"a gradient from a strip onto the strip",
         {"gradient", "--from", "strip.png", "-o", "alias/strip.png", "--force"},
         "is the picture --from reads",
         {"strip.png"}, {}},
        {"a swatch onto the gradient it draws",
         {"gradient", "--show", "g.pix", "-o", "linked.mtx", "--force"},
         "is the gradient --show draws",
         {"g.pix"}, {}},
        {"the audit onto the map",
         {"inspect", "hill.bmp", "--gradient", "g.pix", "--audit", "alias/hill.bmp"},
         "is the map itself",
         {"hill.bmp"}, {}},
        {"the audit onto the gradient",
         {"inspect", "hill.bmp", "--gradient", "g.pix", "--audit", "linked.mtx"},
         "is the gradient in use",
         {"g.pix"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::vector<unsigned char>> before;
        for (const std::string &name : c.kept)
            before.push_back(readBytes(path(name)));
        for (const std::string &name : c.made)
            fs::remove(path(name));

        const auto result = runCli(c.args, dir());
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        for (std::size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(readBytes(path(c.kept[i])), before[i]) << c.kept[i] << " was replaced";
        for (const std::string &name : c.made)
            EXPECT_TRUE(fs::exists(path(name))) << name << ": the other maps of the call still convert";
    }
}

} // namespace
