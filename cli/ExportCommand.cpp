// "hillwright-cli export": a matrix file as a 16-bit PNG, ESRI ASCII grid, CSV or raw 16-bit samples.
#include "cli/Commands.h"

#include <QByteArray>
#include <QFileInfo>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "cli/CliSupport.h"
#include "core/HeightMatrix.h"
#include "core/MatrixExport.h"
#include "platform/ExportFiles.h"
#include "platform/HeightImages.h"

namespace cli {

namespace {

struct ExportOptions {
    std::string file;
    std::string output;
    std::string format;  // empty: from the output's extension
    bool full = false;
    double cellSize = 1.0;
    CLI::Option *cellSizeOption = nullptr;
};

// The format named by --format, or else by the output's extension (any case).
std::string formatOf(const ExportOptions &options)
{
    if (!options.format.empty())
        return options.format;
    const std::string suffix = QFileInfo(toQtPath(options.output)).suffix().toLower().toStdString();
    if (suffix == "png" || suffix == "asc" || suffix == "csv" || suffix == "raw")
        return suffix;
    throw CLI::ValidationError("--output", "cannot tell the format from \"" + options.output +
                                               "\"; name it .png, .asc, .csv or .raw, or give --format");
}

QByteArray encode(const core::HeightMatrix &matrix, const std::string &format, const ExportOptions &options)
{
    const core::ExportArea area = options.full ? core::ExportArea::FullGrid : core::ExportArea::Extent;
    if (format == "png")
        return platform::EncodePng(platform::HeightImage16(matrix, area));
    if (format == "asc") {
        core::GridPlacement placement;
        placement.cellSize = options.cellSize;
        return QByteArray::fromStdString(core::ToAsciiGrid(matrix, area, placement));
    }
    if (format == "csv")
        return QByteArray::fromStdString(core::ToCsv(matrix, area));
    const std::vector<unsigned char> raw = core::ToRaw16(matrix, area);
    return QByteArray(reinterpret_cast<const char *>(raw.data()), static_cast<qsizetype>(raw.size()));
}

int runExport(const ExportOptions &options)
{
    const std::string format = formatOf(options);
    if (format != "asc" && options.cellSizeOption->count() > 0)
        throw CLI::ValidationError("--cellsize", "applies to the asc format only");
    std::error_code ignored;
    if (std::filesystem::equivalent(options.file, options.output, ignored)) {
        printError(options.output, "is the matrix file itself; choose another output");
        return ExitFailure;
    }
    core::HeightMatrix matrix;
    try {
        matrix = core::ReadMatrixFile(options.file);
    } catch (const std::exception &error) {
        printError(options.file, reasonOf(error));
        return ExitFailure;
    }
    try {
        platform::WriteFileWhole(toQtPath(options.output), encode(matrix, format, options));
    } catch (const std::exception &error) {
        printError(options.output, writeReasonOf(error));
        return ExitFailure;
    }
    return ExitOk;
}

} // namespace

void addExportCommand(CLI::App &app, int &exitCode)
{
    auto options = std::make_shared<ExportOptions>();
    CLI::App *command = app.add_subcommand(
        "export", "Export a matrix file's heights for other tools: 16-bit PNG, ESRI ASCII grid, CSV or raw");
    command->add_option("FILE", options->file, "Matrix file (.mtx)")->required()->type_name("FILE.mtx");
    command->add_option("-o,--output", options->output, "Output file, written whole or not at all")
        ->required()
        ->type_name("OUT");
    command->add_option("--format", options->format, "png, asc, csv or raw; default: from the output's extension")
        ->check(CLI::IsMember({"png", "asc", "csv", "raw"}))
        ->type_name("FORMAT");
    command->add_flag("--full", options->full,
                      "Export all 71 x 71 cells, not only the extent (0..LastColumn x 0..LastRow)");
    options->cellSizeOption = command->add_option("--cellsize", options->cellSize, "Side of one cell in the asc header")
        ->check(CLI::PositiveNumber)
        ->check(CLI::Validator(
            [](std::string &text) {
                try {
                    return std::isfinite(std::stod(text)) ? std::string() : std::string("must be finite");
                } catch (const std::exception &) {
                    return std::string("must be a number");
                }
            },
            "FINITE"))
        ->type_name("N");
    command->footer("png: 16-bit greyscale and raw: 16-bit little-endian samples, rows from the top, both scaled "
                    "from the lowest height (0) to the highest (65535) of what is exported; a flat matrix gives 0. "
                    "asc and csv hold the exact heights, the map's top row first.");
    command->callback([options, &exitCode] { exitCode = runExport(*options); });
}

} // namespace cli
