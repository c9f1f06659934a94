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

#include "cmdline/CommandLine.h"
#include "cmdline/CommandSupport.h"
#include "cmdline/ConversionOptions.h"
#include "cmdline/NumberOptions.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SymbolicLinks.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Parses words (after the program name) as main() does: "--name=" spelled out first.
void parse(CLI::App &app, const std::vector<std::string> &words)
{
    // The rewriting needs the app's declarations to tell an option that takes a value from a flag,
    // so every option must be added to the app before this is called.
    std::vector<std::string> args = cmdline::SpellOutEmptyValues(app, words);
    // CLI11's vector overload of parse() takes its words from the back, so they have to be handed
    // over in reverse; in typed order the last word would be read first.
    std::reverse(args.begin(), args.end());
    app.parse(args);
}

// The options declared here steer the rewriting: --output takes a value, --verbose is a flag, and
// --unknown is left undeclared on purpose.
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
    // "--output=" becomes the two words "--output" and "". It stays as typed where it is itself
    // the value of a preceding --output, or follows "--", after which words are positional. An
    // undeclared name is passed on unchanged.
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
        EXPECT_EQ(cmdline::SpellOutEmptyValues(app, c.in), c.out) << c.in.back();
    // A flag has no value to spell out, so an equals sign with nothing after it is an error at
    // this stage, before the parser sees the words.
    EXPECT_THROW(cmdline::SpellOutEmptyValues(app, {"convert", "--verbose="}), CLI::ArgumentMismatch);
}

