// The programs' help in plain words: each kind of option CLI11 would word with its own tokens.
#include "platform/CommandLineHelp.h"

#include <CLI/CLI.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The help line of the entry whose text starts with start (names and value, then description).
std::string LineOf(const std::string &help, const std::string &start)
{
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line)) {
        // A blank line gives npos here. That has to be ruled out before the compare on the next
        // line, which throws std::out_of_range when its start lies beyond the end of the string.
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && line.compare(first, start.size(), start) == 0)
            return line.substr(first);
    }
    // A missing entry comes back as text, not as an exception, so the comparison that asked for it
    // fails with a readable message and the remaining cases still run.
    return "(no line starting with " + start + ")";
}

// Reduces each run of spaces to a single one, so the expected lines don't depend on the column
// widths of the help: "--fill INDEX     Gradient" becomes "--fill INDEX Gradient".
std::string Squeezed(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' || out.empty() || out.back() != ' ')
            out += c;
    return out;
}

TEST(CommandLineHelpTest, ValuesAreNamedInPlainWordsAndRangesSaidInTheDescription)
{
    CLI::App app{"test", "program"};
    // Must come before add_subcommand: a CLI11 subcommand takes over its parent's formatter when
    // it is created, and the help checked below is the subcommand's.
    platform::UsePlainHelp(app);
    CLI::App *command = app.add_subcommand("run", "a subcommand, which gets the same help");
    std::string text, file, mode = "lab";
    double number = 0, angle = 35;
    int index = 0;
    command->add_option("FILE", file, "A file")->required();
    command->add_option("MATRIX", file, "A matrix")->type_name("MATRIX.mtx");
    command->add_option("--plain", number, "No name given");
    // The description already states the range, so the expected line has no "(5 to 89)" added,
    // whereas --fill, whose description is silent about it, gains "(0 to 255)".
    command->add_option("--angle", angle, "Angle, 5 to 89 degrees")->check(CLI::Range(5.0, 89.0));
    command->add_option("--fill", index, "Gradient index")->type_name("INDEX")->check(CLI::Range(0, 255));
    command->add_option("--distance", number, "Distance")->type_name("D")->check(CLI::NonNegativeNumber);
    // The default is captured from mode at this call, which is where "=lab" comes from. The other
    // options capture none, so angle's 35 isn't expected in the help.
    command->add_option("--metric", mode, "Distance kind")->check(CLI::IsMember({"lab", "rgb"}))->capture_default_str();
    command->add_option("--ramp", text, "Colour stops")->type_name("C:C[:C...]");
    const std::string help = command->help();

    struct Case {
        const char *start;
        const char *line; // spaces squeezed
    };
    const Case cases[] = {
        {"FILE", "FILE REQUIRED A file"},
        {"MATRIX", "MATRIX MATRIX.mtx A matrix"},
        {"--plain", "--plain NUMBER No name given"},
        {"--angle", "--angle NUMBER Angle, 5 to 89 degrees"},
        {"--fill", "--fill INDEX Gradient index (0 to 255)"},
        {"--distance", "--distance D Distance (0 or more)"},
        {"--metric", "--metric lab|rgb=lab Distance kind"},
        {"--ramp", "--ramp C:C[:C...] Colour stops"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Squeezed(LineOf(help, c.start)), c.line) << help;
    // Searched in the whole help and case-sensitively, so entries without a case of their own are
    // covered too, while lower-case words such as "index" don't matter.
    for (const char *token : {"TEXT", "FLOAT", "INT", "NONNEGATIVE", " in [", ":{"})
        EXPECT_EQ(help.find(token), std::string::npos) << token << " in\n" << help;
}

} // namespace
