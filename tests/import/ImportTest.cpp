// hillwright-cli import on rasters written with GDAL's API: areas, resampling, heights, header,
// the converter's exports read back, maps painted from elevation data, and the errors.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "core/HeightMatrix.h"
#include "core/NumberConversions.h"
#include "examples/dem/SampleRasters.h"
#include "render/Relief.h"
#include "render/TerrainView.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ImportRasters.h"
#include "tests/support/RunImport.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"
#include "viewer/MapSource.h"

namespace {

using testsupport::RunImport;
using testsupport::RunProgram;
using testsupport::TempFolder;

// A side x side raster of the UTM test ground from its corner (testsupport::UtmLayout: the zone's
// central meridian runs through column 100) of heights(column, row).
void writeUtm(const std::filesystem::path &path, int side, const std::function<double(int, int)> &heights,
    std::optional<double> noData = std::nullopt, GDALDataType type = GDT_Float32)
{
    // UtmLayout's corner is at 497000 east, 5000000 north, with pixels of 30 m; the numbers in the
    // tests below rest on that. Where noData is given, heights may return NaN for a pixel without
    // a height.
    sample::RasterLayout layout = testsupport::UtmLayout(side, side);
    layout.type = type;
    layout.noData = noData;
    sample::WriteRaster(path, layout, heights);
}

// A plane is its own average: the mean of a block of pixels is the plane's value at the block's
// centre. The slopes differ, so swapped columns and rows would show.
double plane(int x, int y)
{
    return 100.0 + 2.0 * x + 4.0 * y;
}

// The geodesic distance on the WGS 84 ellipsoid between two points (degrees), by Vincenty's
// inverse formula: a computation of its own, independent of the importer's.
double vincenty(double lon1, double lat1, double lon2, double lat2)
{
    // The equatorial radius in metres and the flattening define the ellipsoid; the polar radius b
    // follows from them.
    const double a = 6378137.0;
    const double f = 1 / 298.257223563;
    const double b = a * (1 - f);
    const double rad = std::numbers::pi / 180;
    const double L = (lon2 - lon1) * rad;
    // These are reduced latitudes, which carry the points onto a sphere where the first steps of
    // the formula are done.
    const double U1 = std::atan((1 - f) * std::tan(lat1 * rad));
    const double U2 = std::atan((1 - f) * std::tan(lat2 * rad));
    // lambda is the longitude difference on that sphere. It starts at the true difference L and is
    // corrected in each round until it settles.
    double lambda = L;
    double sinSigma = 0, cosSigma = 0, sigma = 0, cos2Alpha = 0, cos2SigmaM = 0;
    // The two points must differ, since sinSigma would otherwise be 0 and is divided by below.
    // Nearly opposite points on the globe can fail to settle; the boxes measured here are less
    // than a degree across.
    for (int i = 0; i < 200; ++i) {
        const double sinLambda = std::sin(lambda);
        const double cosLambda = std::cos(lambda);
        sinSigma =
            std::hypot(std::cos(U2) * sinLambda, std::cos(U1) * std::sin(U2) - std::sin(U1) * std::cos(U2) * cosLambda);
        cosSigma = std::sin(U1) * std::sin(U2) + std::cos(U1) * std::cos(U2) * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = std::cos(U1) * std::cos(U2) * sinLambda / sinSigma;
        cos2Alpha = 1 - sinAlpha * sinAlpha;
        // cos2Alpha is 0 for a line along the equator, where the quotient would have no value; the
        // term is then taken as 0.
        cos2SigmaM = cos2Alpha != 0 ? cosSigma - 2 * std::sin(U1) * std::sin(U2) / cos2Alpha : 0;
        const double C = f / 16 * cos2Alpha * (4 + f * (4 - 3 * cos2Alpha));
        const double previous = lambda;
        lambda = L +
            (1 - C) * f * sinAlpha *
                (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        // 1e-13 radians on the earth's radius is less than a thousandth of a millimetre, far below
        // the tolerance of the test that uses this.
        if (std::abs(lambda - previous) < 1e-13)
            break;
    }
    // With the angle settled, these series turn the arc on the sphere into a length on the
    // ellipsoid, in metres.
    const double u2 = cos2Alpha * (a * a - b * b) / (b * b);
    const double A = 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2)));
    const double B = u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)));
    const double deltaSigma = B * sinSigma *
        (cos2SigmaM +
            B / 4 *
                (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                    B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) * (-3 + 4 * cos2SigmaM * cos2SigmaM)));
    return b * A * (sigma - deltaSigma);
}

// The matrix written at path; fails the test when it cannot be read.
core::HeightMatrix matrixAt(const std::filesystem::path &path)
{
    return core::ReadMatrixFile(path);
}

