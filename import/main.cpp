// hillwright-import: elevation data (GeoTIFF, SRTM tiles, ASCII grids, 16-bit PNG...) into a
// height matrix or a map to paint on; run as "hillwright-cli import".
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/MapTools.h"
#include "core/BmpFiles.h"
#include "core/FileNames.h"
#include "core/MapPainting.h"
#include "core/NumberConversions.h"
#include "core/ProgramArguments.h"
#include "core/Version.h"
#include "import/ElevationImport.h"
#include "import/ProjData.h"
#include "platform/CommandLineHelp.h"

namespace {

struct ImportOptions {
    dem::ImportRequest request;
    std::string source;
    std::string output;
    std::string gradient;
    core::TextFields texts; // --max and --min of a map
    bool force = false;
    bool json = false;
    CLI::Option *maxOption = nullptr;
    CLI::Option *minOption = nullptr;
};

// What painting a map added to the report.
struct MapReport {
    std::string maximum;
    std::string minimum;
    std::int64_t largestDifference = 0;
    int movedCells = 0;
};

// Splits "a<separator>b..." into exactly count numbers, or says what is wrong.
std::string numbersOf(const std::string &text, char separator, std::size_t count, std::vector<double> &out)
{
    out.clear();
    std::size_t from = 0;
    while (true) {
        const std::size_t end = text.find(separator, from);
        try {
            out.push_back(core::TextToReal(text.substr(from, end == std::string::npos ? end : end - from)));
        } catch (const core::Error &) {
            return "\"" + text + "\" is not " + std::to_string(count) + " numbers separated by '" + separator + "'";
        }
        if (!std::isfinite(out.back()))
            return "\"" + text + "\" holds a number out of range";
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    if (out.size() != count)
        return "\"" + text + "\" is not " + std::to_string(count) + " numbers separated by '" + separator + "'";
    return {};
}

// Adds an option whose text is read by parse (which returns an error message or "").
template <typename Parse>
CLI::Option *addParsedOption(
    CLI::App &command, const std::string &name, const std::string &help, const std::string &typeName, Parse parse)
{
    return command
        .add_option_function<std::string>(
            name,
            [name, parse](const std::string &text) {
                if (const std::string problem = parse(text); !problem.empty())
                    throw CLI::ValidationError(name, problem);
            },
            help)
        ->type_name(typeName);
}

std::string parseInteger(const std::string &text, std::int32_t &out)
{
    try {
        out = core::TextToInteger(text);
    } catch (const core::OverflowError &) {
        return "\"" + text + "\" does not fit a 32-bit height (-2147483648 to 2147483647)";
    } catch (const core::Error &) {
        return "\"" + text + "\" is not a number";
    }
    return {};
}

void addOptions(CLI::App &app, ImportOptions &options)
{
    dem::ImportRequest &request = options.request;
    app.add_option("SOURCE", options.source,
           "Elevation data: any raster GDAL reads (GeoTIFF, SRTM .hgt, ESRI ASCII grid, ENVI, 16-bit PNG or TIFF)")
        ->required()
        ->check(cli::NonEmptyPath())
        ->type_name("SOURCE");
    cli::AddOutputOption(app, options.output,
        "The matrix file (.mtx) to write, or a map (.bmp) painted with the gradient to go on painting by hand",
        "OUT.mtx|OUT.bmp");
    cli::AddForceOption(app, options.force);

    const auto area = [&request](dem::AreaKind kind, bool whole) {
        return [&request, kind, whole](const std::string &text) {
            std::vector<double> values;
            if (std::string problem = numbersOf(text, ',', 4, values); !problem.empty())
                return problem;
            if (whole) {
                for (double value : values)
                    if (value != std::floor(value) || value < 0)
                        return "\"" + text + "\" must be whole pixel numbers, none negative";
                if (values[2] < 1 || values[3] < 1)
                    return std::string("COLS and ROWS must be at least 1");
            } else if (!(values[0] < values[2]) || !(values[1] < values[3])) {
                return std::string("WEST must be less than EAST and SOUTH less than NORTH");
            }
            request.areaKind = kind;
            std::copy(values.begin(), values.end(), request.area.begin());
            return std::string();
        };
    };
    CLI::Option *window = addParsedOption(app, "--window", "The area in source pixels: first column and row, size",
        "COL,ROW,COLS,ROWS", area(dem::AreaKind::Window, true));
    CLI::Option *bounds = addParsedOption(app, "--bounds", "The area in the source's coordinate system",
        "WEST,SOUTH,EAST,NORTH", area(dem::AreaKind::Bounds, false));
    CLI::Option *lonLat = addParsedOption(app, "--lonlat", "The area in WGS 84 degrees, transformed by GDAL/OGR",
        "WEST,SOUTH,EAST,NORTH", area(dem::AreaKind::LonLat, false));
    window->excludes(bounds)->excludes(lonLat);
    bounds->excludes(lonLat);

    addParsedOption(app, "--cells", "The grid's size, each 1 to 71 (default 71x71): the header's extent", "COLSxROWS",
        [&request](const std::string &text) {
            std::vector<double> values;
            std::string problem = numbersOf(text, 'x', 2, values);
            if (problem.empty())
                for (double value : values)
                    if (value != std::floor(value) || value < 1 || value > core::MatrixSide)
                        problem = "\"" + text + "\": each side must be a whole number from 1 to 71";
            if (problem.empty()) {
                request.columns = static_cast<int>(values[0]);
                request.rows = static_cast<int>(values[1]);
            }
            return problem;
        });
    app.add_flag("--keep-aspect", request.keepAspect,
        "Keep the area's proportions, leaving the rest of the grid at the lowest height");
    addParsedOption(app, "--resample", "average (default), bilinear, cubic or nearest: GDAL's resampling", "METHOD",
        [&request](const std::string &text) {
            const std::optional<dem::Resampling> resampling = dem::ResamplingNamed(text);
            if (!resampling)
                return "\"" + text + "\" is not average, bilinear, cubic or nearest";
            request.resampling = *resampling;
            return std::string();
        });
    CLI::Option *fit = addParsedOption(app, "--fit", "Map the area's lowest and highest values onto MIN..MAX",
        "MIN:MAX", [&request](const std::string &text) {
            std::vector<double> values;
            if (std::string problem = numbersOf(text, ':', 2, values); !problem.empty())
                return problem;
            std::int32_t low = 0;
            std::int32_t high = 0;
            for (auto [value, out] : {std::pair{values[0], &low}, std::pair{values[1], &high}})
                if (std::string problem = parseInteger(core::RealToText(value), *out); !problem.empty())
                    return problem;
            if (!(low < high))
                return "\"" + text + "\": MIN must be less than MAX";
            request.fit = std::array<double, 2>{static_cast<double>(low), static_cast<double>(high)};
            return std::string();
        });
    const auto real = [](double &out) {
        return [&out](const std::string &text) {
            try {
                out = core::TextToReal(text);
            } catch (const core::Error &) {
                return "\"" + text + "\" is not a number";
            }
            return std::isfinite(out) ? std::string() : "\"" + text + "\" is out of range";
        };
    };
    CLI::Option *scale =
        addParsedOption(app, "--scale", "Multiply every value by K (after that --offset)", "K", real(request.scale));
    CLI::Option *offset = addParsedOption(app, "--offset", "Add B to every value", "B", real(request.offset));
    fit->excludes(scale)->excludes(offset);
    const auto integer = [](std::optional<std::int32_t> &out) {
        return [&out](const std::string &text) {
            std::int32_t value = 0;
            std::string problem = parseInteger(text, value);
            if (problem.empty())
                out = value;
            return problem;
        };
    };
    addParsedOption(app, "--nodata-height", "The height of no-data cells (default: the area's lowest height)", "H",
        integer(request.noDataHeight));
    addParsedOption(app, "--width", "The header's Width (default: the area's ground size in metres, else 2000)", "W",
        integer(request.width));
    addParsedOption(app, "--length", "The header's Length (default: the area's ground size in metres, else 2000)", "L",
        integer(request.length));
    options.maxOption = app.add_option("--max", options.texts.maximum,
                               "A map's maximum text, as convert and paint take it (default: the highest height)")
                            ->type_name("T");
    options.minOption = app.add_option("--min", options.texts.minimum,
                               "A map's minimum text, as convert and paint take it (default: the lowest height)")
                            ->type_name("T");
    cli::AddGradientOption(app, options.gradient);
    app.add_flag("--json", options.json, "Print the report as one JSON object");
}

bool isMap(const std::string &output)
{
    return output.size() > 4 && QString::fromStdString(output.substr(output.size() - 4)).toLower() == ".bmp";
}

std::string heightRange(double lowest, double highest)
{
    return core::RealToText(lowest) + ".." + core::RealToText(highest);
}

// A pixel position for the report: a transformed corner's rounding noise (72.49999999999694)
// left out, to a millionth of a pixel.
std::string pixels(double value)
{
    return core::RealToText(std::round(value * 1e6) / 1e6);
}

void printReport(const ImportOptions &options, const dem::ImportResult &result, const std::optional<MapReport> &map)
{
    const core::HeightMatrix &matrix = result.matrix;
    const dem::PixelArea &area = result.area;
    if (options.json) {
        QJsonObject object{
            {"source", QString::fromStdString(options.source)},
            {"driver", QString::fromStdString(result.driver)},
            {"type", QString::fromStdString(result.dataType)},
            {"sourceSize", QJsonArray{result.sourceColumns, result.sourceRows}},
            {"area",
                QJsonObject{
                    {"column", area.column}, {"row", area.row}, {"columns", area.columns}, {"rows", area.rows}}},
            {"cells", QJsonArray{matrix.LastColumn + 1, matrix.LastRow + 1}},
            {"filledCells", QJsonArray{result.filledColumns, result.filledRows}},
            {"resample", dem::ResamplingName(options.request.resampling)},
            {"valuesIn", QJsonArray{result.lowestValue, result.highestValue}},
            {"heightsOut", QJsonArray{result.lowestHeight, result.highestHeight}},
            {"noDataCells", result.noDataCells},
            {"ground",
                result.georeferenced ? QJsonValue(QJsonArray{result.groundWidth, result.groundLength})
                                     : QJsonValue(QJsonValue::Null)},
            {"width", matrix.Width},
            {"length", matrix.Length},
            {"output", QString::fromStdString(options.output)},
        };
        if (map)
            object.insert("map",
                QJsonObject{{"max", QString::fromStdString(map->maximum)},
                    {"min", QString::fromStdString(map->minimum)},
                    {"largestDifference", static_cast<double>(map->largestDifference)},
                    {"movedCells", map->movedCells}});
        std::cout << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << std::endl;
        return;
    }
    std::cout << options.source << " (" << result.driver << ", " << result.sourceColumns << " x " << result.sourceRows
              << " " << result.dataType << ") -> " << options.output << ": area " << pixels(area.column) << ","
              << pixels(area.row) << " " << pixels(area.columns) << " x " << pixels(area.rows) << " pixels, "
              << dem::ResamplingName(options.request.resampling) << " to " << result.filledColumns << " x "
              << result.filledRows << " of " << matrix.LastColumn + 1 << " x " << matrix.LastRow + 1
              << " cells; values " << heightRange(result.lowestValue, result.highestValue) << ", heights "
              << heightRange(result.lowestHeight, result.highestHeight) << "; " << result.noDataCells << " no-data cell"
              << (result.noDataCells == 1 ? "" : "s") << "; ";
    if (result.georeferenced)
        std::cout << "ground " << std::lround(result.groundWidth) << " x " << std::lround(result.groundLength) << " m";
    else
        std::cout << "not georeferenced";
    std::cout << ", header " << matrix.Width << " x " << matrix.Length;
    if (map)
        std::cout << "; painted for --max " << map->maximum << " --min " << map->minimum << " --width " << matrix.Width
                  << " --length " << matrix.Length << ", heights within " << map->largestDifference << " ("
                  << map->movedCells << " cell" << (map->movedCells == 1 ? "" : "s") << " moved)";
    std::cout << std::endl;
}

int runImport(ImportOptions &options)
{
    const bool map = isMap(options.output);
    if (!map)
        cli::RequireExtension(options.output, ".mtx");
    options.request.source = core::PathFromText(options.source);
    // A matrix reads no gradient: only a map's output must not be the gradient in use.
    const std::filesystem::path gradientInUse = map ? cli::GradientPath(options.gradient) : options.request.source;
    if (cli::OutputIsInput(
            options.output, {{options.request.source, "the source itself"}, {gradientInUse, "the gradient in use"}}))
        return cli::ExitFailure;
    std::optional<core::GradientTable> gradient;
    if (map && !(gradient = cli::LoadCommandGradientOrSay(options.gradient)))
        return cli::ExitFailure;

    dem::ImportResult result;
    try {
        result = dem::ImportElevation(options.request);
    } catch (const std::exception &error) {
        cli::PrintError(options.source, core::DescribeError(error, core::Wording::AfterName));
        return cli::ExitFailure;
    }
    std::optional<MapReport> report;
    std::vector<unsigned char> bytes;
    if (map) {
        core::TextFields &texts = options.texts;
        if (options.maxOption->count() == 0)
            texts.maximum = std::to_string(result.highestHeight);
        if (options.minOption->count() == 0)
            texts.minimum = std::to_string(result.lowestHeight);
        texts.width = std::to_string(result.matrix.Width);
        texts.length = std::to_string(result.matrix.Length);
        try {
            const core::PaintedMap painted =
                core::PaintMatrix(result.matrix, texts, *gradient, core::PaintMode::Nearest);
            bytes = painted.indexed
                ? core::EncodeIndexedBmp(painted.width, painted.height, painted.palette, painted.indices)
                : core::EncodeTrueColourBmp(painted.width, painted.height, painted.colours);
            report = MapReport{texts.maximum, texts.minimum, painted.largestMove, painted.movedCells};
        } catch (const std::exception &error) {
            cli::PrintError(
                options.output, "cannot paint the map: " + core::DescribeError(error, core::Wording::AfterName));
            return cli::ExitFailure;
        }
    } else {
        const auto encoded = core::EncodeMatrix(result.matrix);
        bytes.assign(encoded.begin(), encoded.end());
    }
    if (const int code = cli::WriteOutput(options.output, bytes, options.force); code != cli::ExitOk)
        return code;
    printReport(options, result, report);
    return cli::ExitOk;
}

// The program: options, import, and the exit code; any other failure goes on to main's report.
int run(int argc, char **argv)
{
    // The words in UTF-8 on every system; Qt takes main's own, which it reads in its own way.
    core::ProgramArguments arguments(argc, argv);
#ifdef SIGXFSZ // POSIX only: Windows has no file-size limit signal
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    dem::UseProjDataBesideProgram();
    // A plain application: the program folder's gradient and Qt's file names, no display.
    QCoreApplication application(argc, argv);
    CLI::App app{"Makes a height matrix (.mtx) or a map to paint on (.bmp) from elevation data GDAL reads. "
                 "Run as: hillwright-cli import SOURCE -o OUT [options]",
        "hillwright-cli import"};
    platform::UsePlainHelp(app);
    app.set_version_flag("--version", std::string("hillwright-import ") + core::Version);
    ImportOptions options;
    addOptions(app, options);
    app.footer("Exit codes:\n  0  imported\n  1  a file failed: the source, the gradient or the output; the message "
               "on stderr says why\n  2  the command line is wrong");
    int exitCode = cli::ExitOk;
    try {
        std::vector<std::string> words = arguments.from(1);
        std::reverse(words.begin(), words.end()); // CLI11 takes the words last first
        app.parse(words);
        exitCode = runImport(options);
    } catch (const CLI::ParseError &error) {
        const int code = app.exit(error);
        return code == 0 ? cli::ExitOk : cli::ExitUsage;
    } catch (const cli::UsageError &error) {
        return cli::ReportUsageError(app, error);
    }
    return exitCode;
}

} // namespace

int main(int argc, char **argv)
{
    // A failure of the import, or of setting the options up (out of memory): a message and exit 1.
    try {
        return run(argc, argv);
    } catch (const std::exception &error) {
        std::cerr << cli::ProgramName << ": " << core::DescribeError(error) << '\n';
        return cli::ExitFailure;
    }
}
