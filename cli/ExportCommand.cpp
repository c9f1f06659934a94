// "hillwright-cli export": a matrix file in one of the export formats (PNG, ESRI ASCII grid, CSV, raw).
#include "cli/Commands.h"

#include <QFileInfo>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliSupport.h"
#include "cli/NumberOptions.h"
#include "core/FileNames.h"
#include "core/HeightMatrix.h"
#include "core/MatrixExport.h"
#include "platform/ExportFiles.h"
#include "platform/ExportFormats.h"

namespace cli {

namespace {

struct ExportOptions {
    std::string file;
    std::string output;
    std::string format; // empty: from the output's extension
    bool full = false;
    double cellSize = 1.0;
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
    const std::string suffix = QFileInfo(ToQtPath(options.output)).suffix().toStdString();
    if (const platform::ExportFormat *format = platform::ExportFormatForSuffix(suffix))
        return *format;
    throw UsageError(
        "--output", {core::Reason::FormatUnknown, {options.output, JoinedAlternatives(dottedExtensions())}});
}

int runExport(const ExportOptions &options)
{
    const platform::ExportFormat &format = formatOf(options);
    if (!format.usesPlacement && options.cellSizeOption->count() > 0)
        throw UsageError("--cellsize", {core::Reason::OptionForFormats, {JoinedAlternatives(placementFormatNames())}});
    if (OutputIsInput(options.output, {{core::PathFromText(options.file), "the matrix file itself"}}))
        return ExitFailure;
    core::HeightMatrix matrix;
    try {
        matrix = core::ReadMatrixFile(core::PathFromText(options.file));
    } catch (const std::exception &error) {
        PrintError(options.file, core::DescribeError(error, core::Wording::AfterName));
        return ExitFailure;
    }
    try {
        platform::ExportSettings settings;
        settings.area = options.full ? core::ExportArea::FullGrid : core::ExportArea::Extent;
        settings.placement.cellSize = options.cellSize;
        platform::WriteFileWhole(ToQtPath(options.output), format.encode(matrix, settings));
    } catch (const std::exception &error) {
        PrintError(options.output, core::DescribeError(error, core::Wording::AfterName));
        return ExitFailure;
    }
    return ExitOk;
}

} // namespace

void AddExportCommand(CLI::App &command, int &exitCode)
{
    auto options = std::make_shared<ExportOptions>();
    command.add_option("FILE", options->file, "Matrix file (.mtx)")->required()->type_name("FILE.mtx");
    AddOutputOption(command, options->output, "Output file, written whole or not at all", "OUT");
    const std::vector<std::string> names = formatNames();
    command
        .add_option("--format", options->format, JoinedAlternatives(names) + "; default: from the output's extension")
        ->check(CLI::IsMember(names))
        ->type_name("FORMAT");
    command.add_flag(
        "--full", options->full, "Export all 71 x 71 cells, not only the extent (0..LastColumn x 0..LastRow)");
    options->cellSizeOption = AddNumberOption(command, "--cellsize", options->cellSize,
        "Side of one cell in the asc header", core::NumberRange{.lowest = 0.0, .lowestExcluded = true}, "N");
    std::string footer = "Formats (--format, or else the output's extension):";
    for (const platform::ExportFormat &format : platform::ExportFormats())
        footer +=
            "\n  " + format.name + " (" + JoinedAlternatives(dottedExtensions(&format), ", ") + "): " + format.help;
    command.footer(footer +
        "\nThe scaled formats map the lowest exported height to 0 and the highest to 65535; "
        "a flat matrix gives 0. Every format starts with the map's top row.");
    command.callback([options, &exitCode] { exitCode = runExport(*options); });
}

} // namespace cli
