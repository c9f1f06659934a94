// The import's cells as GDAL's warper makes them: every resampling mode against the gdalwarp
// program at no-data borders, one ground in every raster geometry, several sources as one.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <gdal.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "core/HeightMatrix.h"
#include "core/NumberConversions.h"
#include "examples/dem/SampleRasters.h"
#include "tests/support/ImportRasters.h"
#include "tests/support/RunImport.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::RunImport;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WriteUtmPart;

// One number serves as the rasters' no-data value and, through --nodata-height, as the height
// given to no-data cells. Imported cells and gdalwarp's output can then be compared for no-data by
// the same value. No ground height made here comes near it.
constexpr double NoData = -9999.0;

// Works only for a run that reports a single object. Output that is an array, or no JSON at all,
// gives an empty object whose lookups yield 0 or empty text, so a failed run shows up as a wrong
// value. The tiles test gets an array and parses that itself.
QJsonObject jsonOf(const testsupport::ProgramResult &result)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
}

std::string text(double value)
{
    return core::RealToText(value);
}

// Hills and valleys of a few hundred metres over pixels (x, y), no-data outside a wobbly island
// and in a lake: what a model of a small country cut to its border looks like.
double island(int x, int y)
{
    // For the 100 x 90 raster u and v run from 0 to 1. The border is an ellipse about pixel (50,
    // 45) with half axes of 45 and 37.8 pixels, and the sine factor of 0.88 to 1.12 makes it
    // wobble. NaN stands for no-data, there and within 6 pixels of (62, 40).
    const double u = x / 100.0;
    const double v = y / 90.0;
    const double radius = std::hypot((u - 0.5) / 0.45, (v - 0.5) / 0.42) * (1.0 + 0.12 * std::sin(7.0 * u + 5.0 * v));
    if (radius > 1.0 || std::hypot(x - 62.0, y - 40.0) < 6.0)
        return std::nan("");
    return 180.0 + 260.0 * std::sin(9.0 * u) * std::cos(7.0 * v) + 140.0 * std::sin(23.0 * u + 3.0 * v) * v +
        40.0 * std::cos(41.0 * v);
}

// The first band of the raster at path, rows from the top.
std::vector<double> readRaster(const std::filesystem::path &path, int &columns, int &rows)
{
    // An empty result means the raster could not be opened or read. When opening fails, columns
    // and rows keep the caller's values, so a caller must check the size of the result first. The
    // dataset is closed before the outcome of the read is looked at, so a failed read does not
    // leak it.
    GDALDatasetH dataset = GDALOpen(path.c_str(), GA_ReadOnly);
    if (dataset == nullptr)
        return {};
    columns = GDALGetRasterXSize(dataset);
    rows = GDALGetRasterYSize(dataset);
    std::vector<double> values(static_cast<std::size_t>(columns) * rows);
    const CPLErr read = GDALRasterIO(
        GDALGetRasterBand(dataset, 1), GF_Read, 0, 0, columns, rows, values.data(), columns, rows, GDT_Float64, 0, 0);
    GDALClose(dataset);
    return read == CE_None ? values : std::vector<double>{};
}

