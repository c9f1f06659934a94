// The subcommand and export-format tables as users meet them: help, help COMMAND, errors, the guide.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/HeightMatrix.h"
#include "platform/ExportFormats.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/SmallExtentMatrix.h"

namespace fs = std::filesystem;
using clitest::ReadBytes;
using clitest::RunCli;

namespace {

bool mentions(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// The first word of each item under the line "heading", up to the next line that is not indented:
// an item starts two spaces in, and a line indented further goes on the item before it (a help
// line the formatter moved below a name too long for its column).
std::vector<std::string> listedUnder(const std::string &text, const std::string &heading)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line) && line != heading) {}
    std::vector<std::string> words;
    while (std::getline(lines, line) && line.starts_with("  ")) {
        if (line.size() > 2 && line[2] == ' ')
            continue;
        std::istringstream words_(line);
        std::string word;
        words_ >> word;
        words.push_back(word);
    }
    return words;
}

// The converter's page of the user guide, which lists the exit codes and the export formats.
std::string guideText()
{
    const auto bytes = ReadBytes(fs::path(HILLWRIGHT_SOURCE_DIR) / "docs" / "guide" / "converter.md");
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> tableFormatNames()
{
    std::vector<std::string> names;
    for (const platform::ExportFormat &format : platform::ExportFormats())
        names.push_back(format.name);
    return names;
}

TEST(CommandTableTest, EverySubcommandIsListedExplainedAndNamedInTheUnknownCommandMessage)
{
    const auto help = RunCli({"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err;
    const std::vector<std::string> listed = listedUnder(help.out, "Subcommands:");
    ASSERT_GE(listed.size(), 6u) << help.out;
    EXPECT_EQ(RunCli({"help"}).out, help.out);

    const auto unknown = RunCli({"frobnicate"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.out.empty());
    EXPECT_EQ(RunCli({"help", "frobnicate"}).err, unknown.err);
    EXPECT_EQ(RunCli({"help", "frobnicate"}).exitCode, 2);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string &name = listed[i];
        const std::string separator = i == 0 ? "are " : i + 1 == listed.size() ? " and " : ", ";
        EXPECT_TRUE(mentions(unknown.err, separator + name)) << name << ": " << unknown.err;

        const auto own = RunCli({name, "--help"});
        const auto asked = RunCli({"help", name});
        // An external command's program comes in a package of its own, which a build may lack
        // (the Windows one has no hillwright-import): then it says what it needs.
        const fs::path cli(HILLWRIGHT_CLI);
        if (name == "import" && !fs::exists(cli.parent_path() / ("hillwright-import" + cli.extension().string()))) {
            EXPECT_EQ(asked.exitCode, 1) << asked.err;
            EXPECT_TRUE(mentions(asked.err, "import needs")) << asked.err;
            continue;
        }
        EXPECT_EQ(asked.exitCode, 0) << name;
        EXPECT_EQ(asked.out, own.out) << name;
        EXPECT_TRUE(asked.out.starts_with(own.out.substr(0, own.out.find('\n'))));
        EXPECT_TRUE(mentions(asked.out, "Usage: hillwright-cli " + name)) << asked.out;
    }
}

TEST(CommandTableTest, HelpFooterListsTheExitCodesOfTheGuide)
{
    const std::vector<std::string> codes = listedUnder(RunCli({"--help"}).out, "Exit codes:");
    const std::string guide = guideText();
    const std::string section = guide.substr(guide.find("### Exit codes"));
    std::vector<std::string> documented;
    std::istringstream lines(section.substr(0, section.find("\n#")));
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 2 && line[0] == '|' && std::isdigit(static_cast<unsigned char>(line[2])))
            documented.push_back(line.substr(2, line.find(' ', 2) - 2));
    EXPECT_EQ(codes, documented);
    EXPECT_EQ(codes, (std::vector<std::string>{"0", "1", "2"}));
}

class ExportTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const auto encoded = core::EncodeMatrix(*testsupport::SmallExtentMatrix());
        clitest::WriteBytes(m_matrix, std::vector<unsigned char>(encoded.begin(), encoded.end()));
    }
    fs::path path(const std::string &name) const { return fs::path(m_dir.path().toStdString()) / name; }

    QTemporaryDir m_dir;
    const fs::path m_matrix = path("map.mtx");
};