TEST(CliLibraryTest, ConversionOptionsKeepTheTextsAsTypedAndRefuseAnEmptyGradient)
{
    {
        CLI::App app;
        core::TextFields fields;
        std::string gradient;
        const cmdline::TextOptions added = cmdline::AddTextOptions(app, fields, cmdline::TextSet::All);
        cmdline::AddGradientOption(app, gradient);
        // The spaces and the decimal comma in " 2000,5 " must come through untouched: the fields
        // hold text, and parsing the command line does not turn it into a number.
        parse(app, {"--max=-300", "--width", " 2000,5 ", "--gradient", "g.pix"});
        EXPECT_EQ(fields.maximum, "-300");
        EXPECT_EQ(fields.width, " 2000,5 ");
        EXPECT_EQ(fields.minimum, core::TextFields{}.minimum) << "the window's default";
        EXPECT_EQ(gradient, "g.pix");
        // The returned option pointers tell a typed text from a default one: count() is 0 for
        // --min, which was not given, and 1 for --max. The field's text alone could not show that.
        EXPECT_EQ(added.minimum->count(), 0u);
        EXPECT_EQ(added.maximum->count(), 1u);
    }
    {
        CLI::App app;
        core::TextFields fields;
        // With TextSet::Heights no --width is declared and its pointer stays null, so code using
        // the returned options must check it before dereferencing. The last argument is appended
        // to each description checked here.
        const cmdline::TextOptions added =
            cmdline::AddTextOptions(app, fields, cmdline::TextSet::Heights, ", as given to convert");
        EXPECT_EQ(added.width, nullptr);
        EXPECT_EQ(app.get_option_no_throw("--width"), nullptr);
        EXPECT_EQ(added.maximum->get_description(), "Maximum height text, as given to convert");
    }
    // Both spellings must end in the same refusal. The second reaches the option as an empty value
    // through the rewriting in parse().
    for (const std::vector<std::string> &words : {std::vector<std::string>{"--gradient", ""}, {"--gradient="}}) {
        CLI::App app;
        std::string gradient;
        cmdline::AddGradientOption(app, gradient);
        // Caught by hand rather than with EXPECT_THROW, because the wording matters too: CLI11
        // puts the option's name and a colon before the message.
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
    // lowestExcluded makes the bound itself invalid, so a cell size of 0 is refused, and "-0" with
    // it since it compares equal to 0. --max-distance has the same bound without the exclusion.
    cmdline::AddNumberOption(app, "--cellsize", size, "", core::NumberRange{.lowest = 0.0, .lowestExcluded = true});
    cmdline::AddNumberOption(app, "--max-distance", distance, "", core::NumberRange{.lowest = 0.0});
    cmdline::AddNumberOption(app, "--fill", fill, "", core::NumberRange{.lowest = 0, .highest = 255});
    // A comma serves as the decimal sign, so "0,25" gives 0.25, and an integer option accepts an
    // exponent when the value is whole: "1e2" gives 100.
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
    // One app serves all the refusals, as CLI11 clears the results of the previous parse when it
    // starts another.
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
    // Three spellings of one file: its own path, a second directory entry for the same data, and a
    // path with a redundant "." in it. Comparing the path texts would miss the last two.
    std::vector<fs::path> namesOfTheMap{map, folder / "hard.bmp", folder / "." / "map.bmp"};
    if (testsupport::SymbolicLinksMade) { // else testsupport::NoSymbolicLinks
        fs::create_symlink(map, folder / "soft.bmp");
        namesOfTheMap.push_back(folder / "soft.bmp");
    }
    // g.pix is never created, while the map exists. The text beside each path is what the refusal
    // says after "is", so it has to read on from there.
    const core::ReadFile inputs[] = {{folder / "g.pix", "the gradient in use"}, {map, "the map itself"}};
    for (const fs::path &output : namesOfTheMap) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(cmdline::OutputIsInput(output.string(), {inputs[0], inputs[1]})) << output;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "hillwright-cli: " + output.string() + ": is the map itself; choose another output\n");
    }
    // With no file on disk there is no identity to compare, yet naming the same path must still be
    // refused.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(cmdline::OutputIsInput((folder / "g.pix").string(), {inputs[0], inputs[1]})) << "a file not yet there";
    // The text is dropped, but the call is needed: GoogleTest allows one stderr capture at a time,
    // and the next one starts right below.
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(cmdline::OutputIsInput((folder / "other.bmp").string(), {inputs[0], inputs[1]}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(CliLibraryTest, AUsageErrorFoundWhileRunningIsToldAsTheParsersOwn)
{
    CLI::App app{"", "hillwright-cli"};
    std::ostringstream out;
    std::ostringstream parserErr;
    // CLI11 itself prints the reference text here, so the comparison below follows the parser's
    // own layout instead of a copy of it.
    app.exit(CLI::ValidationError("--output", "\"x\" must be a .bmp file"), out, parserErr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(
        cmdline::ReportUsageError(app, cmdline::UsageError("--output", {core::Reason::WrongExtension, {"x", ".bmp"}})),
        cmdline::ExitUsage);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), parserErr.str());
    // The reason's arguments fill its sentence in order: "9" is the entry refused and "3" the
    // earlier one whose index its pixels would get.
    const cmdline::UsageError error("--fill", {core::Reason::FillSameColour, {"9", "3"}});
    EXPECT_EQ(error.number(), core::ErrorNumber::InvalidArgument);
    EXPECT_EQ(error.reason(), "entry 9 has the colour of entry 3, so its pixels convert as index 3");
}

// The one reading of "WxH" that template --size, the viewer's --size and the import's --cells
// share: the three letters, the bounds, and nothing around or between the numbers.
TEST(CliLibraryTest, SizesAreReadOneWay)
{
    const struct {
        const char *text;
        std::optional<cmdline::Size> size;
    } cases[] = {
        {"71x71", cmdline::Size{71, 71}},
        {"3X2", cmdline::Size{3, 2}},
        {"64\u00d748", cmdline::Size{64, 48}},
        {"1x100", cmdline::Size{1, 100}},
        {"0x5", std::nullopt},
        {"5x101", std::nullopt},
        {"-5x5", std::nullopt},
        {"+5x5", std::nullopt},
        {" 5x5", std::nullopt},
        {"5x5 ", std::nullopt},
        {"5.0x5", std::nullopt},
        {"5x", std::nullopt},
        {"x5", std::nullopt},
        {"5*5", std::nullopt},
        {"5", std::nullopt},
        {"", std::nullopt},
        {"99999999999x5", std::nullopt},
    };
    // The limit of 100 applies to each side and is inclusive: 1x100 is read, 5x101 is not, and
    // neither is a side of 0. A number too large for an int yields nullopt rather than a wrapped
    // value.
    for (const auto &c : cases)
        EXPECT_EQ(cmdline::ParseSize(c.text, 100), c.size) << c.text;
}

// The overwrite rule as its table says: an existing output of a derived kind is replaced, one of a
// hand-made kind is kept without --force (and says so); the --force help names every kind.
TEST(CliLibraryTest, ExistingOutputsAreReplacedOrKeptAsTheOverwriteRuleSays)
{
    testsupport::TempFolder folder;
    CLI::App app;
    bool force = false;
    cmdline::AddForceOption(app, force);
    const std::string help = app.help();
    const std::vector<unsigned char> old{'o', 'l', 'd'};
    const std::vector<unsigned char> made{'n', 'e', 'w'};
    // Walking the rule table itself means that a kind added there is tested here too, including
    // its mention in the help.
    for (const cmdline::OverwriteRule &rule : cmdline::OverwriteRules()) {
        SCOPED_TRACE(rule.words);
        EXPECT_NE(help.find(rule.words), std::string::npos) << help;
        const fs::path output = folder.path() / "out";
        for (const bool forced : {false, true}) {
            // The old bytes are written anew for each round, since the round before may have
            // replaced them.
            testsupport::WriteBytes(output, old);
            testing::internal::CaptureStderr();
            const int code = cmdline::WriteOutput(output.string(), made, rule.kind, forced);
            const std::string said = testing::internal::GetCapturedStderr();
            // Force only ever adds permission: a kind that is replaced anyway behaves the same
            // with and without it.
            const bool replaced = rule.replaced || forced;
            EXPECT_EQ(cmdline::ReplacesExisting(rule.kind, forced), replaced);
            EXPECT_EQ(code, replaced ? cmdline::ExitOk : cmdline::ExitFailure);
            EXPECT_EQ(testsupport::ReadBytes(output), replaced ? made : old);
            // The hint about --force must appear exactly when the file was kept, so a successful
            // overwrite does not mention it.
            EXPECT_EQ(said.find("use --force") != std::string::npos, !replaced) << said;
        }
    }
}

} // namespace