// 142 pixels over 71 cells is exactly two a cell, so no pixel is shared between cells and the
// expected heights are exact whole numbers.
TEST(Import, AverageOfAPlaneIsExactAndTheHeaderIsTheGroundSize)
{
    TempFolder folder;
    writeUtm(folder / "plane.tif", 142, plane);
    const auto result = RunImport({(folder / "plane.tif").string(), "-o", (folder / "plane.mtx").string(), "--json"});
    // Fatal on purpose: without a successful run there may be no matrix to read, and the import's
    // own message says more than a failed read.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const core::HeightMatrix matrix = matrixAt(folder / "plane.mtx");
    EXPECT_EQ(matrix.Width, 4260); // 142 pixels of 30 m
    EXPECT_EQ(matrix.Length, 4260);
    // LastColumn and LastRow are indices, so 70 stands for 71 cells.
    EXPECT_EQ(matrix.LastColumn, 70);
    EXPECT_EQ(matrix.LastRow, 70);
    for (int y = 0; y < 71; ++y)
        for (int x = 0; x < 71; ++x) // the mean of the 2 x 2 pixels (2x..2x+1, 2y..2y+1)
            ASSERT_EQ(matrix.cell(x, y), 103 + 4 * x + 8 * y) << x << "," << y;

    // With --json the report is the whole of stdout and can be parsed as it stands.
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
    EXPECT_EQ(report["type"].toString(), "Float32");
    EXPECT_EQ(report["resample"].toString(), "average");
    EXPECT_EQ(report["noDataCells"].toInt(), 0);
    // Element 1 is the highest height written. The plane rises to the right and downwards, so that
    // is cell (70, 70): 103 + 280 + 560 = 943.
    EXPECT_EQ(report["heightsOut"].toArray()[1].toInt(), 103 + 4 * 70 + 8 * 70);
}

