// The import's cells as GDAL's warper makes them: every resampling mode against the gdalwarp
// program at no-data borders, one ground in every raster geometry, several sources as one.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <gdal.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "core/HeightMatrix.h"
#include "core/NumberConversions.h"
#include "examples/dem/SampleRasters.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::RunProgram;
using testsupport::TempFolder;

constexpr double NoData = -9999.0;

testsupport::ProgramResult runImport(std::vector<std::string> args)
{
    args.insert(args.begin(), "import");
    return RunProgram(HILLWRIGHT_CLI, args);
}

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

TEST(Warp, EveryModeIsWithinAMetreOfGdalwarpAtNoDataBordersAndTheDefaultFitsTheArea)
{
    const QString gdalwarp = QStandardPaths::findExecutable("gdalwarp");
    if (gdalwarp.isEmpty())
        GTEST_SKIP() << "gdalwarp is not on PATH: the import is not compared with it";
    TempFolder folder;
    sample::RasterLayout layout;
    layout.columns = 100;
    layout.rows = 90;
    layout.epsg = 32633;
    layout.geoTransform = std::array{497000.0, 30.0, 0.0, 5000000.0, 0.0, -30.0};
    layout.noData = NoData;
    sample::WriteRaster(folder / "island.tif", layout, island);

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
    std::map<std::string, double> largest;
    for (const Area &area : areas) {
        std::vector<std::string> common{(folder / "island.tif").string(), "-o", (folder / "out.mtx").string(),
            "--force", "--nodata-height", "-9999", "--json"};
        common.insert(common.end(), area.option.begin(), area.option.end());
        const auto byDefault = runImport(common);
        ASSERT_EQ(byDefault.exitCode, 0) << byDefault.err;
        EXPECT_EQ(jsonOf(byDefault)["resample"].toString(), area.defaultMode) << area.name;
        const core::HeightMatrix defaultMatrix = core::ReadMatrixFile(folder / "out.mtx");
        for (const std::string mode : {"average", "bilinear", "cubic", "nearest"}) {
            SCOPED_TRACE(std::string(area.name) + " " + mode);
            std::vector<std::string> args = common;
            args.insert(args.end(), {"--resample", mode});
            const auto imported = runImport(args);
            ASSERT_EQ(imported.exitCode, 0) << imported.err;
            const core::HeightMatrix matrix = core::ReadMatrixFile(folder / "out.mtx");
            if (mode == area.defaultMode) {
                EXPECT_EQ(matrix, defaultMatrix);
            }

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
                    const double cell = expected[static_cast<std::size_t>(y) * 71 + x];
                    if (cell == NoData) {
                        ++noData;
                        ASSERT_EQ(matrix.cell(x, y), NoData) << x << "," << y;
                        continue;
                    }
                    ASSERT_NE(matrix.cell(x, y), NoData) << x << "," << y << ": gdalwarp has " << cell;
                    difference = std::max(difference, std::abs(matrix.cell(x, y) - cell));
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
    const double dx = easting - 500000.0;
    const double dy = northing - 4985000.0;
    return 300.0 + 0.05 * dx + 0.08 * dy + 250.0 * std::exp(-(dx * dx + dy * dy) / (1200.0 * 1200.0));
}

TEST(Warp, OneGroundGivesOneMatrixInEveryRasterGeometry)
{
    TempFolder folder;
    OGRSpatialReferenceH utm = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(utm, 32633);
    OGRSpatialReferenceH wgs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(wgs, 4326);
    OSRSetAxisMappingStrategy(utm, OAMS_TRADITIONAL_GIS_ORDER);
    OSRSetAxisMappingStrategy(wgs, OAMS_TRADITIONAL_GIS_ORDER);
    OGRCoordinateTransformationH toUtm = OCTNewCoordinateTransformation(wgs, utm);
    const auto groundOfLonLat = [toUtm](double lon, double lat) {
        OCTTransform(toUtm, 1, &lon, &lat, nullptr);
        return groundHeight(lon, lat);
    };
    double centreX = 15.0;
    double centreY = 45.015;
    OCTTransform(toUtm, 1, &centreX, &centreY, nullptr);

    // Rasters of 160 x 160 pixels of 30 m around the area's centre, each laid out its own way:
    // the pixel axes as the geotransform's columns (a, b) and rows (c, d) steps.
    struct Geometry {
        const char *name;
        std::array<double, 4> steps; // easting per column, per row; northing per column, per row
    };
    const double turn = 20.0 * std::numbers::pi / 180.0;
    const double s = 30.0;
    const std::vector<Geometry> geometries = {
        {"north-up", {s, 0, 0, -s}},
        {"south-up", {s, 0, 0, s}},
        {"flipped columns", {-s, 0, 0, -s}},
        {"rotated", {s * std::cos(turn), s * std::sin(turn), s * std::sin(turn), -s * std::cos(turn)}},
    };
    const std::string box = "14.98,45.0,15.02,45.03";
    const auto import = [&](const std::filesystem::path &source) {
        const auto result = runImport({source.string(), "-o", (folder / "out.mtx").string(), "--force", "--lonlat", box,
            "--resample", "bilinear"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return core::ReadMatrixFile(folder / "out.mtx");
    };
    std::vector<std::pair<std::string, core::HeightMatrix>> matrices;
    for (const Geometry &geometry : geometries) {
        const auto [a, b, c, d] = geometry.steps;
        sample::RasterLayout layout;
        layout.columns = 160;
        layout.rows = 160;
        layout.epsg = 32633;
        // Pixel (80, 80)'s corner at the centre.
        layout.geoTransform = std::array{centreX - 80 * (a + b), a, b, centreY - 80 * (c + d), c, d};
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
    OCTDestroyCoordinateTransformation(toUtm);
    OSRDestroySpatialReference(utm);
    OSRDestroySpatialReference(wgs);

    const core::HeightMatrix &northUp = matrices.front().second;
    for (const auto &[name, matrix] : matrices) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(matrix.Width, northUp.Width, northUp.Width * 0.002);
        EXPECT_NEAR(matrix.Length, northUp.Length, northUp.Length * 0.002);
        int largest = 0;
        for (int y = 0; y < 71; ++y)
            for (int x = 0; x < 71; ++x)
                largest = std::max(largest, std::abs(matrix.cell(x, y) - northUp.cell(x, y)));
        EXPECT_LE(largest, 1);

        // North up and east to the right, whatever the raster's layout: the ground rises that way.
        EXPECT_GT(matrix.cell(35, 0), matrix.cell(35, 70));
        EXPECT_GT(matrix.cell(70, 35), matrix.cell(0, 35));
    }
}

} // namespace
