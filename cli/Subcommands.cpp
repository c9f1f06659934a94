// The subcommand table: every subcommand's name, registration, help line and application kind.
#include "cli/Commands.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "cli/ExternalCommands.h"
#include "cmdline/CommandSupport.h"

namespace cli {

// Each adds its options and callback to the subcommand made from its row.
void AddConvertCommand(CLI::App &command, int &exitCode);
void AddInspectCommand(CLI::App &command, int &exitCode);
void AddInfoCommand(CLI::App &command, int &exitCode);
void AddExportCommand(CLI::App &command, int &exitCode);
void AddGradientCommand(CLI::App &command, int &exitCode);
void AddPaletteCommand(CLI::App &command, int &exitCode);
void AddTemplateCommand(CLI::App &command, int &exitCode);
void AddSnapCommand(CLI::App &command, int &exitCode);
void AddPaintCommand(CLI::App &command, int &exitCode);
void AddHelpCommand(CLI::App &command, int &exitCode);

namespace {

// Registration, lookup and the unknown-command message all read this table, so a new row reaches
// all three. The last column is needsGui: main makes a QGuiApplication for a row where it is true
// and a plain QCoreApplication otherwise. A command that starts to draw text must therefore have
// it set.
constexpr Subcommand SubcommandTable[] = {
    {"convert", AddConvertCommand, "Convert map pictures into height matrix files (.mtx, 20180 bytes each)", false},
    {"inspect", AddInspectCommand, "Show what a build would see of a map: extent, matched pixels, unmatched colours",
        true},
    {"info", AddInfoCommand, "Show a matrix file's header and its lowest, highest and mean heights", false},
    {"export", AddExportCommand, "Export a matrix file's heights for other tools (export --help lists the formats)",
        false},
    {"gradient", AddGradientCommand, "Make a gradient file (1024 bytes, 256 colours) or draw one as a 256 x 24 swatch",
        false},
    {"palette", AddPaletteCommand, "Write the gradient as a palette file for paint programs (.gpl, .pal, .act, .txt)",
        false},
    {"template", AddTemplateCommand, "Write a blank map to paint on: an 8-bit BMP whose colour table is the gradient",
        false},
    {"snap", AddSnapCommand, "Give a map's stray colours the nearest gradient colour, leaving its extent alone", false},
    {"paint", AddPaintCommand, "Paint a matrix file back into a map that converts to the same heights", false},
    {"import", AddImportCommand,
        "Make a matrix or a map from elevation data (GeoTIFF, SRTM, ASCII grid, 16-bit PNG); needs hillwright-import",
        false},
    {"help", AddHelpCommand, "Show the help of hillwright-cli, or of one command", false},
};

// What the exit codes mean, for the help's footer.
constexpr std::pair<int, const char *> ExitCodes[] = {
    {cmdline::ExitOk, "everything converted (or inspected, shown, exported)"},
    {cmdline::ExitFailure,
        "a file failed: a map, the gradient or an output; the message on stderr names it and says why"},
    {cmdline::ExitUsage, "the command line is wrong"},
};

// Puts each code on a line of its own, indented by two spaces. The line break comes before each
// row, so the text does not end in one.
std::string exitCodeFooter()
{
    std::string text = "Exit codes:";
    for (const auto &[code, meaning] : ExitCodes)
        text += "\n  " + std::to_string(code) + "  " + meaning;
    return text;
}

} // namespace

// The span views the static table, so it stays valid for the whole run and the caller owns
// nothing.
std::span<const Subcommand> Subcommands()
{
    return SubcommandTable;
}

// Compares whole names, with case: "Paint" or "pai" finds nothing. An empty name, which main
// passes when no word was given, gives nullptr as well. A result points into the static table and
// must not be freed.
const Subcommand *FindSubcommand(std::string_view name)
{
    for (const Subcommand &row : SubcommandTable)
        if (name == row.name)
            return &row;
    return nullptr;
}

// Call this before parsing. The registrations keep a reference to exitCode for their callbacks, so
// it has to outlive the parse.
void RegisterSubcommands(CLI::App &app, int &exitCode)
{
    // app owns the subcommand it makes, and the row's function then adds options to it. CLI11
    // throws on a name already taken, so names in the table must differ.
    for (const Subcommand &row : SubcommandTable)
        row.registration(*app.add_subcommand(row.name, row.help), exitCode);
    app.footer(exitCodeFooter());
}

std::string UnknownCommandMessage(std::string_view word)
{
    // Collected from the table at each call, in its order, so the message lists the same commands
    // that RegisterSubcommands adds.
    std::vector<std::string> names;
    for (const Subcommand &row : SubcommandTable)
        names.emplace_back(row.name);
    return "unknown command \"" + std::string(word) + "\"; the commands are " +
        cmdline::JoinedAlternatives(names, " and ");
}

} // namespace cli