// Each area is imported once without --resample, to learn which mode is the default, and then once
// per mode. Each of those matrices is compared cell by cell with a gdalwarp raster of the same
// extent and 71 x 71 size.
TEST(Warp, EveryModeIsWithinAMetreOfGdalwarpAtNoDataBordersAndTheDefaultFitsTheArea)
{
    const QString gdalwarp = QStandardPaths::findExecutable("gdalwarp");
    if (gdalwarp.isEmpty())
        GTEST_SKIP() << "gdalwarp is not on PATH: the import is not compared with it";
    TempFolder folder;
    sample::RasterLayout layout = testsupport::UtmLayout(100, 90);
    layout.noData = NoData;
    sample::WriteRaster(folder / "island.tif", layout, island);

    // The option and the box must describe the same ground, or the comparison is shifted. Pixels
    // are 30 m from the corner 497000, 5000000, so window 52,32,24,17 starts at 497000 + 52 * 30 =
    // 498560 and 5000000 - 32 * 30 = 4999040, and ends at 499280 and 4998530. The box is given as
    // west, south, east, north.
    struct Area {
        const char *name;
        std::vector<std::string> option; // of the import
        std::array<double, 4> box;       // gdalwarp's -te
        const char *defaultMode;
    };
    // Fewer pixels than cells (24 x 17 to 71 x 71) around the lake, and more (the whole island).
    const std::vector<Area> areas = {
        {"small", {"--window", "52,32,24,17"}, {498560, 4998530, 499280, 4999040}, "bilinear"},
        {"whole", {}, {497000, 4997300, 500000, 5000000}, "average"},
    };
    // Kept outside the loop over the areas, so the figure printed for a mode is its largest
    // difference over both of them.
    std::map<std::string, double> largest;
    for (const Area &area : areas) {
        std::vector<std::string> common{(folder / "island.tif").string(), "-o", (folder / "out.mtx").string(),
            "--force", "--nodata-height", "-9999", "--json"};
        common.insert(common.end(), area.option.begin(), area.option.end());
        const auto byDefault = RunImport(common);
        ASSERT_EQ(byDefault.exitCode, 0) << byDefault.err;
        EXPECT_EQ(jsonOf(byDefault)["resample"].toString(), area.defaultMode) << area.name;
        // Read before the loop below, where every run writes over the same out.mtx (hence
        // --force).
        const core::HeightMatrix defaultMatrix = core::ReadMatrixFile(folder / "out.mtx");
        for (const std::string mode : {"average", "bilinear", "cubic", "nearest"}) {
            SCOPED_TRACE(std::string(area.name) + " " + mode);
            std::vector<std::string> args = common;
            args.insert(args.end(), {"--resample", mode});
            const auto imported = RunImport(args);
            ASSERT_EQ(imported.exitCode, 0) << imported.err;
            const core::HeightMatrix matrix = core::ReadMatrixFile(folder / "out.mtx");
            // Naming the default mode must give exactly the matrix that leaving it out gave, not
            // merely one within the tolerance.
            if (mode == area.defaultMode) {
                EXPECT_EQ(matrix, defaultMatrix);
            }

            // A name of its own for each area and mode, because gdalwarp warps into an output file
            // that already exists instead of starting afresh. Its word for nearest is "near", and
            // Float64 keeps the expected heights unrounded.
            const std::filesystem::path warped = folder / (std::string(area.name) + "-" + mode + ".tif");
            const auto warp = RunProgram(gdalwarp.toStdString(),
                {"-q", "-ts", "71", "71", "-te", text(area.box[0]), text(area.box[1]), text(area.box[2]),
                    text(area.box[3]), "-r", mode == "nearest" ? "near" : mode, "-srcnodata", "-9999", "-dstnodata",
                    "-9999", "-ot", "Float64", (folder / "island.tif").string(), warped.string()});
            ASSERT_EQ(warp.exitCode, 0) << warp.err;
            int columns = 0;
            int rows = 0;
            const std::vector<double> expected = readRaster(warped, columns, rows);
            ASSERT_EQ(expected.size(), 71u * 71u);
            double &difference = largest[mode];
            int noData = 0;
            for (int y = 0; y < 71; ++y) {
                for (int x = 0; x < 71; ++x) {
                    // The no-data cells must agree both ways: where gdalwarp has none the import
                    // must have none, and where gdalwarp has a height the import must have one
                    // too. Without the second check an import that lost too much at the border
                    // would be measured against -9999 and fail with a misleading difference.
                    const double cell = expected[static_cast<std::size_t>(y) * 71 + x];
                    if (cell == NoData) {
                        ++noData;
                        ASSERT_EQ(matrix.cell(x, y), NoData) << x << "," << y;
                        continue;
                    }
                    ASSERT_NE(matrix.cell(x, y), NoData) << x << "," << y << ": gdalwarp has " << cell;
                    difference = std::max(difference, std::abs(matrix.cell(x, y) - cell));
                    // The matrix holds whole metres while gdalwarp's cells are fractions, so
                    // rounding alone can take up half of this metre.
                    ASSERT_LE(std::abs(matrix.cell(x, y) - cell), 1.0) << x << "," << y;
                }
            }
            EXPECT_GT(noData, 0); // the border is in the area
        }
    }
    for (const auto &[mode, difference] : largest)
        std::cout << "largest difference from gdalwarp, " << mode << ": " << difference << " m\n";
}

