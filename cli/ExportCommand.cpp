// "hillwright-cli export": a matrix file in one of the export formats (PNG, ESRI ASCII grid, CSV, raw).
#include "cli/Commands.h"

#include <QFileInfo>

#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cmdline/CommandSupport.h"
#include "cmdline/NumberOptions.h"
#include "core/FileNames.h"
#include "core/HeightMatrix.h"
#include "core/MatrixExport.h"
#include "platform/ExportFiles.h"
#include "platform/ExportFormats.h"

namespace cli {

namespace {

// Registers the export subcommand and carries it out once the command line is parsed.
// AddExportCommand binds the fields of one shared ExportOptions to the options, and its callback
// hands them to runExport, which settles the format, checks the options against it, reads the
// matrix, encodes it in memory and only then writes the output. The values --format accepts, the
// footer and the lists in the error messages are built from the same table,
// platform::ExportFormats().
struct ExportOptions {
    std::string file;
    std::string output;
    std::string format; // empty: from the output's extension
    bool full = false;
    double cellSize = 1.0;
    // Set by AddExportCommand and not owned here; runExport uses it without a null check, so it
    // must be set before the callback runs.
    CLI::Option *cellSizeOption = nullptr;
};

std::vector<std::string> formatNames()
{
    std::vector<std::string> names;
    for (const platform::ExportFormat &format : platform::ExportFormats())
        names.push_back(format.name);
    return names;
}

// The names of the formats that store the cell size.
std::vector<std::string> placementFormatNames()
{
    std::vector<std::string> names;
    for (const platform::ExportFormat &format : platform::ExportFormats())
        if (format.usesPlacement)
            names.push_back(format.name);
    return names;
}

// ".png", ".asc", ...: every extension of one format, or of all of them, with its dot.
std::vector<std::string> dottedExtensions(const platform::ExportFormat *only = nullptr)
{
    std::vector<std::string> extensions;
    for (const platform::ExportFormat &format : platform::ExportFormats())
        if (only == nullptr || only == &format)
            for (const std::string &extension : format.extensions)
                extensions.push_back("." + extension);
    return extensions;
}

// The format named by --format, or else by the output's extension (any case).
const platform::ExportFormat &formatOf(const ExportOptions &options)
{
    if (!options.format.empty())
        return *platform::FindExportFormat(options.format); // --format's check allows table names only
    // suffix() is the text after the last dot, without the dot: "out.v2.png" gives "png".
    const std::string suffix = QFileInfo(cmdline::ToQtPath(options.output)).suffix().toStdString();
    if (const platform::ExportFormat *format = platform::ExportFormatForSuffix(suffix))
        return *format;
    throw cmdline::UsageError(
        "--output", {core::Reason::FormatUnknown, {options.output, cmdline::JoinedAlternatives(dottedExtensions())}});
}

// Wrong options leave as a UsageError before the matrix is read; a failed read or encoding becomes
// the returned exit code.
int runExport(const ExportOptions &options)
{
    const platform::ExportFormat &format = formatOf(options);
    // count() tells a --cellsize that was given from the default, so even "--cellsize 1" is
    // refused for a format that does not store it.
    if (!format.usesPlacement && options.cellSizeOption->count() > 0)
        throw cmdline::UsageError(
            "--cellsize", {core::Reason::OptionForFormats, {cmdline::JoinedAlternatives(placementFormatNames())}});
    // Must come before the write, or an export onto its own source would replace the matrix.
    if (cmdline::OutputIsInput(options.output, {{core::PathFromText(options.file), "the matrix file itself"}}))
        return cmdline::ExitFailure;
    const std::unique_ptr<core::HeightMatrix> matrix = cmdline::ReadMatrixOrSay(options.file);
    if (!matrix)
        return cmdline::ExitFailure;
    platform::ExportSettings settings;
    settings.area = options.full ? core::ExportArea::FullGrid : core::ExportArea::Extent;
    settings.placement.cellSize = options.cellSize;
    QByteArray bytes;
    // The output has not been touched at this point, so a failing encoder leaves an existing file
    // as it was.
    try {
        bytes = format.encode(*matrix, settings);
    } catch (const std::exception &error) {
        cmdline::PrintError(options.output, core::DescribeError(error, core::Wording::AfterName));
        return cmdline::ExitFailure;
    }
    // The last argument is where the gradient command passes its --force; export has no such
    // option.
    return cmdline::WriteOutput(options.output, bytes, cmdline::OutputKind::Export, false);
}

} // namespace

void AddExportCommand(CLI::App &command, int &exitCode)
{
    // The callback runs after this function has returned, so its copy of the pointer keeps alive
    // the fields the parser writes into.
    auto options = std::make_shared<ExportOptions>();
    command.add_option("FILE", options->file, "Matrix file (.mtx)")->required()->type_name("FILE.mtx");
    cmdline::AddOutputOption(command, options->output, "Output file, written whole or not at all", "OUT");
    const std::vector<std::string> names = formatNames();
    command
        .add_option(
            "--format", options->format, cmdline::JoinedAlternatives(names) + "; default: from the output's extension")
        ->check(CLI::IsMember(names))
        ->type_name("FORMAT");
    command.add_flag(
        "--full", options->full, "Export all 71 x 71 cells, not only the extent (0..LastColumn x 0..LastRow)");
    options->cellSizeOption = cmdline::AddNumberOption(command, "--cellsize", options->cellSize,
        "Side of one cell in the asc header", core::NumberRange{.lowest = 0.0, .lowestExcluded = true}, "N");
    std::string footer = "Formats (--format, or else the output's extension):";
    for (const platform::ExportFormat &format : platform::ExportFormats())
        footer += "\n  " + format.name + " (" + cmdline::JoinedAlternatives(dottedExtensions(&format), ", ") +
            "): " + format.help;
    command.footer(footer +
        "\nThe scaled formats map the lowest exported height to 0 and the highest to 65535; "
        "a flat matrix gives 0. Every format starts with the map's top row.");
    // exitCode is held by reference and must outlive the parsing.
    command.callback([options, &exitCode] { exitCode = runExport(*options); });
}

} // namespace cli