// Unlike the plane, a cone has a mean that differs from its value at the block's centre, so
// sampling one pixel a cell would be found out.
TEST(Import, AverageOfAConeIsWithinOneOfEachCellsMean)
{
    TempFolder folder;
    constexpr int Side = 213; // 3 x 3 pixels a cell
    // The peak is the middle pixel, 106 of 0 to 212. Cell (35, 35) covers pixels 105 to 107 and
    // averages about 1489.8, some 10 below the peak, which is ten times the tolerance.
    const auto cone = [](int x, int y) { return 1500.0 - 9.5 * std::hypot(x - 106.0, y - 106.0); };
    writeUtm(folder / "cone.tif", Side, cone);
    const auto result = RunImport({(folder / "cone.tif").string(), "-o", (folder / "cone.mtx").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const core::HeightMatrix matrix = matrixAt(folder / "cone.mtx");
    for (int y = 0; y < 71; ++y) {
        for (int x = 0; x < 71; ++x) {
            // The expected mean is computed from the function itself, not from the raster, so a
            // fault in reading the file cannot hide in both sides.
            double sum = 0;
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    sum += cone(3 * x + i, 3 * y + j);
            ASSERT_LE(std::abs(matrix.cell(x, y) - sum / 9), 1.0) << x << "," << y;
        }
    }
}

// The width and length in the header are compared with distances from vincenty. The places lie
// east and west of Greenwich and in both hemispheres, so a lost sign would show.
TEST(Import, GeographicGroundSizeMatchesTheGeodesicWithinATenthOfAPercent)
{
    TempFolder folder;
    for (const auto &[west, north] : {std::pair{10.0, 45.4}, std::pair{-3.0, 61.0}, std::pair{120.0, -10.0}}) {
        sample::RasterLayout layout;
        layout.columns = 60;
        layout.rows = 40;
        layout.epsg = 4326;
        // In GDAL's order: west edge, pixel width, rotation, north edge, rotation, pixel height.
        // The height is negative because rows run southwards.
        layout.geoTransform = std::array{west, 0.01, 0.0, north, 0.0, -0.01};
        sample::WriteRaster(folder / "geo.tif", layout, [](int x, int y) { return 10.0 * x + y; });
        const auto result = RunImport({(folder / "geo.tif").string(), "-o", (folder / "geo.mtx").string(), "--force"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const core::HeightMatrix matrix = matrixAt(folder / "geo.mtx");
        // 60 columns and 40 rows of 0.01 degrees give a box of 0.6 by 0.4 degrees.
        const double east = west + 0.6;
        const double south = north - 0.4;
        // A degree of longitude shrinks towards the poles, so the width depends on where it is
        // measured: here at mid-height, 45.2 degrees for the first box.
        const double centreLat = (north + south) / 2;
        const double width = vincenty(west, centreLat, east, centreLat);
        const double length = vincenty((west + east) / 2, south, (west + east) / 2, north);
        // For the first box the width is about 47 km, so the tolerance is about 47 m.
        EXPECT_NEAR(matrix.Width, width, width * 0.001) << west << "," << north;
        EXPECT_NEAR(matrix.Length, length, length * 0.001) << west << "," << north;
    }
}

// Pixel values that give away their own position are read back through a box in degrees, so a
// wrong pixel tells how far off it is: 1 for each column, 1000 for each row.
TEST(Import, LonLatOfAUtmSourceLandsOnTheRightPixels)
{
    TempFolder folder;
    // Each pixel holds its own column and row.
    writeUtm(folder / "index.tif", 200, [](int x, int y) { return x + 1000.0 * y; });
    // The WGS 84 corners of the pixels 65..135 x 30..100 (71 x 71), straddling the central meridian.
    double xs[] = {497000.0 + 65 * 30, 497000.0 + 136 * 30};
    // Row r has its upper edge at 5000000 - 30 * r. The lower edge of row 100 is the upper edge of
    // row 101, hence 4996970 to 4999100, south first. The columns likewise end at the left edge of
    // 136.
    double ys[] = {5000000.0 - 101 * 30, 5000000.0 - 30 * 30};
    const testsupport::EpsgTransform toWgs(32633, 4326);
    // The arrays are converted in place: from here on xs holds longitudes and ys latitudes.
    toWgs(2, xs, ys);
    // Pulled a tenth of a pixel inwards, so that a box that the transform widens by the grid's
    // convergence still rounds onto the same pixels.
    const double inLon = (xs[1] - xs[0]) / 710;
    // The box is 71 pixels high, so a 710th of its height is a tenth of a pixel; the longitude is
    // treated the same way.
    const double inLat = (ys[1] - ys[0]) / 710;
    const std::string box = core::RealToText(xs[0] + inLon) + "," + core::RealToText(ys[0] + inLat) + "," +
        core::RealToText(xs[1] - inLon) + "," + core::RealToText(ys[1] - inLat);
    // The box holds 71 x 71 pixels for 71 x 71 cells, and nearest copies one pixel into each. Any
    // blending would mix neighbouring values and hide which pixel was read.
    const auto result = RunImport({(folder / "index.tif").string(), "-o", (folder / "box.mtx").string(), "--lonlat",
        box, "--resample", "nearest"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const core::HeightMatrix matrix = matrixAt(folder / "box.mtx");
    // The four corners and the middle catch a shift as well as a wrong scale. Cell (35, 35), for
    // one, must hold column 100 of row 65, which is 65100.
    for (const auto &[x, y] :
        {std::pair{0, 0}, std::pair{70, 0}, std::pair{0, 70}, std::pair{70, 70}, std::pair{35, 35}})
        EXPECT_EQ(matrix.cell(x, y), (65 + x) + 1000 * (30 + y)) << x << "," << y;
}

// A matrix with every kind of height, as a build or an editor leaves it.
core::HeightMatrix varied(int lastColumn, int lastRow)
{
    core::HeightMatrix matrix;
    // 2000 is also the length that the import gives a source without georeferencing, as the
    // keep-aspect test shows. The raw case relies on this, since the ENVI header written for it
    // names no ground size.
    matrix.Width = 2000;
    matrix.Length = 2000;
    matrix.LastColumn = lastColumn;
    matrix.LastRow = lastRow;
    // The remainder runs from 0 to 256, so heights lie between -1200, as at cell (0, 0), and
    // 23632. Cell (3, 5) has remainder 102 and gets 30000 more: -1200 + 9894 + 30000 = 38694,
    // beyond a signed 16-bit number.
    for (int y = 0; y <= lastRow; ++y)
        for (int x = 0; x <= lastColumn; ++x)
            matrix.cell(x, y) = -1200 + ((x * 37 + y * 101) % 257) * 97 + (x == 3 && y == 5 ? 30000 : 0);
    return matrix;
}

// Each round goes matrix, export, import, matrix, and compares whole files, so the header and the
// cells outside the extent must survive as well as the heights.
TEST(Import, TheConvertersExportsComeBackByteForByte)
{
    TempFolder folder;
    struct Case {
        const char *name;
        int lastColumn;
        int lastRow;
        std::string extension;
        bool scaled; // 16-bit: heights come back through --fit LOWEST:HIGHEST
    };
    // The second case uses only 41 x 31 of the 71 x 71 cells, so a partial extent has to come back
    // too.
    for (const Case &c : {Case{"asc full", 70, 70, "asc", false}, Case{"asc extent", 40, 30, "asc", false},
             Case{"png16", 70, 70, "png", true}, Case{"raw16 with an ENVI header", 70, 70, "raw", true}}) {
        SCOPED_TRACE(c.name);
        const core::HeightMatrix original = varied(c.lastColumn, c.lastRow);
        core::WriteMatrixFile(original, folder / "m.mtx");
        const std::filesystem::path exported = folder / ("m." + c.extension);
        // Two cases share the name m.asc, so the second would otherwise meet the first one's
        // export.
        std::filesystem::remove(exported);
        auto result = RunProgram(HILLWRIGHT_CLI, {"export", (folder / "m.mtx").string(), "-o", exported.string()});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // A raw file holds samples only, so GDAL needs the .hdr beside it for the size, the 16-bit
        // type and the byte order. The stream closes at the end of this block, before the import
        // looks for the header.
        if (c.extension == "raw") {
            std::ofstream header(folder / "m.hdr");
            header << "ENVI\nsamples = " << c.lastColumn + 1 << "\nlines = " << c.lastRow + 1
                   << "\nbands = 1\nheader offset = 0\nfile type = ENVI Standard\ndata type = 12\n"
                      "interleave = bsq\nbyte order = 0\n";
        }
        // As many cells as pixels means that each cell is the average of a single pixel, so
        // resampling changes nothing.
        std::vector<std::string> args{exported.string(), "-o", (folder / "back.mtx").string(), "--force", "--cells",
            std::to_string(c.lastColumn + 1) + "x" + std::to_string(c.lastRow + 1)};
        // A 16-bit export holds levels, not heights, so the range has to be handed back. It is
        // -1200 to 38694, a span of 39894, which fits within the 65536 levels of 16 bits with room
        // for each whole height.
        if (c.scaled) {
            // Starting from a real cell avoids a made-up first value that could end up in the
            // range.
            std::int32_t lowest = original.cell(0, 0);
            std::int32_t highest = lowest;
            for (int y = 0; y <= c.lastRow; ++y)
                for (int x = 0; x <= c.lastColumn; ++x) {
                    lowest = std::min(lowest, original.cell(x, y));
                    highest = std::max(highest, original.cell(x, y));
                }
            args.insert(args.end(), {"--fit", std::to_string(lowest) + ":" + std::to_string(highest)});
        }
        result = RunImport(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // Comparing the bytes of the files also covers header fields that a comparison of heights
        // would pass over.
        EXPECT_EQ(testsupport::ReadBytes(folder / "back.mtx"), testsupport::ReadBytes(folder / "m.mtx"));
    }
}

TEST(Import, AnSrtmTileWithVoidsReportsThemAndFillsThemWithTheLowestHeight)
{
    TempFolder folder;
    // The tile is 1201 pixels a side, so a cell spans a little under 17 of them.
    sample::RasterLayout layout = testsupport::SrtmTileLayout();
    layout.noData = -32768;
    // Voids over the top-left 40 x 40 pixels: the first two cells of 17 x 17 pixels whole, and
    // parts of their neighbours.
    sample::WriteRaster(folder / "N45E007.hgt", layout,
        [](int x, int y) { return x < 40 && y < 40 ? std::nan("") : 200.0 + x / 2 + y / 3; });
    // 1207 is 71 * 17, the size that would give whole pixels to each cell, but it is 6 more than
    // the tile has. The window is refused with the excess named, not cut down to fit.
    const auto result = RunImport({(folder / "N45E007.hgt").string(), "-o", (folder / "tile.mtx").string(), "--window",
        "0,0,1207,1207", "--json"});
    ASSERT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("6 pixels past its east edge, 6 pixels past its south edge"), std::string::npos)
        << result.err;

    // The same tile without a window is taken whole.
    const auto whole = RunImport({(folder / "N45E007.hgt").string(), "-o", (folder / "tile.mtx").string(), "--json"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(whole.out)).object();
    EXPECT_EQ(report["type"].toString(), "Int16");
    EXPECT_EQ(report["driver"].toString(), "SRTMHGT");
    EXPECT_EQ(report["noDataCells"].toInt(), 4); // the 2 x 2 cells inside the void
    const core::HeightMatrix matrix = matrixAt(folder / "tile.mtx");
    // Element 0 is the lowest height written; the cells inside the void must have been filled with
    // it.
    const std::int32_t lowest = report["heightsOut"].toArray()[0].toInt();
    EXPECT_EQ(matrix.cell(0, 0), lowest);
    EXPECT_EQ(matrix.cell(1, 1), lowest);
    // Cell (2, 2) starts at about pixel 34 and is void only up to pixel 39. Its height comes from
    // the pixels that have data; averaging in the -32768 would pull it far below the rest.
    EXPECT_GT(matrix.cell(2, 2), lowest);
    EXPECT_NEAR(matrix.Length, 111100, 300); // a degree of latitude at 45.5 degrees
}

// The valley takes two ways to a matrix: straight from the elevation data, and through a painted
// bitmap that the converter reads. The two may differ by no more than the import said they would.
TEST(Import, AMapPaintedFromElevationDataConvertsWithinTheReportedDifference)
{
    TempFolder folder;
    sample::WriteSampleValley(folder / "valley.tif");
    const auto matrixRun = RunImport({(folder / "valley.tif").string(), "-o", (folder / "valley.mtx").string()});
    ASSERT_EQ(matrixRun.exitCode, 0) << matrixRun.err;
    const auto mapRun = RunImport({(folder / "valley.tif").string(), "-o", (folder / "valley.bmp").string(), "--json"});
    ASSERT_EQ(mapRun.exitCode, 0) << mapRun.err;
    // The map's part of the report gives the max and min that the colours stand for. They are
    // texts and are passed on unchanged, so no digits are lost between the two programs.
    const QJsonObject map = QJsonDocument::fromJson(QByteArray::fromStdString(mapRun.out)).object()["map"].toObject();
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(mapRun.out)).object();
    // The size on the ground is handed over from the report, so that the header from the bitmap
    // can be compared with the one imported directly.
    const auto converted = RunProgram(HILLWRIGHT_CLI,
        {"convert", (folder / "valley.bmp").string(), "-o", (folder / "converted.mtx").string(), "--max",
            map["max"].toString().toStdString(), "--min", map["min"].toString().toStdString(), "--width",
            std::to_string(report["width"].toInt()), "--length", std::to_string(report["length"].toInt())});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    const core::HeightMatrix imported = matrixAt(folder / "valley.mtx");
    const core::HeightMatrix painted = matrixAt(folder / "converted.mtx");
    const double allowed = map["largestDifference"].toDouble();
    // The bound under test comes from the program itself, so it must be kept small, or a large
    // enough claim would let any result pass.
    EXPECT_LT(allowed, 10);
    EXPECT_EQ(painted.Width, imported.Width);
    EXPECT_EQ(painted.LastColumn, 70);
    for (int y = 0; y < 71; ++y)
        for (int x = 0; x < 71; ++x)
            ASSERT_LE(std::abs(painted.cell(x, y) - imported.cell(x, y)), allowed) << x << "," << y;
}

// One table covers the heights that options must produce and the words that refusals must contain.
// Exit code 2 stands for arguments that are wrong in themselves, 1 for those that fail against the
// source or the output.
TEST(Import, OptionsAndFaultsGiveTheRightResultOrAClearError)
{
    TempFolder folder;
    // Two pixels a cell, as in the first test: cell (0, 0) is 103 and cell (70, 70) is 103 + 12 *
    // 70 = 943. The expected values in the table build on these.
    writeUtm(folder / "plane.tif", 142, plane);
    // The four missing pixels are exactly those of cell (0, 0), which is left with no data at all
    // while its neighbours are complete.
    writeUtm(
        folder / "holes.tif", 142, [](int x, int y) { return x < 2 && y < 2 ? std::nan("") : plane(x, y); }, -9999.0);
    writeUtm(
        folder / "void.tif", 8, [](int, int) { return std::nan(""); }, -9999.0);
    // 3e9 is above 2147483647, the largest 32-bit height. With 4 x 4 cells each pixel is a cell of
    // its own, so the message can name column 3 as cell (3, 0).
    writeUtm(
        folder / "huge.tif", 4, [](int x, int) { return x == 3 ? 3e9 : 1.0; }, std::nullopt, GDT_Float64);
    std::ofstream(folder / "notes.txt") << "no raster here\n";
    ASSERT_EQ(::mkfifo((folder / "pipe.tif").c_str(), 0600), 0);
    std::ofstream(folder / "taken.bmp") << "old"; // a map is kept without --force (a matrix is replaced)
    // The name differs from the source's, so only resolving the link shows that writing there
    // would overwrite plane.tif.
    std::filesystem::create_symlink(folder / "plane.tif", folder / "alias.mtx");

    // corner and farCorner are compared only after a success, so the refusals leave them at 0.
    struct Case {
        const char *source;
        std::vector<std::string> options;
        int exitCode;
        std::string says;           // on stderr, or empty
        std::int32_t corner = 0;    // cell (0, 0) when it succeeds
        std::int32_t farCorner = 0; // cell (70, 70)
    };
    // --fit 0:1000 sends the lowest cell, 103, to 0 and the highest, 943, to 1000. --scale comes
    // before --offset: 2 * 103 - 6 = 200. In holes.tif cell (1, 0) is 107 and (0, 1) is 111, so
    // 107 fills the gap. The window ends at 100 + 50 = 150, 8 past 142. The bounds match the
    // raster on three sides and start at 496970, one pixel of 30 m west of 497000. --scale 1e7 is
    // a valid number and fails only on the heights it makes, hence 1 and not 2.
    const std::vector<Case> cases = {
        {"plane.tif", {"--fit", "0:1000"}, 0, "", 0, 1000},
        {"plane.tif", {"--scale", "2", "--offset", "-6"}, 0, "", 200, 2 * (103 + 12 * 70) - 6},
        {"plane.tif", {"--fit", "10:5"}, 2, "MIN must be less than MAX"},
        {"plane.tif", {"--fit", "0:1", "--scale", "2"}, 2, "excludes"},
        {"plane.tif", {"--fit", "0:3000000000"}, 2, "does not fit a 32-bit height"},
        {"plane.tif", {"--scale", "1e7"}, 1, "does not fit a 32-bit height"},
        {"huge.tif", {"--cells", "4x4"}, 1, "the height 3000000000 of cell (3, 0) does not fit a 32-bit height"},
        {"holes.tif", {}, 0, "", 103 + 4, 103 + 12 * 70}, // the lowest of the cells with data: (1, 0)
        {"holes.tif", {"--nodata-height", "-5"}, 0, "", -5, 103 + 12 * 70},
        {"holes.tif", {"--nodata-height", "3000000000"}, 2, "does not fit a 32-bit height"},
        {"void.tif", {}, 1, "every cell of the area is no-data"},
        {"void.tif", {"--nodata-height", "7"}, 0, "", 7, 7},
        {"plane.tif", {"--window", "100,100,50,50"}, 1, "8 pixels past its east edge, 8 pixels past its south edge"},
        {"plane.tif", {"--window", "1,2,3"}, 2, "4 numbers"},
        {"plane.tif", {"--bounds", "496970,4995740,501260,5000000"}, 1, "1 pixel past its west edge"},
        {"plane.tif", {"--lonlat", "20,45,21,46"}, 1, "pixels past its east edge"},
        {"plane.tif", {"--lonlat", "15,45,14,46"}, 2, "WEST must be less than EAST"},
        {"plane.tif", {"--cells", "72x10"}, 2, "from 1 to 71"},
        {"plane.tif", {"--resample", "mode"}, 2, "not average, bilinear, cubic or nearest"},
        {"notes.txt", {}, 1, "is no raster GDAL reads"},
        {"pipe.tif", {}, 1, "not a regular file"},
        {"missing.tif", {}, 1, "No such file or directory"},
        {"plane.tif", {"-o", "taken.bmp"}, 1, "use --force"},
        {"plane.tif", {"-o", "alias.mtx"}, 1, "is the source itself"},
        {"plane.tif", {"-o", "out.png"}, 2, "must be a .mtx file"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args{(folder / c.source).string()};
        // Options that end like a file name are moved into the temporary folder; the others pass
        // unchanged. A new case with another output extension needs adding here.
        for (const std::string &option : c.options)
            args.push_back(option.ends_with(".mtx") || option.ends_with(".png") || option.ends_with(".bmp")
                    ? (folder / option).string()
                    : option);
        // Cases with an -o of their own get no --force, which the refusal to replace taken.bmp
        // depends on. The rest share out.mtx.
        if (std::find(c.options.begin(), c.options.end(), "-o") == c.options.end())
            args.insert(args.end(), {"-o", (folder / "out.mtx").string(), "--force"});
        // The command line labels a failure, as the cases have no names.
        std::string line;
        for (const std::string &arg : args)
            line += " " + arg;
        SCOPED_TRACE(line);
        const auto result = RunImport(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        if (!c.says.empty()) {
            EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        }
        // Both codes are checked because out.mtx may still hold the matrix of an earlier case;
        // after an unexpected failure its heights would only mislead.
        if (c.exitCode == 0 && result.exitCode == 0) {
            const core::HeightMatrix matrix = matrixAt(folder / "out.mtx");
            EXPECT_EQ(matrix.cell(0, 0), c.corner);
            EXPECT_EQ(matrix.cell(70, 70), c.farCorner);
        }
    }
    // The three bytes of "old" are still there, so the refusal came before the file was opened for
    // writing.
    EXPECT_EQ(testsupport::ReadBytes(folder / "taken.bmp").size(), 3u);
}

// The raster is twice as wide as high, so of the 40 x 40 cells asked for it can fill only 40 x 20,
// at 2.5 pixels a cell.
TEST(Import, KeepAspectFillsTheTopLeftAndLeavesTheRestAtTheLowestHeight)
{
    TempFolder folder;
    sample::RasterLayout layout;
    layout.columns = 100;
    layout.rows = 50;
    sample::WriteRaster(folder / "wide.tif", layout, [](int x, int) { return 50.0 + x; });
    const auto result = RunImport({(folder / "wide.tif").string(), "-o", (folder / "wide.mtx").string(), "--cells",
        "40x40", "--keep-aspect", "--width", "5000"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const core::HeightMatrix matrix = matrixAt(folder / "wide.mtx");
    EXPECT_EQ(matrix.LastColumn, 39);
    // The extent keeps the size asked for, including the 20 rows that the raster does not reach.
    EXPECT_EQ(matrix.LastRow, 39);
    EXPECT_EQ(matrix.Width, 5000);  // given
    EXPECT_EQ(matrix.Length, 2000); // not georeferenced: the window's default
    // Heights grow with the column only, so the first cell is among the lowest. It is above 50,
    // which tells the filled rows from the zeros outside the extent.
    const std::int32_t lowest = matrix.cell(0, 0);
    EXPECT_GT(matrix.cell(39, 19), matrix.cell(0, 19)); // the area's 40 x 20 cells
    EXPECT_EQ(matrix.cell(39, 20), lowest);             // the rest of the grid
    EXPECT_EQ(matrix.cell(40, 0), 0);                   // outside the extent
}

TEST(Import, WithoutTheImportProgramTheConverterSaysWhichPackageToInstall)
{
    TempFolder folder;
    // The program is copied by itself into an empty folder, so the import program is not beside
    // it.
    std::filesystem::copy_file(HILLWRIGHT_CLI, folder / "hillwright-cli");
    const auto help = RunProgram(folder / "hillwright-cli", {"--help"});
    // The help must go on listing import, so that a user without the package learns that the
    // command exists.
    EXPECT_NE(help.out.find("import"), std::string::npos);
    // The working folder is the temporary one, so a relative x.mtx would land where the last check
    // looks. tile.tif does not exist there either: the missing package has to be reported ahead of
    // the missing source.
    const auto result = RunProgram(folder / "hillwright-cli", {"import", "tile.tif", "-o", "x.mtx"}, folder.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("hillwright-import package"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "x.mtx"));
}

// The viewer and the command line get the same source and the same options, and must arrive at the
// same matrix, header included.
TEST(Import, TheViewerShowsElevationDataAsTheImportMakesIt)
{
    TempFolder folder;
    sample::WriteSampleValley(folder / "valley.tif");
    const auto imported = RunImport({(folder / "valley.tif").string(), "-o", (folder / "valley.mtx").string(),
        "--cells", "50x40", "--resample", "cubic"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    viewer::MapSource source;
    // The arguments must be set before read, which runs the import with them. They differ from the
    // defaults, so ignoring them would change the matrix.
    source.setImportArguments({"--cells", "50x40", "--resample", "cubic"});
    EXPECT_EQ(source.read(folder / "valley.tif"), matrixAt(folder / "valley.mtx"));
    EXPECT_TRUE(source.showsElevation());
    // No bitmap lies behind these heights, so there is no map to hand out.
    EXPECT_EQ(source.map(), nullptr);

    // The program itself is run as well as its reader, here for a 3-D picture written to a file.
    const auto shown = RunProgram(HILLWRIGHT_VIEW,
        {(folder / "valley.tif").string(), "--snapshot", (folder / "valley.png").string(), "--3d", "--size", "64x48"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "valley.png"));

    // Without hillwright-import beside it, the viewer names the package.
    std::filesystem::copy_file(HILLWRIGHT_VIEW, folder / "hillwright-view");
    const auto alone = RunProgram(
        folder / "hillwright-view", {(folder / "valley.tif").string(), "--snapshot", (folder / "alone.png").string()});
    EXPECT_EQ(alone.exitCode, 1);
    EXPECT_NE(alone.err.find("hillwright-import package"), std::string::npos) << alone.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "alone.png"));
}

// Two tiles cut off-centre from one model, shown together (given east first), are the whole
// model: in the viewer's reader, in its snapshot, and imported again when either one changes.
TEST(Import, TheViewerShowsTilesOfOneModelAsTheWholeModel)
{
    TempFolder folder;
    // The sine, the cosine and the slope in x make the ground uneven in both directions, so tiles
    // that were swapped or shifted would not give the same heights.
    const auto hills = [](int x, int y) { return 300.0 + 200.0 * std::sin(x / 13.0) * std::cos(y / 9.0) + x; };
    // raise lifts a whole tile by a fixed amount, which lets the end of the test change one tile
    // and predict the result.
    const auto writePart = [&](const std::string &name, int x0, int x1, double raise) {
        testsupport::WriteUtmPart(
            folder / name, [&](int x, int y) { return hills(x, y) + raise; }, x0, 0, x1, 120);
    };
    // The tiles meet at column 61. With 150 columns over 71 cells, cell 28 runs from about 59.2 to
    // 61.3, so its height needs pixels from both tiles. Importing each tile by itself and joining
    // the results would go wrong there.
    writePart("whole.tif", 0, 150, 0);
    writePart("west.tif", 0, 61, 0);
    writePart("east.tif", 61, 150, 0);

    viewer::MapSource whole;
    const core::HeightMatrix expected = whole.read(folder / "whole.tif");
    viewer::MapSource tiles;
    // The further sources are set first; the read then names the east tile and must bring in the
    // west one.
    tiles.setMoreSources({folder / "west.tif"});
    EXPECT_EQ(tiles.read(folder / "east.tif"), expected);
    EXPECT_TRUE(tiles.showsElevation());

    // args is taken by value, so the options are added to a copy. The fixed size makes two
    // pictures comparable byte for byte.
    const auto snapshot = [&folder](std::vector<std::string> args, const std::string &png) {
        args.insert(args.end(), {"--snapshot", (folder / png).string(), "--size", "200x150"});
        const auto shown = RunProgram(HILLWRIGHT_VIEW, args);
        EXPECT_EQ(shown.exitCode, 0) << shown.err;
        return testsupport::ReadBytes(folder / png);
    };
    const auto wholePicture = snapshot({(folder / "whole.tif").string()}, "whole.png");
    // Two empty results would also be equal, so the picture is checked before the comparison.
    EXPECT_FALSE(wholePicture.empty());
    EXPECT_EQ(snapshot({(folder / "east.tif").string(), (folder / "west.tif").string()}, "tiles.png"), wholePicture);

    // A failure is told of the one source it is about.
    std::ofstream(folder / "notes.tif") << "no raster here\n";
    // The language is fixed because the expected message is the English one.
    const auto failed = RunProgram(HILLWRIGHT_VIEW,
        {(folder / "east.tif").string(), (folder / "notes.tif").string(), "--snapshot",
            (folder / "failed.png").string(), "--language", "en"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find((folder / "notes.tif").string() + " is not elevation data"), std::string::npos)
        << failed.err;

    // The tile that is not the file read changes: the mosaic is imported again.
    writePart("west.tif", 0, 61, 50);
    // The same MapSource is used again and east.tif has not changed, so a reader that watched only
    // the file it is given would return the old matrix.
    const core::HeightMatrix raised = tiles.read(folder / "east.tif");
    // Adding a whole 50 to each pixel of a cell raises its rounded mean by exactly 50. Cell (70,
    // 70) lies in the east tile and must stay as it was.
    EXPECT_EQ(raised.cell(0, 0), expected.cell(0, 0) + 50);
    EXPECT_EQ(raised.cell(70, 70), expected.cell(70, 70));
}

// A tower of 1000 m on a plain of 8.5 x 6 km, imported at 71 x 71 and at 40 x 40 cells: the
// viewer shows both at true scale, Width over the extent's columns and Length over its rows.
TEST(Import, ATowerOnAPlainLooksTheSameAt71And40Cells)
{
    TempFolder folder;
    // The ground is 284 x 200 pixels of 30 m. The tower covers columns 128 to 155 and rows 86 to
    // 113, a square of 28 pixels, so its centre is at 142 and 100, the middle of the ground.
    sample::WriteRaster(folder / "tower.tif", testsupport::UtmLayout(284, 200),
        [](int x, int y) { return x >= 128 && x < 156 && y >= 86 && y < 114 ? 1100.0 : 100.0; });
    std::vector<core::HeightMatrix> matrices;
    for (const std::string cells : {"71x71", "40x40"}) {
        const auto result = RunImport({(folder / "tower.tif").string(), "-o", (folder / "tower.mtx").string(),
            "--force", "--cells", cells, "--resample", "average"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        matrices.push_back(matrixAt(folder / "tower.mtx"));
        // The ground size must not depend on the number of cells: 284 * 30 and 200 * 30 in both
        // runs.
        EXPECT_EQ(matrices.back().Width, 8520);
        EXPECT_EQ(matrices.back().Length, 6000);
    }
    // Seen from the south, low: the tower's height in the picture over the extent's width, and
    // in the relief the picture's metres a pixel across and along, and where the tower stands.
    const render::TerrainCamera south{180.0, 5.0, 1.0, {}};
    // Filled in the order of the matrices: element 0 for 71 cells, element 1 for 40.
    std::vector<double> towerOverWidth;
    for (const core::HeightMatrix &matrix : matrices) {
        const int columns = matrix.LastColumn + 1;
        const int rows = matrix.LastRow + 1;
        SCOPED_TRACE(columns);
        const render::TerrainProjection projection(matrix, 1.0, south, QSize(800, 600));
        // Cell coordinates mark the cells' centres, so the middle is 35 for 71 columns and 19.5
        // for 40. Both grids are square, which lets the same number serve as the row.
        const double centre = (columns - 1) / 2.0;
        // Half a cell is added at each end to reach the outer edges of the extent; from centre to
        // centre the width would be one cell short, and by a different share in each grid.
        const double width =
            projection.project(columns - 0.5, centre, 100).x() - projection.project(-0.5, centre, 100).x();
        // Picture rows count downwards, so the foot at 100 m has the larger y and the difference
        // is positive.
        const double tower = projection.project(centre, centre, 100).y() - projection.project(centre, centre, 1100).y();
        towerOverWidth.push_back(tower / width);

        const QRect relief = render::ReliefRect(matrix, QSize(710, 710));
        const render::CellSize cell = render::CellSizeOf(matrix);
        // The relief is drawn over all 71 x 71 cells whatever the extent. At 40 cells one cell is
        // 213 m across and 150 m along, at 71 it is 120 m and about 84.5 m; in both, a pixel must
        // stand for the same distance each way.
        EXPECT_NEAR(71 * cell.across / relief.width(), 71 * cell.along / relief.height(), 0.01 * cell.across);
        // The extent's drawn part: 8520 x 6000 m in its true shape.
        const double extentWidth = relief.width() * columns / 71.0;
        // Only columns of the 71 and rows of the 71 hold the extent, so the drawn size is cut down
        // by the same shares.
        const double extentLength = relief.height() * rows / 71.0;
        EXPECT_NEAR(extentWidth / extentLength, 8520.0 / 6000.0, 0.02);
        // The tower's top cells, centred where the tower stands on the ground (0.5 of the width,
        // 0.5 of the length).
        double sumX = 0;
        double sumY = 0;
        int top = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                if (matrix.cell(x, y) > 600) {
                    // 600 is midway between plain and tower, so a cell counts when the tower
                    // covers more than half of it. Adding 0.5 gives the cell's middle, measured
                    // from the edge of the grid.
                    sumX += x + 0.5;
                    sumY += y + 0.5;
                    ++top;
                }
        // Fatal, because the averages below divide by top.
        ASSERT_GT(top, 0);
        // Positions are shares of the extent, so both grids are held to the same place, with half
        // a cell of leeway.
        EXPECT_NEAR(sumX / top / columns, 142.0 / 284, 0.5 / columns);
        EXPECT_NEAR(sumY / top / rows, 100.0 / 200, 0.5 / rows);
    }
    // True scale: 1000 m over 8520 m, times the low view's cosine, in both.
    EXPECT_NEAR(towerOverWidth[1], towerOverWidth[0], 0.01 * towerOverWidth[0]);
    // The expected ratio is about 0.117. Checking the first grid against it, after the two were
    // compared with each other, rules out that both are wrong in the same way.
    EXPECT_NEAR(towerOverWidth[0], 1000.0 / 8520 * std::cos(5.0 * std::numbers::pi / 180), 0.01);
}

} // namespace