// The ground of one test area: heights of UTM zone 33N metres (easting, northing), a slope and a
// hill, smooth enough that every geometry's pixels sample it alike.
double groundHeight(double easting, double northing)
{
    // The hill's top is 300 + 250 = 550 m. At 1200 m east of it the slope adds 60 m and the hill
    // has fallen to 250 / e, about 92 m, which makes some 452 m. The slope is what makes the north
    // and east edges higher than the south and west ones, as the last checks of the test need.
    const double dx = easting - 500000.0;
    const double dy = northing - 4985000.0;
    return 300.0 + 0.05 * dx + 0.08 * dy + 250.0 * std::exp(-(dx * dx + dy * dy) / (1200.0 * 1200.0));
}

// The same ground is sampled into rasters with different pixel axes and coordinate systems, and
// each is imported over the same box of longitudes and latitudes. The north-up matrix is the
// reference for the others.
TEST(Warp, OneGroundGivesOneMatrixInEveryRasterGeometry)
{
    TempFolder folder;
    const testsupport::EpsgTransform toUtm(4326, 32633);
    const auto groundOfLonLat = [&toUtm](double lon, double lat) {
        // The transform writes its results over its inputs: after the call lon holds an easting
        // and lat a northing. Both are the lambda's own copies, so the caller's values stay as
        // they were.
        toUtm(1, &lon, &lat);
        return groundHeight(lon, lat);
    };
    double centreX = 15.0;
    double centreY = 45.015;
    toUtm(1, &centreX, &centreY);

    // Rasters of 160 x 160 pixels of 30 m around the area's centre, each laid out its own way:
    // the pixel axes as the geotransform's columns (a, b) and rows (c, d) steps.
    struct Geometry {
        const char *name;
        std::array<double, 4> steps; // easting per column, per row; northing per column, per row
    };
    const double turn = 20.0 * std::numbers::pi / 180.0;
    const double s = 30.0;
    // The turned raster's column step is (28.2, 10.3) m and its row step (10.3, -28.2) m: still 30
    // m long and at right angles, but 20 degrees counter-clockwise from north-up. Every raster
    // reaches 2400 m from the centre along its axes, and the box's corners lie about 2100 m out
    // along the turned ones, so the box stays inside.
    const std::vector<Geometry> geometries = {
        {"north-up", {s, 0, 0, -s}},
        {"south-up", {s, 0, 0, s}},
        {"flipped columns", {-s, 0, 0, -s}},
        {"rotated", {s * std::cos(turn), s * std::sin(turn), s * std::sin(turn), -s * std::cos(turn)}},
    };
    const std::string box = "14.98,45.0,15.02,45.03";
    const auto import = [&](const std::filesystem::path &source) {
        // The area is given by --lonlat because a pixel window would mean different ground in each
        // geometry. The mode is fixed too, so that a default chosen from the pixel count cannot
        // differ between the rasters.
        const auto result = RunImport({source.string(), "-o", (folder / "out.mtx").string(), "--force", "--lonlat", box,
            "--resample", "bilinear"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return core::ReadMatrixFile(folder / "out.mtx");
    };
    std::vector<std::pair<std::string, core::HeightMatrix>> matrices;
    for (const Geometry &geometry : geometries) {
        // Named copies, not a structured binding: the lambda below captures them.
        const double a = geometry.steps[0];
        const double b = geometry.steps[1];
        const double c = geometry.steps[2];
        const double d = geometry.steps[3];
        sample::RasterLayout layout;
        layout.columns = 160;
        layout.rows = 160;
        layout.epsg = 32633;
        // Pixel (80, 80)'s corner at the centre.
        layout.geoTransform = std::array{centreX - 80 * (a + b), a, b, centreY - 80 * (c + d), c, d};
        // Heights are taken at pixel centres, hence the 0.5. North-up, pixel (80, 80) is sampled
        // 15 m east and 15 m south of the centre. Sampling at corners would move the ground by
        // half a pixel, in a different direction for each geometry.
        sample::WriteRaster(folder / "ground.tif", layout, [&](int x, int y) {
            return groundHeight(
                centreX + (x + 0.5 - 80) * a + (y + 0.5 - 80) * b, centreY + (x + 0.5 - 80) * c + (y + 0.5 - 80) * d);
        });
        matrices.emplace_back(geometry.name, import(folder / "ground.tif"));
    }
    // Geographic: pixels of 0.0004 x 0.00027 degrees (31 x 30 m) over 14.95..15.05 east,
    // 44.98..45.05 north.
    sample::RasterLayout geographic;
    geographic.columns = 250;
    geographic.rows = 260;
    geographic.epsg = 4326;
    geographic.geoTransform = std::array{14.95, 0.0004, 0.0, 45.05, 0.0, -0.00027};
    sample::WriteRaster(folder / "geographic.tif", geographic,
        [&](int x, int y) { return groundOfLonLat(14.95 + (x + 0.5) * 0.0004, 45.05 - (y + 0.5) * 0.00027); });
    matrices.emplace_back("geographic", import(folder / "geographic.tif"));

    // Taken only after the last emplace_back, since a growing vector moves its elements and would
    // leave the reference dangling.
    const core::HeightMatrix &northUp = matrices.front().second;
    for (const auto &[name, matrix] : matrices) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(matrix.Width, northUp.Width, northUp.Width * 0.002);
        EXPECT_NEAR(matrix.Length, northUp.Length, northUp.Length * 0.002);
        int largest = 0;
        for (int y = 0; y < 71; ++y)
            for (int x = 0; x < 71; ++x)
                largest = std::max(largest, std::abs(matrix.cell(x, y) - northUp.cell(x, y)));
        // Cells are whole metres, so two almost equal heights on either side of a rounding step
        // already differ by 1.
        EXPECT_LE(largest, 1);

        // North up and east to the right, whatever the raster's layout: the ground rises that way.
        EXPECT_GT(matrix.cell(35, 0), matrix.cell(35, 70));
        EXPECT_GT(matrix.cell(70, 35), matrix.cell(0, 35));
    }
}

// The same function fills the whole raster and its four parts, so a difference between the two
// matrices can only come from putting the parts together. Cells next to a seam are the sensitive
// ones, as their resampling needs pixels of more than one tile.
TEST(Warp, TilesOfOneModelImportedTogetherEqualTheWholeModel)
{
    TempFolder folder;
    WriteUtmPart(folder / "whole.tif", island, 0, 0, 100, 90, NoData);
    // Four tiles split off-centre, given in no particular order.
    WriteUtmPart(folder / "se.tif", island, 43, 37, 100, 90, NoData);
    // The numbers are the first column and row and the column and row after the last. The tiles
    // meet at column 43 and row 37 with no gap and no shared pixel.
    WriteUtmPart(folder / "nw.tif", island, 0, 0, 43, 37, NoData);
    WriteUtmPart(folder / "sw.tif", island, 0, 37, 43, 90, NoData);
    WriteUtmPart(folder / "ne.tif", island, 43, 0, 100, 37, NoData);
    const std::vector<std::string> tiles{(folder / "se.tif").string(), (folder / "nw.tif").string(),
        (folder / "sw.tif").string(), (folder / "ne.tif").string()};
    // Window 30,25,24,17 covers columns 30 to 53 and rows 25 to 41, so both seams cross it. The
    // modes matter as well: cubic reaches further across a seam than the small window's default
    // does.
    for (const std::vector<std::string> &options : std::vector<std::vector<std::string>>{{}, {"--resample", "cubic"},
             {"--window", "30,25,24,17"}, {"--window", "30,25,24,17", "--resample", "cubic"}}) {
        std::vector<std::string> common{"-o", "", "--force", "--nodata-height", "-9999", "--json"};
        common.insert(common.end(), options.begin(), options.end());
        std::vector<std::string> one{(folder / "whole.tif").string()};
        one.insert(one.end(), common.begin(), common.end());
        // The output name is set by its position: index 2 after one source and -o, index 5 after
        // four sources and -o. Anything put before -o in common moves both.
        one[2] = (folder / "whole.mtx").string();
        std::vector<std::string> four = tiles;
        four.insert(four.end(), common.begin(), common.end());
        four[5] = (folder / "tiles.mtx").string();
        const auto wholeRun = RunImport(one);
        ASSERT_EQ(wholeRun.exitCode, 0) << wholeRun.err;
        const auto tilesRun = RunImport(four);
        ASSERT_EQ(tilesRun.exitCode, 0) << tilesRun.err;
        EXPECT_EQ(jsonOf(tilesRun)["sourceSize"].toArray(), (QJsonArray{100, 90}));
        const core::HeightMatrix whole = core::ReadMatrixFile(folder / "whole.mtx");
        const core::HeightMatrix mosaic = core::ReadMatrixFile(folder / "tiles.mtx");
        EXPECT_EQ(mosaic.Width, whole.Width);
        EXPECT_EQ(mosaic.Length, whole.Length);
        for (int y = 0; y < 71; ++y)
            for (int x = 0; x < 71; ++x)
                ASSERT_LE(std::abs(mosaic.cell(x, y) - whole.cell(x, y)), 1) << x << "," << y;
    }

    // A tile in another zone is refused, both systems named.
    WriteUtmPart(folder / "zone32.tif", island, 43, 0, 100, 37, NoData, 32632);
    // The second tile has the right pixel extent and differs only in its zone. The refusal must
    // also leave no output file behind.
    const auto mixed = RunImport(
        {(folder / "nw.tif").string(), (folder / "zone32.tif").string(), "-o", (folder / "mixed.mtx").string()});
    EXPECT_EQ(mixed.exitCode, 1);
    EXPECT_NE(mixed.err.find("different coordinate systems"), std::string::npos) << mixed.err;
    EXPECT_NE(mixed.err.find("EPSG:32633"), std::string::npos) << mixed.err;
    EXPECT_NE(mixed.err.find("zone32.tif in WGS 84 / UTM zone 32N (EPSG:32632)"), std::string::npos) << mixed.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "mixed.mtx"));
}

