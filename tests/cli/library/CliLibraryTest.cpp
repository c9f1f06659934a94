// The converter's helpers, called directly from its library: the "--name=" rewriting, the
// shared option declarations, the number options and the output-is-input rule.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ConversionOptions.h"
#include "cli/NumberOptions.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SymbolicLinks.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Parses words (after the program name) as main() does: "--name=" spelled out first.
void parse(CLI::App &app, const std::vector<std::string> &words)
{
    std::vector<std::string> args = cli::SpellOutEmptyValues(app, words);
    std::reverse(args.begin(), args.end());
    app.parse(args);
}

TEST(CliLibraryTest, EmptyValuesAfterEqualsAreSpelledOut)
{
    CLI::App app;
    CLI::App *convert = app.add_subcommand("convert");
    std::string output;
    bool verbose = false;
    std::vector<std::string> maps;
    convert->add_option("MAP", maps);
    convert->add_option("-o,--output", output);
    convert->add_flag("-v,--verbose", verbose);
    using Words = std::vector<std::string>;
    const struct {
        Words in;
        Words out;
    } cases[] = {
        {{"convert", "m.bmp", "--output=", "later"}, {"convert", "m.bmp", "--output", "", "later"}},
        {{"convert", "--output", "--output=", "m.bmp"}, {"convert", "--output", "--output=", "m.bmp"}},
        {{"convert", "-o", "-v"}, {"convert", "-o", "-v"}},
        {{"convert", "--output=x.mtx"}, {"convert", "--output=x.mtx"}},
        {{"convert", "--", "--output="}, {"convert", "--", "--output="}},
        {{"convert", "--unknown="}, {"convert", "--unknown="}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cli::SpellOutEmptyValues(app, c.in), c.out) << c.in.back();
    EXPECT_THROW(cli::SpellOutEmptyValues(app, {"convert", "--verbose="}), CLI::ArgumentMismatch);
}

TEST(CliLibraryTest, ConversionOptionsKeepTheTextsAsTypedAndRefuseAnEmptyGradient)
{
    {
        CLI::App app;
        core::TextFields fields;
        std::string gradient;
        const cli::TextOptions added = cli::AddTextOptions(app, fields, cli::TextSet::All);
        cli::AddGradientOption(app, gradient);
        parse(app, {"--max=-300", "--width", " 2000,5 ", "--gradient", "g.pix"});
        EXPECT_EQ(fields.maximum, "-300");
        EXPECT_EQ(fields.width, " 2000,5 ");
        EXPECT_EQ(fields.minimum, core::TextFields{}.minimum) << "the window's default";
        EXPECT_EQ(gradient, "g.pix");
        EXPECT_EQ(added.minimum->count(), 0u);
        EXPECT_EQ(added.maximum->count(), 1u);
    }
    {
        CLI::App app;
        core::TextFields fields;
        const cli::TextOptions added = cli::AddTextOptions(app, fields, cli::TextSet::Heights, ", as given to convert");
        EXPECT_EQ(added.width, nullptr);
        EXPECT_EQ(app.get_option_no_throw("--width"), nullptr);
        EXPECT_EQ(added.maximum->get_description(), "Maximum height text, as given to convert");
    }
    for (const std::vector<std::string> &words : {std::vector<std::string>{"--gradient", ""}, {"--gradient="}}) {
        CLI::App app;
        std::string gradient;
        cli::AddGradientOption(app, gradient);
        try {
            parse(app, words);
            ADD_FAILURE() << "an empty gradient name was taken";
        } catch (const CLI::ValidationError &error) {
            EXPECT_STREQ(error.what(), "--gradient: names no file");
        }
    }
}

TEST(CliLibraryTest, NumberOptionsTakeTheTextSyntaxAndSayTheirRange)
{
    CLI::App app;
    double size = 1.0;
    std::optional<double> distance;
    int fill = 0;
    cli::AddNumberOption(app, "--cellsize", size, "", core::NumberRange{.lowest = 0.0, .lowestExcluded = true});
    cli::AddNumberOption(app, "--max-distance", distance, "", core::NumberRange{.lowest = 0.0});
    cli::AddNumberOption(app, "--fill", fill, "", core::NumberRange{.lowest = 0, .highest = 255});
    parse(app, {"--cellsize", "0,25", "--fill", "1e2"});
    EXPECT_EQ(size, 0.25);
    EXPECT_EQ(fill, 100);
    EXPECT_FALSE(distance.has_value()) << "set only when given";
    const struct {
        std::vector<std::string> words;
        const char *message;
    } refused[] = {
        {{"--cellsize", "-0"}, "--cellsize: must be greater than 0"},
        {{"--max-distance", "nan"}, "--max-distance: must be finite"},
        {{"--fill", "2.5"}, "--fill: must be a whole number from 0 to 255, not 2.5"},
        {{"--fill", "x"}, "--fill: must be a number"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.words.back());
        try {
            parse(app, c.words);
            ADD_FAILURE() << "taken";
        } catch (const CLI::ValidationError &error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    // The help formatter reads the range from the check's description, as from CLI11's own.
    EXPECT_NE(app.get_option("--fill")->get_type_name().find("in [0 - 255]"), std::string::npos);
}

TEST(CliLibraryTest, AnOutputThatIsAFileTheCallReadsIsRefusedByIdentity)
{
    const testsupport::TempFolder folder;
    const fs::path map = folder / "map.bmp";
    testsupport::WriteBytes(map, {'B', 'M'});
    fs::create_hard_link(map, folder / "hard.bmp");
    std::vector<fs::path> namesOfTheMap{map, folder / "hard.bmp", folder / "." / "map.bmp"};
    if (testsupport::SymbolicLinksMade) { // else testsupport::NoSymbolicLinks
        fs::create_symlink(map, folder / "soft.bmp");
        namesOfTheMap.push_back(folder / "soft.bmp");
    }
    const cli::ReadFile inputs[] = {{folder / "g.pix", "the gradient in use"}, {map, "the map itself"}};
    for (const fs::path &output : namesOfTheMap) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(cli::OutputIsInput(output.string(), {inputs[0], inputs[1]})) << output;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "hillwright-cli: " + output.string() + ": is the map itself; choose another output\n");
    }
    testing::internal::CaptureStderr();
    EXPECT_TRUE(cli::OutputIsInput((folder / "g.pix").string(), {inputs[0], inputs[1]})) << "a file not yet there";
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(cli::OutputIsInput((folder / "other.bmp").string(), {inputs[0], inputs[1]}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(CliLibraryTest, AUsageErrorFoundWhileRunningIsToldAsTheParsersOwn)
{
    CLI::App app{"", "hillwright-cli"};
    std::ostringstream out;
    std::ostringstream parserErr;
    app.exit(CLI::ValidationError("--output", "\"x\" must be a .bmp file"), out, parserErr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(cli::ReportUsageError(app, cli::UsageError("--output", {core::Reason::WrongExtension, {"x", ".bmp"}})),
        cli::ExitUsage);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), parserErr.str());
    const cli::UsageError error("--fill", {core::Reason::FillSameColour, {"9", "3"}});
    EXPECT_EQ(error.number(), core::ErrorNumber::InvalidArgument);
    EXPECT_EQ(error.reason(), "entry 9 has the colour of entry 3, so its pixels convert as index 3");
}

} // namespace