TEST_F(ExportTableTest, HelpChoicesMessagesAndGuideListTheTablesFormats)
{
    const auto help = RunCli({"export", "--help"});
    ASSERT_EQ(help.exitCode, 0);
    EXPECT_EQ(listedUnder(help.out, "Formats (--format, or else the output's extension):"), tableFormatNames());

    std::string choices;
    std::string extensions;
    std::string guideList;
    for (const platform::ExportFormat &format : platform::ExportFormats()) {
        choices += (choices.empty() ? "" : ",") + format.name;
        for (const std::string &extension : format.extensions) {
            extensions += (extensions.empty() ? "" : ", ") + ("." + extension);
            guideList += (guideList.empty() ? "" : ", ") + ("`." + extension + "`");
        }
    }
    // The help names the choices as a|b|c, in plain words rather than CLI11's {a,b,c}.
    std::string helpChoices = choices;
    std::replace(helpChoices.begin(), helpChoices.end(), ',', '|');
    // Followed by the padding up to the help column, or by the line's end when the choices are
    // wider than the column: the layout is the formatter's, the words are the table's.
    const std::size_t named = help.out.find("--format " + helpChoices);
    ASSERT_NE(named, std::string::npos) << help.out;
    const std::size_t after = named + std::string("--format " + helpChoices).size();
    EXPECT_TRUE(after < help.out.size() && std::isspace(static_cast<unsigned char>(help.out[after]))) << help.out;
    const auto unknownFormat = RunCli({"export", m_matrix.string(), "-o", path("x.asc").string(), "--format", "tiff"});
    EXPECT_EQ(unknownFormat.exitCode, 2);
    EXPECT_TRUE(mentions(unknownFormat.err, choices)) << unknownFormat.err;

    const auto noExtension = RunCli({"export", m_matrix.string(), "-o", path("x.txt").string()});
    EXPECT_EQ(noExtension.exitCode, 2);
    const std::string last = extensions.substr(extensions.rfind(", ") + 2);
    EXPECT_TRUE(mentions(noExtension.err, extensions.substr(0, extensions.rfind(", ")) + " or " + last))
        << noExtension.err;
    EXPECT_TRUE(mentions(guideText(), "The format comes from the extension (" + guideList + ")"))
        << "the converter guide's export section should list " << guideList;
}

TEST_F(ExportTableTest, EachExtensionInAnyCaseWritesItsOwnFormatsBytes)
{
    const auto matrix = testsupport::SmallExtentMatrix();
    for (const platform::ExportFormat &format : platform::ExportFormats()) {
        platform::ExportSettings settings;
        const QByteArray expected = format.encode(*matrix, settings);
        for (const std::string &extension : format.extensions) {
            for (const bool upper : {false, true}) {
                std::string name = "out." + extension;
                if (upper)
                    std::transform(
                        name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
                const auto result = RunCli({"export", m_matrix.string(), "-o", path(name).string()});
                ASSERT_EQ(result.exitCode, 0) << name << ": " << result.err;
                const auto bytes = ReadBytes(path(name));
                EXPECT_EQ(
                    QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size())),
                    expected)
                    << name;
            }
        }
        // --format names the format whatever the extension.
        const auto named =
            RunCli({"export", m_matrix.string(), "-o", path("named.dat").string(), "--format", format.name});
        ASSERT_EQ(named.exitCode, 0) << named.err;
        const auto bytes = ReadBytes(path("named.dat"));
        EXPECT_EQ(
            QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size())), expected)
            << format.name;
    }
}

TEST_F(ExportTableTest, CellSizeErrorsSayWhatIsWrongInAFewWords)
{
    struct Case {
        std::string value;
        std::string message;
    };
    const Case cases[] = {
        {"0", "--cellsize: must be greater than 0"},
        {"-1", "--cellsize: must be greater than 0"},
        {"-0", "--cellsize: must be greater than 0"},
        {"nan", "--cellsize: must be finite"},
        {"inf", "--cellsize: must be finite"},
        {"1e999", "--cellsize: must be finite"},
        {"abc", "--cellsize: must be a number"},
        {"2x", "--cellsize: must be a number"},
    };
    for (const Case &c : cases) {
        const auto result = RunCli({"export", m_matrix.string(), "-o", path("x.asc").string(), "--cellsize", c.value});
        EXPECT_EQ(result.exitCode, 2) << c.value;
        EXPECT_TRUE(result.err.starts_with(c.message + "\n")) << c.value << ": " << result.err;
        EXPECT_LT(result.err.size(), 100u) << result.err;
    }
    EXPECT_FALSE(fs::exists(path("x.asc")));
    const auto csv = RunCli({"export", m_matrix.string(), "-o", path("x.csv").string(), "--cellsize", "2"});
    EXPECT_EQ(csv.exitCode, 2);
    EXPECT_TRUE(mentions(csv.err, "--cellsize: applies to the asc format only")) << csv.err;
}

} // namespace
