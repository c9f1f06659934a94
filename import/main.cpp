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

#include "cmdline/CommandLine.h"
#include "cmdline/CommandSupport.h"
#include "cmdline/ConversionOptions.h"
#include "core/BmpFiles.h"
#include "core/ElevationFormats.h"
#include "core/FileNames.h"
#include "core/MapPainting.h"
#include "core/NumberConversions.h"
#include "core/ProgramArguments.h"
#include "core/ProgramText.h"
#include "core/Version.h"
#include "import/ElevationImport.h"
#include "import/ProjData.h"
#include "import/TerminalText.h"
#include "platform/CommandLineHelp.h"

namespace {

// Turns a command line into one import request, has the import make the matrices, and writes each
// as a matrix file or a painted map with a report. While CLI11 parses, the callbacks that
// addOptions registers check each option's text and store it in one ImportOptions, which they hold
// by reference, so it must stay in place until the parse ends. Only then does runImport combine
// what depends on several options, refuse outputs that would overwrite an input, import, and
// encode, write and report tile by tile. Wrong command lines travel as exceptions to run, and
// other uncaught failures to main, which both turn them into exit codes.
struct ImportOptions {
    // Not complete after the parse: runImport still fills in the source paths and, for --around,
    // the area.
    dem::ImportRequest request;
    std::vector<std::string> sources;
    // Its last four characters must be the extension: isMap chooses the kind of output by them and
    // tileOutput cuts the name there.
    std::string output;
    std::string gradient;
    core::TextFields texts;                      // --max and --min of a map
    std::optional<std::array<double, 2>> around; // --around's longitude and latitude
    std::array<double, 2> size{};                // --size's kilometres, east-west and north-south
    bool force = false;
    bool json = false;
    // Kept so that runImport can ask whether --max and --min were given at all, which an empty
    // text could not tell. The CLI::App owns both options, so the pointers are good only while it
    // lives.
    CLI::Option *maxOption = nullptr;
    CLI::Option *minOption = nullptr;
};

// What painting a map added to the report.
struct MapReport {
    // The texts the map was really painted with: the user's own, or the range's heights where an
    // option was left out.
    std::string maximum;
    std::string minimum;
    std::int64_t largestDifference = 0;
    int movedCells = 0;
};

// Splits "a<separator>b..." into exactly count numbers, or says what is wrong.
std::string numbersOf(const std::string &text, char separator, std::size_t count, std::vector<double> &out)
{
    // Emptied first because --size calls this twice with one vector: "30x20" is tried as one
    // number, then as two.
    out.clear();
    std::size_t from = 0;
    // Runs once per piece and leaves after the piece with no separator behind it. "7.5,46,8,47"
    // gives 7.5 (from 0 to 3), 46 (4 to 6), 8 (7 to 8), then 47 from 9 to the end.
    while (true) {
        const std::size_t end = text.find(separator, from);
        try {
            // For the last piece end is npos, which substr takes as "the rest"; any other piece
            // needs its length, end - from.
            out.push_back(core::TextToReal(text.substr(from, end == std::string::npos ? end : end - from)));
        } catch (const core::Error &) {
            return "\"" + text + "\" is not " + std::to_string(count) + " numbers separated by '" + separator + "'";
        }
        // Infinity and NaN stop here, so the callers' range comparisons only ever meet finite
        // numbers.
        if (!std::isfinite(out.back()))
            return "\"" + text + "\" holds a number out of range";
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    // The count is checked after all pieces are read, so out may hold too many or too few numbers
    // when a message comes back. Callers must use out only after an empty message.
    if (out.size() != count)
        return "\"" + text + "\" is not " + std::to_string(count) + " numbers separated by '" + separator + "'";
    return {};
}

// Adds an option whose text is read by parse (which returns an error message or "").
template <typename Parse>
CLI::Option *addParsedOption(
    CLI::App &command, const std::string &name, const std::string &help, const std::string &typeName, Parse parse)
{
    // CLI11 calls the lambda later, during the parse, so it keeps its own copies of name and
    // parse. Whatever parse itself refers to must still exist then.
    return command
        .add_option_function<std::string>(
            name,
            [name, parse](const std::string &text) {
                // A ValidationError is a CLI::ParseError, so a refused text ends in run's handler
                // as a wrong command line and not as a failed import.
                if (const std::string problem = parse(text); !problem.empty())
                    throw CLI::ValidationError(name, problem);
            },
            help)
        ->type_name(typeName);
}

// Returns an empty text on success and a message otherwise; out changes only on success. The
// overflow handler stands first because handlers are tried in order, and the general one could
// otherwise take its errors and hide the allowed range.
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

// Reads "COLSxROWS", each a whole number from 1 to most, into columns and rows, or says what is
// wrong: the grid's --cells and the --tiles.
std::string parseSides(const std::string &text, int most, int &columns, int &rows)
{
    // An empty result covers both a text of the wrong shape and a side out of range, hence the one
    // message. columns and rows then keep their defaults.
    const std::optional<cmdline::Size> sides = cmdline::ParseSize(text, most);
    if (!sides)
        return "\"" + text + "\": each side must be a whole number from 1 to " + std::to_string(most);
    columns = sides->width;
    rows = sides->height;
    return {};
}

// The most tiles a side: every tile is a warp of its own, so their count bounds the time.
constexpr int MostTiles = 32;

// Only declares options and the rules between them; nothing is imported here. Checks that need two
// options' values wait for runImport, because the options may come in any order on the command
// line.
void addOptions(CLI::App &app, ImportOptions &options)
{
    dem::ImportRequest &request = options.request;
    // The -1 lifts the upper limit, so this positional argument takes every source given; with
    // none the parse fails.
    app.add_option("SOURCE", options.sources,
           "Elevation data: any raster GDAL reads (GeoTIFF, SRTM .hgt, ESRI ASCII grid, ENVI, 16-bit PNG or TIFF); "
           "several sources in one coordinate system are imported as one mosaic (GDAL's VRT)")
        ->required()
        ->expected(1, -1)
        ->check(cmdline::NonEmptyPath())
        ->type_name("SOURCE");
    cmdline::AddOutputOption(app, options.output,
        "The matrix file (.mtx) to write, or a map (.bmp) painted with the gradient to go on painting by hand",
        "OUT.mtx|OUT.bmp");
    cmdline::AddForceOption(app, options.force);

    // Makes the parser for one way of giving the area. The kind and the whole-number rule are
    // copied into it, while request is shared by reference, so the three options built from it
    // write to the same two fields and must exclude each other.
    const auto area = [&request](dem::AreaKind kind, bool whole) {
        return [&request, kind, whole](const std::string &text) {
            std::vector<double> values;
            if (std::string problem = numbersOf(text, ',', 4, values); !problem.empty())
                return problem;
            // The same four numbers mean different things: a window's last two are a size, the
            // other kinds' are the far edges. "100,200,50,80" is a good window of 50 x 80 pixels,
            // but as bounds it is refused, since 100 is not less than 50.
            if (whole) {
                for (double value : values)
                    if (value != std::floor(value) || value < 0)
                        return "\"" + text + "\" must be whole pixel numbers, none negative";
                if (values[2] < 1 || values[3] < 1)
                    return std::string("COLS and ROWS must be at least 1");
            } else if (!(values[0] < values[2]) || !(values[1] < values[3])) {
                // Equal edges are refused too, as they enclose nothing. An area across the 180th
                // meridian cannot be given as 170 to -170, because 170 is not less than -170; 170
                // to 190 passes this check.
                return std::string("WEST must be less than EAST and SOUTH less than NORTH");
            }
            // Kind and numbers are stored together and only after every check, so a refused text
            // never leaves one without the other.
            request.areaKind = kind;
            std::copy(values.begin(), values.end(), request.area.begin());
            return std::string();
        };
    };
    CLI::Option *window =
        addParsedOption(app, "--window", "The area in source pixels (of the mosaic): first column and row, size",
            "COL,ROW,COLS,ROWS", area(dem::AreaKind::Window, true));
    CLI::Option *bounds = addParsedOption(app, "--bounds", "The area in the source's coordinate system",
        "WEST,SOUTH,EAST,NORTH", area(dem::AreaKind::Bounds, false));
    CLI::Option *lonLat = addParsedOption(app, "--lonlat", "The area in WGS 84 degrees, transformed by GDAL/OGR",
        "WEST,SOUTH,EAST,NORTH", area(dem::AreaKind::LonLat, false));
    // Stores only the centre. The box needs --size as well, which may not have been read yet, so
    // runImport works it out after the parse.
    CLI::Option *around = addParsedOption(app, "--around", "The area by its centre in WGS 84 degrees (with --size)",
        "LON,LAT", [&options](const std::string &text) {
            std::vector<double> values;
            if (std::string problem = numbersOf(text, ',', 2, values); !problem.empty())
                return problem;
            // Longitudes may be counted either way round: -10 and 350 both pass.
            if (std::abs(values[0]) > 360.0 || std::abs(values[1]) > 90.0)
                return "\"" + text + "\": LON must be within -360..360 and LAT within -90..90";
            options.around = std::array{values[0], values[1]};
            return std::string();
        });
    CLI::Option *size = addParsedOption(app, "--size",
        "The size of the --around area in kilometres on the ground, square or east-west x north-south", "KM[xKM]",
        [&options](const std::string &text) {
            std::vector<double> values;
            // Tries one number first and, only if that fails, two; the assignment in the condition
            // replaces the first message with the second try's. "30x20" splits into two pieces,
            // fails the count of one and passes the count of two.
            std::string problem = numbersOf(text, 'x', 1, values);
            if (!problem.empty() && !(problem = numbersOf(text, 'x', 2, values)).empty())
                return "\"" + text + "\" is not KM or KMxKM";
            for (const double value : values)
                if (!(value > 0.0) || value > 40000.0)
                    return "\"" + text + "\": each size must be more than 0 and at most 40000 km";
            // With a single number front and back are the same element, so "30" gives a square of
            // 30 x 30 km.
            options.size = {values[0], values.back()};
            return std::string();
        });
    // Declared both ways, because needs works in one direction: neither a centre without a size
    // nor a size without a centre gets through, and runImport can use both once --around is set.
    around->needs(size);
    size->needs(around);
    // All four ways of giving the area are exclusive in pairs. CLI11 applies an exclusion to both
    // options, so each of the six pairs is declared once; --size needs no line of its own, since
    // it cannot come without --around.
    window->excludes(bounds)->excludes(lonLat)->excludes(around);
    bounds->excludes(lonLat)->excludes(around);
    lonLat->excludes(around);
    app.add_flag("--clip", request.clip, "Cut an area that reaches past the source to it, instead of refusing it");

    addParsedOption(app, "--cells",
        "The grid's size, each 1 to 71 (default 71x71): the header's extent; of each tile with --tiles", "COLSxROWS",
        [&request](
            const std::string &text) { return parseSides(text, core::MatrixSide, request.columns, request.rows); });
    CLI::Option *tiles = addParsedOption(app, "--tiles",
        "Cut the area into COLS x ROWS matrices OUT_C_R (C, R from 0 at the top-left), neighbours sharing their "
        "edge's cells and all one height range",
        "COLSxROWS", [&request](const std::string &text) {
            return parseSides(text, MostTiles, request.tileColumns, request.tileRows);
        });
    app.add_flag("--keep-aspect", request.keepAspect,
           "Keep the area's proportions, leaving the rest of the grid at the lowest height")
        ->excludes(tiles);
    addParsedOption(app, "--resample",
        "average, bilinear, cubic or nearest: GDAL's warper's, no-data-aware (default: bilinear when the area has "
        "fewer pixels than cells on both axes, else average)",
        "METHOD", [&request](const std::string &text) {
            // An unknown name leaves request.resampling as it was and ends the parse. When the
            // option is not given the field is not touched either, and the choice falls to the
            // import.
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
            // Each end goes from the real number back to text and through parseInteger, so it
            // meets the same 32-bit rule as every other height. A message from there quotes the
            // one bad end, not the whole MIN:MAX.
            std::int32_t low = 0;
            std::int32_t high = 0;
            for (auto [value, out] : {std::pair{values[0], &low}, std::pair{values[1], &high}})
                if (std::string problem = parseInteger(core::RealToText(value), *out); !problem.empty())
                    return problem;
            // Compared after the conversion to whole heights. Equal ends such as 100:100 are
            // refused, as they leave no range to map the values onto.
            if (!(low < high))
                return "\"" + text + "\": MIN must be less than MAX";
            request.fit = std::array<double, 2>{static_cast<double>(low), static_cast<double>(high)};
            return std::string();
        });
    // Makes a parser that writes into the optional it was given. The optional stays empty when the
    // option is not used, which keeps "not given" apart from a given 0 or 1.
    const auto real = [](std::optional<double> &out) {
        return [&out](const std::string &text) {
            double value = 0.0;
            try {
                value = core::TextToReal(text);
            } catch (const core::Error &) {
                return "\"" + text + "\" is not a number";
            }
            out = value;
            return std::isfinite(value) ? std::string() : "\"" + text + "\" is out of range";
        };
    };
    CLI::Option *scale = addParsedOption(app, "--scale",
        "Multiply every value by K (after that --offset); either of them leaves a band in feet unconverted", "K",
        real(request.scale));
    CLI::Option *offset = addParsedOption(app, "--offset", "Add B to every value", "B", real(request.offset));
    // --fit fixes where the lowest and highest values land, so it cannot be joined with a factor
    // or a shift. --scale and --offset may be used together.
    fit->excludes(scale)->excludes(offset);
    // The whole-number counterpart of real; the optional is filled only when the text is a valid
    // 32-bit number.
    const auto integer = [](std::optional<std::int32_t> &out) {
        return [&out](const std::string &text) {
            std::int32_t value = 0;
            std::string problem = parseInteger(text, value);
            if (problem.empty())
                out = value;
            return problem;
        };
    };
    CLI::Option *noDataHeight = addParsedOption(app, "--nodata-height",
        "The height of no-data cells (default: the area's lowest height)", "H", integer(request.noDataHeight));
    CLI::Option *noDataFill = addParsedOption(app, "--nodata-fill",
        "interpolate: fill no-data cells from the heights around them (GDAL's GDALFillNodata), or lowest (default)",
        "FILL", [&request](const std::string &text) {
            if (text != "interpolate" && text != "lowest")
                return "\"" + text + "\" is not interpolate or lowest";
            request.interpolateNoData = text == "interpolate";
            return std::string();
        });
    // Either cells without data get one stated height or they are filled from the FILL method;
    // both at once would contradict each other.
    noDataFill->excludes(noDataHeight);
    addParsedOption(app, "--width", "The header's Width (default: the area's ground size in metres, else 2000)", "W",
        integer(request.width));
    addParsedOption(app, "--length", "The header's Length (default: the area's ground size in metres, else 2000)", "L",
        integer(request.length));
    // Kept as text and handed to the painting unparsed. Like --min, it is read only when the
    // output is a map.
    options.maxOption = app.add_option("--max", options.texts.maximum,
                               "A map's maximum text, as convert and paint take it (default: the highest height)")
                            ->type_name("T");
    options.minOption = app.add_option("--min", options.texts.minimum,
                               "A map's minimum text, as convert and paint take it (default: the lowest height)")
                            ->type_name("T");
    cmdline::AddGradientOption(app, options.gradient);
    app.add_flag("--json", options.json, "Print the report as one JSON object (with --tiles, one array of them)");
    app.add_flag_callback(
        "--list-formats",
        [] {
            // One line a format, tab-separated: GDAL's driver, its name, its extensions.
            for (const dem::ElevationFormat &format : dem::ElevationFormats)
                std::cout << format.driver << '\t' << format.name << '\t' << format.extensions << '\n';
            // Leaves the parse from inside the callback, so runImport is never reached. Success
            // counts as a CLI::ParseError with exit code 0, which run turns into ExitOk.
            throw CLI::Success();
        },
        "List the elevation formats read (driver, name, extensions) and exit");
}

// Ignores case, so "out.BMP" is a map as well. The size must be more than 4, so a bare ".bmp" with
// no name before it is not one.
bool isMap(const std::string &output)
{
    return output.size() > 4 && QString::fromStdString(output.substr(output.size() - 4)).toLower() == ".bmp";
}

// A range of values for the report, to a hundredth (the warper's means have every digit).
std::string heightRange(double lowest, double highest)
{
    // For example, 123.4567 becomes 12345.67, rounds to 12346 and is shown as 123.46.
    return core::RealToText(std::round(lowest * 100) / 100) + ".." + core::RealToText(std::round(highest * 100) / 100);
}

// A pixel position for the report: a transformed corner's rounding noise (72.49999999999694)
// left out, to a millionth of a pixel.
std::string pixels(double value)
{
    // 72.49999999999694 becomes 72.5. A tiny negative such as -0.0000001 rounds to -0, and adding
    // 0.0 makes that a plain 0.
    return core::RealToText(std::round(value * 1e6) / 1e6 + 0.0); // + 0.0: no "-0"
}

// The sources as the report names them: "a.tif + b.tif".
std::string sourcesText(const std::vector<std::string> &sources)
{
    std::string text;
    for (const std::string &source : sources)
        text += (text.empty() ? "" : " + ") + source;
    return text;
}

// The highest cell's height as the matrix holds it.
std::int32_t highestCellHeight(const dem::ImportResult &result)
{
    // Its position means something only if some cell had data; printReport asks for it only behind
    // its anyData test.
    return result.matrix.cell(result.highestColumn, result.highestRow);
}

// Prints the report of one matrix written at output: a line, or with --json its object (added to
// tiles' array when there is one, to be printed as one).
void printReport(const ImportOptions &options, const std::string &output, const dem::ImportResult &result,
    const std::optional<MapReport> &map, QJsonArray *tiles)
{
    const core::HeightMatrix &matrix = result.matrix;
    const dem::PixelArea &area = result.area;
    const bool converted = result.metresPerUnit != 1.0;
    // The four amounts are in the order west, east, north, south, which the JSON keys and the
    // sides array below both rely on.
    const bool clipped = std::any_of(result.clipped.begin(), result.clipped.end(), [](double p) { return p > 0; });
    // Compared with the filled part and not the whole grid, since --keep-aspect can leave cells
    // outside it. With 71 x 40 filled, 2840 no-data cells mean no data at all, and 2839 mean one
    // cell with a value.
    const bool anyData = result.noDataCells < result.filledColumns * result.filledRows;
    if (options.json) {
        QJsonArray sources;
        for (const std::string &source : options.sources)
            sources.append(QString::fromStdString(source));
        // "source" holds only the first source and "sources" all of them. LastColumn and LastRow
        // are indices from 0, so one is added to each for the size.
        QJsonObject object{
            {"source", QString::fromStdString(options.sources.front())},
            {"sources", sources},
            {"driver", QString::fromStdString(result.driver)},
            {"type", QString::fromStdString(result.dataType)},
            {"unit", QString::fromStdString(result.unit)},
            {"metresPerUnit", result.metresPerUnit},
            {"sourceSize", QJsonArray{result.sourceColumns, result.sourceRows}},
            {"area",
                QJsonObject{
                    {"column", area.column}, {"row", area.row}, {"columns", area.columns}, {"rows", area.rows}}},
            {"clipped",
                QJsonObject{{"west", result.clipped[0]}, {"east", result.clipped[1]}, {"north", result.clipped[2]},
                    {"south", result.clipped[3]}}},
            {"cells", QJsonArray{matrix.LastColumn + 1, matrix.LastRow + 1}},
            {"filledCells", QJsonArray{result.filledColumns, result.filledRows}},
            {"resample", dem::ResamplingName(result.resampling)},
            {"valuesIn", QJsonArray{result.lowestValue, result.highestValue}},
            {"heightsOut", QJsonArray{result.lowestHeight, result.highestHeight}},
            {"noDataCells", result.noDataCells},
            {"noDataFill",
                result.interpolated ? QJsonObject{{"fill", "interpolate"}}
                                    : QJsonObject{{"fill", "height"}, {"height", result.noDataHeight}}},
            {"ground",
                result.georeferenced ? QJsonValue(QJsonArray{result.groundWidth, result.groundLength})
                                     : QJsonValue(QJsonValue::Null)},
            {"width", matrix.Width},
            {"length", matrix.Length},
            {"output", QString::fromStdString(output)},
        };
        // A null tiles pointer means a single matrix, whose object carries no "tile" key.
        if (tiles != nullptr)
            object.insert("tile", QJsonArray{result.tileColumn, result.tileRow});
        // Without data there is no highest cell and the key is left out; with data but no known
        // position the key is there and its "lonLat" is null.
        if (anyData)
            object.insert("highest",
                QJsonObject{{"height", highestCellHeight(result)},
                    {"cell", QJsonArray{result.highestColumn, result.highestRow}},
                    {"lonLat",
                        result.highestLonLat
                            ? QJsonValue(QJsonArray{(*result.highestLonLat)[0], (*result.highestLonLat)[1]})
                            : QJsonValue(QJsonValue::Null)}});
        if (map)
            object.insert("map",
                QJsonObject{{"max", QString::fromStdString(map->maximum)},
                    {"min", QString::fromStdString(map->minimum)},
                    {"largestDifference", static_cast<double>(map->largestDifference)},
                    {"movedCells", map->movedCells}});
        // A tile's object is only collected here; runImport prints the whole array after the last
        // tile, so the output stays one JSON value.
        if (tiles != nullptr)
            tiles->append(object);
        else
            std::cout << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << std::endl;
        return;
    }
    std::cout << sourcesText(options.sources) << " (" << result.driver << ", "
              << (options.sources.size() > 1 ? "mosaic " : "") << result.sourceColumns << " x " << result.sourceRows
              << " " << result.dataType << ") -> " << output << ": area " << pixels(area.column) << ","
              << pixels(area.row) << " " << pixels(area.columns) << " x " << pixels(area.rows) << " pixels";
    if (clipped) {
        static const char *const sides[] = {"west", "east", "north", "south"};
        std::cout << " (clipped";
        // Changes after the first entry, so the list joins cleanly: 3 pixels off the west and 2
        // off the north give " (clipped 3 off its west edge, 2 off its north edge)".
        const char *separator = " ";
        for (std::size_t i = 0; i < result.clipped.size(); ++i) {
            if (result.clipped[i] > 0) {
                std::cout << separator << pixels(result.clipped[i]) << " off its " << sides[i] << " edge";
                separator = ", ";
            }
        }
        std::cout << ")";
    }
    std::cout << ", " << dem::ResamplingName(result.resampling) << " to " << result.filledColumns << " x "
              << result.filledRows << " of " << matrix.LastColumn + 1 << " x " << matrix.LastRow + 1
              << " cells; values " << heightRange(result.lowestValue, result.highestValue);
    // Names the source's unit only when a conversion took place; the values just printed are in
    // that unit, the heights that follow are the result.
    if (converted)
        std::cout << " " << result.unit << " (" << core::RealToText(result.metresPerUnit) << " m each, made metres)";
    std::cout << ", heights " << heightRange(result.lowestHeight, result.highestHeight) << "; " << result.noDataCells
              << " no-data cell" << (result.noDataCells == 1 ? "" : "s");
    // Says what became of the cells without data, for example "3 no-data cells at 120" or "1
    // no-data cell interpolated"; with none, nothing is added.
    if (result.noDataCells > 0) {
        if (result.interpolated)
            std::cout << " interpolated";
        else
            std::cout << " at " << result.noDataHeight;
    }
    std::cout << "; ";
    if (anyData) {
        std::cout << "highest " << highestCellHeight(result) << " at cell (" << result.highestColumn << ", "
                  << result.highestRow << ")";
        // Six decimals of a degree are about 11 cm of latitude, which is fine enough to find the
        // cell.
        if (result.highestLonLat)
            std::cout << ", " << core::RealToText(std::round((*result.highestLonLat)[0] * 1e6) / 1e6) << ","
                      << core::RealToText(std::round((*result.highestLonLat)[1] * 1e6) / 1e6);
        std::cout << "; ";
    }
    // Rounded to whole metres for reading; the JSON report carries the unrounded numbers.
    if (result.georeferenced)
        std::cout << "ground " << std::lround(result.groundWidth) << " x " << std::lround(result.groundLength) << " m";
    else
        std::cout << "not georeferenced";
    std::cout << ", header " << matrix.Width << " x " << matrix.Length;
    // Written as options, so the same range and size can be given again when the painted map is
    // used.
    if (map)
        std::cout << "; painted for --max " << map->maximum << " --min " << map->minimum << " --width " << matrix.Width
                  << " --length " << matrix.Length << ", heights within " << map->largestDifference << " ("
                  << map->movedCells << " cell" << (map->movedCells == 1 ? "" : "s") << " moved)";
    std::cout << std::endl;
}

// The file of tile (column, row) of output: "OUT_C_R.mtx"; output itself when not tiled.
std::string tileOutput(const ImportOptions &options, int column, int row)
{
    // A single matrix keeps the name exactly as the user gave it, without "_0_0".
    if (options.request.tileColumns == 1 && options.request.tileRows == 1)
        return options.output;
    // Counts on an extension of four characters, which runImport has dealt with before it asks for
    // any name. "out/alps.mtx" has 12 characters, so dot is 8 and tile (2, 0) becomes
    // "out/alps_2_0.mtx".
    const std::size_t dot = options.output.size() - 4; // ".mtx" or ".bmp"
    return options.output.substr(0, dot) + "_" + std::to_string(column) + "_" + std::to_string(row) +
        options.output.substr(dot);
}

// The failure as data, for a program that words it in its own language (the viewer): a code,
// its arguments, and the English line as the stderr line says it. A failure that is no import
// refusal (a file that cannot be opened) has the code "file" and the system's reason.
void printJsonError(const std::string &source, const std::exception &error, const std::string &reason)
{
    QJsonArray arguments;
    QString code = QStringLiteral("file");
    // The pointer form of dynamic_cast gives null for another kind of exception instead of
    // throwing, and that null selects the "file" code with the reason as its only argument.
    if (const auto *refused = dynamic_cast<const dem::ImportError *>(&error)) {
        code = QString::fromStdString(refused->code());
        for (const std::string &argument : refused->arguments())
            arguments.append(QString::fromStdString(argument));
    } else {
        arguments.append(QString::fromStdString(reason));
    }
    const QJsonObject object{{"error",
        QJsonObject{{"code", code}, {"source", QString::fromStdString(source)}, {"arguments", arguments},
            {"message", QString::fromStdString(reason)}}}};
    std::cout << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << std::endl;
}

// Goes from cheap to costly: the option rules, the output names and the gradient are checked
// before the import starts. Wrong options are thrown as UsageError, while failures of files are
// reported here and returned as exit codes. If a later tile fails, the tiles already written are
// left in place.
int runImport(ImportOptions &options)
{
    const bool map = isMap(options.output);
    if (!map)
        cmdline::RequireExtension(options.output, ".mtx");
    dem::ImportRequest &request = options.request;
    const bool tiled = request.tileColumns > 1 || request.tileRows > 1;
    // Neighbouring tiles share the cells of their common edge, so a tile one cell wide would have
    // its left and right edge in the same cell. This has to wait until both --cells and --tiles
    // are read.
    if (tiled && (request.columns < 2 || request.rows < 2))
        throw cmdline::UsageError("--tiles", {core::Reason::TilesNeedCells, {}});
    // From here on --around is an ordinary longitude and latitude box. The size was given in
    // kilometres and goes on in metres, so 30 becomes 30000.
    if (options.around) {
        request.areaKind = dem::AreaKind::LonLat;
        const auto [lon, lat] = *options.around;
        const auto [width, length] = options.size;
        const std::array<double, 4> box = dem::LonLatAround(lon, lat, width * 1000.0, length * 1000.0);
        std::copy(box.begin(), box.end(), request.area.begin());
    }
    // The words are UTF-8 on every system (core::ProgramArguments): paths made from them as such.
    request.sources.clear();
    for (const std::string &source : options.sources)
        request.sources.push_back(core::PathFromText(source));
    // A matrix reads no gradient: only a map's output must not be the gradient in use.
    for (int row = 0; row < request.tileRows; ++row) {
        for (int column = 0; column < request.tileColumns; ++column) {
            for (const std::filesystem::path &source : request.sources) {
                // For a matrix the source stands in for the gradient, so the second pair below
                // only repeats the first and adds no condition.
                const std::filesystem::path gradientInUse = map ? cmdline::GradientPath(options.gradient) : source;
                // Checks every tile's file name against every source before anything is written.
                // Checked during the writing instead, a clash could turn up with some tiles
                // already on disk.
                if (cmdline::OutputIsInput(tileOutput(options, column, row),
                        {{source, "the source itself"}, {gradientInUse, "the gradient in use"}}))
                    return cmdline::ExitFailure;
            }
        }
    }
    std::optional<core::GradientTable> gradient;
    // Loaded only for a map and before the import, so a bad gradient is reported without waiting
    // for the warping. For a matrix the optional stays empty, and only the map branch below
    // dereferences it.
    if (map && !(gradient = cmdline::LoadCommandGradientOrSay(options.gradient)))
        return cmdline::ExitFailure;

    std::vector<dem::ImportResult> results;
    try {
        // An import without --tiles takes this path too, as one tile by one, so the loop below
        // serves both cases.
        results = dem::ImportTiles(request);
    } catch (const std::exception &error) {
        const auto *refused = dynamic_cast<const dem::ImportError *>(&error);
        // Names the most exact culprit known: the source the refusal carries, else the only
        // source, else all of them joined, as in "a.tif + b.tif".
        const std::string subject = refused && !refused->source().empty() ? core::PathText(refused->source())
            : options.sources.size() == 1                                 ? options.sources.front()
                                                                          : sourcesText(options.sources);
        // The source's name and GDAL's words come from a stranger's file: no control character
        // of theirs reaches the terminal.
        const std::string reason = core::DescribeError(error, core::Wording::AfterName);
        cmdline::PrintError(dem::TerminalText(subject), dem::TerminalText(reason));
        // Comes in addition to the line above, which is for people; a program reading the JSON
        // gets the subject and reason as they are.
        if (options.json)
            printJsonError(subject, error, reason);
        return cmdline::ExitFailure;
    }
    QJsonArray tileReports;
    for (const dem::ImportResult &result : results) {
        const std::string output = tileOutput(options, result.tileColumn, result.tileRow);
        std::optional<MapReport> report;
        std::vector<unsigned char> bytes;
        if (map) {
            // Every tile painted for the same range (the tiles share it), so their colours join.
            core::TextFields texts = options.texts;
            // Tests whether the option was given, not whether its text is empty. texts is a copy
            // made for each tile, so a default filled in here never looks like the user's choice
            // for the next one.
            if (options.maxOption->count() == 0)
                texts.maximum = std::to_string(result.highestHeight);
            if (options.minOption->count() == 0)
                texts.minimum = std::to_string(result.lowestHeight);
            // Taken from the finished matrix, so the map is painted for the same Width and Length
            // the report names, whether they came from options or from the ground size.
            texts.width = std::to_string(result.matrix.Width);
            texts.length = std::to_string(result.matrix.Length);
            // Covers the painting and the BMP encoding together; either failure is reported under
            // this tile's output name and ends the run.
            try {
                const core::PaintedMap painted =
                    core::PaintMatrix(result.matrix, texts, *gradient, core::PaintMode::Nearest);
                // The painting decides the form: palette indices with their palette when it is
                // indexed, otherwise a colour for each pixel.
                bytes = painted.indexed
                    ? core::EncodeIndexedBmp(painted.width, painted.height, painted.palette, painted.indices)
                    : core::EncodeTrueColourBmp(painted.width, painted.height, painted.colours);
                report = MapReport{texts.maximum, texts.minimum, painted.largestMove, painted.movedCells};
            } catch (const std::exception &error) {
                cmdline::PrintError(
                    output, "cannot paint the map: " + core::DescribeError(error, core::Wording::AfterName));
                return cmdline::ExitFailure;
            }
        } else {
            // Copied into the same kind of buffer the map branch fills, so one WriteOutput call
            // serves both.
            const auto encoded = core::EncodeMatrix(result.matrix);
            bytes.assign(encoded.begin(), encoded.end());
        }
        // Any result other than ExitOk ends the loop and becomes the program's exit code.
        if (const int code = cmdline::WriteOutput(
                output, bytes, map ? cmdline::OutputKind::Map : cmdline::OutputKind::Matrix, options.force);
            code != cmdline::ExitOk)
            return code;
        // Reported only after the file is written, so a line on the output stands for a finished
        // file. With --tiles but no --json, each tile prints its own line and tileReports stays
        // empty.
        printReport(options, output, result, report, tiled ? &tileReports : nullptr);
    }
    // Reached only when every tile was written; after a failure no array is printed.
    if (tiled && options.json)
        std::cout << QJsonDocument(tileReports).toJson(QJsonDocument::Compact).toStdString() << std::endl;
    return cmdline::ExitOk;
}

// The program: options, import, and the exit code; any other failure goes on to main's report.
int run(int argc, char **argv)
{
    // The words in UTF-8 on every system; Qt takes main's own, which it reads in its own way.
    core::ProgramArguments arguments(argc, argv);
#ifdef SIGXFSZ // POSIX only: Windows has no file-size limit signal
    // By default this signal ends the process when a file grows past the limit. Ignored, it lets
    // the write fail with an error that can be reported like any other.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Done before any import, because the longitude and latitude options need coordinate
    // transformations, and those need PROJ's data.
    dem::UseProjDataBesideProgram();
    // A plain application: the program folder's gradient and Qt's file names, no display.
    QCoreApplication application(argc, argv);
    CLI::App app{"Makes a height matrix (.mtx) or a map to paint on (.bmp) from elevation data GDAL reads. "
                 "Run as: hillwright-cli import SOURCE... -o OUT [options]",
        "hillwright-cli import"};
    platform::UsePlainHelp(app);
    app.set_version_flag("--version", std::string("hillwright-import ") + core::Version);
    // The callbacks in app will refer to this object, so it has to stay in this scope until the
    // parse and the import are over.
    ImportOptions options;
    addOptions(app, options);
    app.footer("Exit codes:\n  0  imported\n  1  a file failed: the source, the gradient or the output; the message "
               "on stderr says why\n  2  the command line is wrong");
    int exitCode = cmdline::ExitOk;
    try {
        std::vector<std::string> words = arguments.from(1);
        // "a.tif -o out.mtx" is handed over as "out.mtx", "-o", "a.tif"; CLI11 takes words from
        // the back, and so meets them in the order typed.
        std::reverse(words.begin(), words.end()); // CLI11 takes the words last first
        app.parse(words);
        // Inside the try, so that a UsageError found after the parse is reported as a wrong
        // command line, like those found during it.
        exitCode = runImport(options);
    } catch (const CLI::ParseError &error) {
        // Help, the version and --list-formats arrive here too: exit prints what is due and gives
        // 0 for them. CLI11 has many codes for real errors, and all of them become the one
        // documented usage code.
        const int code = app.exit(error);
        return code == 0 ? cmdline::ExitOk : cmdline::ExitUsage;
    } catch (const cmdline::UsageError &error) {
        return cmdline::ReportUsageError(app, error);
    }
    return exitCode;
}

} // namespace

// The last net under run, which settles wrong command lines and refused imports itself. What still
// arrives, such as running out of memory, becomes one line on stderr and the exit code for failure
// instead of an abrupt end.
int main(int argc, char **argv)
{
    // Help, reports and errors reach a console as its characters, whatever its code page.
    core::SendStandardStreamsThroughProgramText();
    // A failure of the import, or of setting the options up (out of memory): a message and exit 1.
    try {
        return run(argc, argv);
    } catch (const std::exception &error) {
        std::cerr << cmdline::ProgramName << ": " << core::DescribeError(error) << '\n';
        return cmdline::ExitFailure;
    }
}