// Writes a 20 x 20 Int16 UTM raster of raw values (-32768 no-data) with the band's unit, scale
// and offset as GDAL keeps them.
void writeBand(const std::filesystem::path &path, const std::string &unit, double scale, double offset,
    const std::function<double(int, int)> &raw)
{
    sample::RasterLayout layout = testsupport::UtmLayout(20, 20);
    layout.type = GDT_Int16;
    layout.noData = -32768;
    sample::WriteRaster(path, layout, raw);
    // Unit, scale and offset are only metadata beside the stored values, which stay raw, so they
    // are set in a second pass over the finished file. Closing the dataset writes them out, and
    // the import must not run before that.
    GDALDatasetH dataset = GDALOpen(path.c_str(), GA_Update);
    ASSERT_NE(dataset, nullptr);
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    GDALSetRasterUnitType(band, unit.c_str());
    GDALSetRasterScale(band, scale);
    GDALSetRasterOffset(band, offset);
    GDALClose(dataset);
}

TEST(Warp, UnitsScaleAndNoDataMakeTheHeights)
{
    TempFolder folder;
    // 1000 raw everywhere, the top-left 5 x 5 pixels no-data.
    const auto raw = [](int x, int y) { return x < 5 && y < 5 ? std::nan("") : 1000.0; };
    // The height is what the import should give before rounding, and the check rounds it: 304.8
    // becomes 305. It has no meaning when the expected exit code is not 0.
    struct Case {
        const char *name;
        std::string unit;
        double scale;
        double offset;
        std::vector<std::string> options;
        int exitCode;
        double height = 0;     // cell (10, 10)
        std::string says = {}; // in the report or on stderr
        int noDataCells = 0;   // of 20 x 20 cells
    };
    // A height is (raw * scale + offset) times the unit's metres: 1000 * 0.1 + 100 = 200, and 1000
    // * 0.5 * 0.3048 = 152.4. An explicit --scale 1 takes the place of the foot's 0.3048. A NaN or
    // infinite height counts as no-data, so those two bands have no valid cell: the first fails,
    // and the second passes because a fill height is given, with all 20 * 20 = 400 cells filled.
    const std::vector<Case> cases = {
        {"metres", "m", 1, 0, {}, 0, 1000, "", 25},
        {"feet", "ft", 1, 0, {}, 0, 304.8, "ft (0.3048 m each, made metres)", 25},
        {"US survey feet", "US survey foot", 1, 0, {}, 0, 1000 * 1200.0 / 3937, "made metres", 25},
        {"feet, --scale wins", "ft", 1, 0, {"--scale", "1"}, 0, 1000, "", 25},
        // No-data is the raw -32768, not the scaled value; the scale and offset come before the range.
        {"scale and offset", "m", 0.1, 100, {}, 0, 200, "", 25},
        {"feet of a scaled band", "ft", 0.5, 0, {}, 0, 152.4, "made metres", 25},
        {"a NaN offset", "m", 1, std::nan(""), {}, 1, 0, "every cell of the area is no-data"},
        {"an infinite scale", "m", HUGE_VAL, 0, {"--nodata-height", "5"}, 0, 5, "", 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBand(folder / "band.tif", c.unit, c.scale, c.offset, raw);
        // With 20 x 20 cells over 20 x 20 pixels each cell is one pixel. The corner then gives
        // exactly 5 * 5 = 25 no-data cells, and cell (10, 10) lies well away from it.
        std::vector<std::string> args{
            (folder / "band.tif").string(), "-o", (folder / "band.mtx").string(), "--force", "--cells", "20x20"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto result = RunImport(args);
        ASSERT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE((result.out + result.err).find(c.says), std::string::npos) << result.out << result.err;
        // A refused import has no report to check, and band.mtx may still hold the matrix of an
        // earlier case.
        if (c.exitCode != 0)
            continue;
        EXPECT_NE(result.out.find(std::to_string(c.noDataCells) + " no-data cell"), std::string::npos) << result.out;
        EXPECT_EQ(core::ReadMatrixFile(folder / "band.mtx").cell(10, 10), std::lround(c.height));
    }
}

TEST(Warp, NoDataIsFilledAtAHeightOrFromAroundAndTheReportNamesTheFill)
{
    TempFolder folder;
    // A plane rising east with a no-data hole in its middle.
    sample::RasterLayout layout = testsupport::UtmLayout(71, 71);
    layout.noData = NoData;
    sample::WriteRaster(folder / "hole.tif", layout,
        [](int x, int y) { return std::hypot(x - 35, y - 35) < 8 ? std::nan("") : 100.0 + 3.0 * x; });
    // Returns what the report says about the fill together with the matrix, so that each check can
    // hold one against the other. It uses EXPECT because a fatal assertion cannot stand in a
    // lambda that returns a value.
    const auto filled = [&](std::vector<std::string> options) {
        options.insert(options.begin(),
            {(folder / "hole.tif").string(), "-o", (folder / "hole.mtx").string(), "--force", "--json"});
        const auto result = RunImport(options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return std::pair{jsonOf(result)["noDataFill"].toObject(), core::ReadMatrixFile(folder / "hole.mtx")};
    };
    // With no option the hole gets the lowest valid height, which is 100 + 3 * 0 = 100 at column
    // 0. The plane itself would have 205 at column 35, so this fill cannot be mistaken for
    // interpolation, which is expected near 190, 205 and 220 at columns 30, 35 and 40.
    const auto [lowest, lowestMatrix] = filled({});
    EXPECT_EQ(lowest["fill"].toString(), "height");
    EXPECT_EQ(lowest["height"].toInt(), 100);
    EXPECT_EQ(lowestMatrix.cell(35, 35), 100);
    const auto [given, givenMatrix] = filled({"--nodata-height", "7"});
    EXPECT_EQ(given["height"].toInt(), 7);
    EXPECT_EQ(givenMatrix.cell(35, 35), 7);
    const auto [around, aroundMatrix] = filled({"--nodata-fill", "interpolate"});
    EXPECT_EQ(around["fill"].toString(), "interpolate");
    for (const int x : {30, 35, 40}) // the plane's own height, as near as inverse distances come
        EXPECT_NEAR(aroundMatrix.cell(x, 35), 100 + 3 * x, 10) << x;

    const auto both = RunImport({(folder / "hole.tif").string(), "-o", (folder / "x.mtx").string(), "--nodata-fill",
        "interpolate", "--nodata-height", "3"});
    // Options that contradict each other end with 2, as does --around without --size below. An
    // area or source that is refused ends with 1.
    EXPECT_EQ(both.exitCode, 2);
}

TEST(Warp, TheAreaIsClippedOrRefusedWithAHintAndTheReportNamesTheHighestPoint)
{
    TempFolder folder;
    sample::RasterLayout layout;
    layout.columns = 40;
    layout.rows = 40;
    layout.epsg = 4326;
    layout.geoTransform = std::array{7.0, 0.01, 0.0, 46.4, 0.0, -0.01};
    // A peak at pixel (30, 10): 7.305 E, 46.295 N.
    sample::WriteRaster(
        folder / "peak.tif", layout, [](int x, int y) { return 1000.0 - 10.0 * std::hypot(x - 30, y - 10); });
    const std::string source = (folder / "peak.tif").string();
    const std::string out = (folder / "out.mtx").string();

    // One cell per pixel, so the highest cell has the peak's own pixel numbers and its position is
    // that pixel's centre: 7.0 + 30.5 * 0.01 = 7.305 and 46.4 - 10.5 * 0.01 = 46.295.
    const auto whole = RunImport({source, "-o", out, "--cells", "40x40", "--json"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    const QJsonObject highest = jsonOf(whole)["highest"].toObject();
    EXPECT_EQ(highest["height"].toInt(), 1000);
    EXPECT_EQ(highest["cell"].toArray(), (QJsonArray{30, 10}));
    EXPECT_NEAR(highest["lonLat"].toArray()[0].toDouble(), 7.305, 1e-6);
    EXPECT_NEAR(highest["lonLat"].toArray()[1].toDouble(), 46.295, 1e-6);

    // Columns and rows 30 to 49 of a raster that ends at 39: ten too many on each side, so
    // clipping leaves 10 x 10.
    const auto past = RunImport({source, "-o", out, "--force", "--window", "30,30,20,20"});
    EXPECT_EQ(past.exitCode, 1);
    EXPECT_NE(past.err.find("give --clip"), std::string::npos) << past.err;
    const auto clipped = RunImport({source, "-o", out, "--force", "--window", "30,30,20,20", "--clip"});
    ASSERT_EQ(clipped.exitCode, 0) << clipped.err;
    EXPECT_NE(clipped.out.find("area 30,30 10 x 10 pixels (clipped 10 off its east edge, 10 off its south edge)"),
        std::string::npos)
        << clipped.out;
    // West 7.3 is column 30 and east 7.5 column 50, ten past the edge. North 46.1 is row 30 and
    // south 46.0 row 40, which is just the raster's end, so only the east edge is reported as
    // clipped.
    const auto clippedBox = RunImport({source, "-o", out, "--force", "--lonlat", "7.3,46.0,7.5,46.1", "--clip"});
    ASSERT_EQ(clippedBox.exitCode, 0) << clippedBox.err;
    EXPECT_NE(clippedBox.out.find("area 30,30 10 x 10 pixels (clipped 10 off its east edge)"), std::string::npos)
        << clippedBox.out;

    // The order is west, south, east, north. As typed, the box lies at 46 degrees east, far off
    // the raster. With each pair exchanged it is 7.1 to 7.3 east and 46.1 to 46.3 north, inside
    // it, and that earns the hint.
    const auto swapped = RunImport({source, "-o", out, "--force", "--lonlat", "46.1,7.1,46.3,7.3"});
    EXPECT_EQ(swapped.exitCode, 1);
    EXPECT_NE(swapped.err.find("with longitude and latitude swapped"), std::string::npos) << swapped.err;

    // Latitudes past the pole: refused, the source named.
    layout.geoTransform = std::array{7.0, 0.01, 0.0, 90.2, 0.0, -0.01};
    // The raster's south edge is 90.2 - 40 * 0.01 = 89.8. It is imported together with the good
    // source to show that the message picks out the one at fault.
    sample::WriteRaster(folder / "pole.tif", layout, [](int, int) { return 1.0; });
    const auto pole = RunImport({(folder / "pole.tif").string(), source, "-o", out, "--force"});
    EXPECT_EQ(pole.exitCode, 1);
    EXPECT_NE(pole.err.find("pole.tif: its latitudes 89.8..90.2 reach beyond -90..90 degrees"), std::string::npos)
        << pole.err;
}

TEST(Warp, TilesShareTheirEdgesCellsAndOneHeightRange)
{
    TempFolder folder;
    sample::WriteSampleValley(folder / "valley.tif");
    const std::string source = (folder / "valley.tif").string();
    for (const std::vector<std::string> &options :
        std::vector<std::vector<std::string>>{{}, {"--resample", "cubic", "--cells", "40x30"}}) {
        std::vector<std::string> args{
            source, "-o", (folder / "tile.mtx").string(), "--force", "--tiles", "3x2", "--json"};
        args.insert(args.end(), options.begin(), options.end());
        const auto result = RunImport(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // With --tiles the report is an array with one object per tile, 3 * 2 = 6 here, so jsonOf
        // would find nothing in it.
        const QJsonArray reports = QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).array();
        ASSERT_EQ(reports.size(), 6);
        const QJsonArray range = reports[0].toObject()["heightsOut"].toArray();
        std::map<std::pair<int, int>, core::HeightMatrix> tiles;
        for (const QJsonValue &report : reports) {
            const QJsonObject object = report.toObject();
            // All tiles must report the same range of heights, that of the whole area and not each
            // its own.
            EXPECT_EQ(object["heightsOut"].toArray(), range);
            const int column = object["tile"].toArray()[0].toInt();
            const int row = object["tile"].toArray()[1].toInt();
            const std::string name = "tile_" + std::to_string(column) + "_" + std::to_string(row) + ".mtx";
            EXPECT_EQ(object["output"].toString().toStdString(), (folder / name).string());
            tiles[{column, row}] = core::ReadMatrixFile(folder / name);
        }
        ASSERT_EQ(tiles.size(), 6u);
        // LastColumn and LastRow are indices, one less than the number of cells: 39 and 29 for 40
        // x 30. They are read from a tile because the two option sets give different sizes.
        const int last = tiles[{0, 0}].LastColumn;
        const int lastRow = tiles[{0, 0}].LastRow;
        for (const auto &[at, tile] : tiles) {
            const auto [column, row] = at;
            // Only columns 0 and 1 have a neighbour to the east, and only row 0 has one to the
            // south. The shared edge must be equal, not just close, or tiles set side by side
            // would show a step.
            if (column < 2) {
                const core::HeightMatrix &east = tiles[{column + 1, row}];
                for (int y = 0; y <= lastRow; ++y)
                    ASSERT_EQ(tile.cell(last, y), east.cell(0, y)) << column << "," << row << " row " << y;
                EXPECT_NEAR(tile.Width, east.Width, 1);
            }
            if (row < 1) {
                const core::HeightMatrix &south = tiles[{column, row + 1}];
                for (int x = 0; x <= last; ++x)
                    ASSERT_EQ(tile.cell(x, lastRow), south.cell(x, 0)) << column << "," << row << " column " << x;
            }
        }
        // Each header is its tile's ground: three tiles less their two shared columns span the whole.
        const auto whole = RunImport({source, "-o", (folder / "whole.mtx").string(), "--force"});
        ASSERT_EQ(whole.exitCode, 0) << whole.err;
        const double tileWidth = tiles[{0, 0}].Width;
        const double wholeWidth = core::ReadMatrixFile(folder / "whole.mtx").Width;
        // A tile's width spans last + 1 columns, and the whole spans 3 * (last + 1) - 2 = 3 * last
        // + 1 of them. For 40 columns that is 118 / 40 = 2.95 tile widths, not 3. The whole is
        // imported with the default cells, as its width on the ground does not depend on them.
        EXPECT_NEAR(tileWidth * (3.0 * last + 1) / (last + 1), wholeWidth, 5);
    }
}

TEST(Warp, TheAreaAroundAPointIsItsSizeOnTheGround)
{
    TempFolder folder;
    sample::WriteSampleValley(folder / "valley.tif");
    const auto result = RunImport({(folder / "valley.tif").string(), "-o", (folder / "around.mtx").string(), "--around",
        "7.05,46.05", "--size", "3x2", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const core::HeightMatrix matrix = core::ReadMatrixFile(folder / "around.mtx");
    EXPECT_NEAR(matrix.Width, 3000, 3);
    EXPECT_NEAR(matrix.Length, 2000, 2);
    // Pixels of 1/3600 degree, the first centred on 7.0 E, 46.1 N.
    const QJsonObject area = jsonOf(result)["area"].toObject();
    // The first pixel's centre is at 7.0, so the raster's edge lies half a pixel further west. The
    // point is 0.05 degrees in, which is 180 pixels plus that half: 180.5. The rows work out the
    // same from 46.1 down to 46.05. The area's middle must fall there to a hundredth of a pixel.
    EXPECT_NEAR(area["column"].toDouble() + area["columns"].toDouble() / 2, 0.05 * 3600 + 0.5, 0.01);
    EXPECT_NEAR(area["row"].toDouble() + area["rows"].toDouble() / 2, 0.05 * 3600 + 0.5, 0.01);

    const auto refused =
        RunImport({(folder / "valley.tif").string(), "-o", (folder / "x.mtx").string(), "--around", "7.05,46.05"});
    EXPECT_EQ(refused.exitCode, 2);
    // A point is longitude, then latitude. The single number for --size is accepted, so this run
    // gets as far as the raster and fails there with 1, not with the 2 of a wrong command line.
    const auto swapped = RunImport(
        {(folder / "valley.tif").string(), "-o", (folder / "x.mtx").string(), "--around", "46.05,7.05", "--size", "1"});
    EXPECT_EQ(swapped.exitCode, 1);
    EXPECT_NE(swapped.err.find("with longitude and latitude swapped"), std::string::npos) << swapped.err;
}

} // namespace
