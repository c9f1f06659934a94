// hillwright-cli info and export end to end: exact output bytes, 16-bit PNG, GDAL reading the exports.
#include <gtest/gtest.h>

#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/HeightMatrix.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/SmallExtentMatrix.h"

namespace fs = std::filesystem;
using clitest::ReadBytes;
using clitest::RunCli;
using clitest::WriteBytes;

namespace {

// Runs the info and export commands end to end and compares exit codes, printed text and output
// files with values written out by hand. Before each test the fixture makes a temporary folder and
// puts one crafted matrix file in it; the tests read that file and write their outputs beside it.
// The matrix has a 3 x 2 extent in a 71 x 71 grid whose other cells hold leftovers such as 1000
// and -2000, so a result that strays outside the extent shows at once. The last test passes
// exported files to the GDAL tools and compares the heights they read back.
std::vector<unsigned char> bytesOf(const std::string &text)
{
    return {text.begin(), text.end()};
}

// A file name as a JSON string holds it: a Windows path's backslashes escaped.
std::string jsonText(const std::string &name)
{
    // Only backslashes are doubled, so this fits names without quotes or control characters, such
    // as the temporary paths used here.
    std::string text;
    for (const char c : name)
        text += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return text;
}

// GoogleTest builds a new fixture for each test, so every test has its own folder and a fresh
// matrix file. The folder is deleted with the fixture.
class InfoExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with paths
        // in a folder that was not created.
        ASSERT_TRUE(m_dir.isValid());
        // The small extent amid leftovers, followed by bytes that are no part of the matrix.
        const auto matrix = testsupport::SmallExtentMatrix();
        const auto encoded = core::EncodeMatrix(*matrix);
        std::vector<unsigned char> bytes(encoded.begin(), encoded.end());
        // The matrix takes 20180 bytes, so these 20 make the file 20200 long, the size the info
        // test expects.
        bytes.insert(bytes.end(), 20, 0xEE);
        WriteBytes(m_matrix, bytes);
    }

    fs::path path(const std::string &name) const { return fs::path(m_dir.path().toStdString()) / name; }

    // Must stay declared before m_matrix: members are initialised in declaration order, and
    // m_matrix calls path(), which reads m_dir.
    QTemporaryDir m_dir;
    const fs::path m_matrix = path("map.mtx");
};

TEST_F(InfoExportTest, InfoShowsHeaderStatisticsAndFileLength)
{
    const auto text = RunCli({"info", m_matrix.string()});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The extent mean is (-5 + 0 + 7 + 12 + 3 + 4) / 6 = 3.50. The grid mean takes in all 5041
    // cells: 5034 of them at 1000, the six of the extent adding 21, and one of -2000 give 5032021
    // / 5041, which is 998.22 after rounding.
    EXPECT_EQ(text.out,
        "file: " + m_matrix.string() +
            "\n"
            "file size: 20200 bytes (20 beyond the matrix, ignored)\n"
            "width: 2000\nlength: 1500\nlast column: 2\nlast row: 1\n"
            "extent: 3 x 2 cells, lowest -5, highest 12, mean 3.50\n"
            "grid: 71 x 71 cells, lowest -2000, highest 1000, mean 998.22\n");

    const auto json = RunCli({"info", m_matrix.string(), "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // The JSON form carries the mean unrounded, 998.2188057925015 where the text form shows
    // 998.22, so a change to the text's rounding must not reach it.
    EXPECT_EQ(json.out,
        "{\"file\":\"" + jsonText(m_matrix.string()) +
            "\",\"fileSize\":20200,\"width\":2000,\"length\":1500,\"lastColumn\":2,\"lastRow\":1,"
            "\"extent\":{\"columns\":3,\"rows\":2,\"lowest\":-5,\"highest\":12,\"mean\":3.5},"
            "\"grid\":{\"columns\":71,\"rows\":71,\"lowest\":-2000,\"highest\":1000,"
            "\"mean\":998.2188057925015}}\n");
}

TEST_F(InfoExportTest, InfoAndExportReportFilesThatAreNoMatrix)
{
    // One byte short of the 20180 a matrix needs, the nearest size that still has to be refused.
    WriteBytes(path("short.mtx"), std::vector<unsigned char>(20179, 0));
    for (const std::string command : {"info", "export"}) {
        for (const fs::path &bad : {path("short.mtx"), path("missing.mtx")}) {
            std::vector<std::string> args{command, bad.string()};
            // Only export takes an output; info with -o could fail for that reason instead of for
            // the bad file.
            if (command == "export")
                args.insert(args.end(), {"-o", path("out.csv").string()});
            const auto result = RunCli(args);
            EXPECT_EQ(result.exitCode, 1) << command << " " << bad;
            EXPECT_NE(result.err.find(bad.string()), std::string::npos) << result.err;
            EXPECT_TRUE(result.out.empty());
        }
    }
    EXPECT_NE(RunCli({"info", path("short.mtx").string()}).err.find("20179"), std::string::npos);
    // Neither failed export may leave an output behind, not even an empty one.
    EXPECT_FALSE(fs::exists(path("out.csv")));

    // The file is named once, ahead of the reason: never "short.mtx: short.mtx holds ...".
    const std::string shortName = path("short.mtx").string();
    // The three commands that read a matrix must give the same message for the same short file.
    // The comparison below is of the whole error text, so an extra line or a second mention of the
    // name fails it.
    const std::vector<std::string> readers[] = {
        {"info", shortName},
        {"export", shortName, "-o", path("out.csv").string()},
        {"paint", shortName, "-o", path("out.bmp").string(), "--gradient", clitest::GreyRampGradient().string()},
    };
    for (const std::vector<std::string> &args : readers)
        EXPECT_EQ(RunCli(args).err,
            "hillwright-cli: " + shortName + ": holds 20179 bytes, fewer than the 20180 of a matrix file\n")
            << args[0];
}

// Each case exports the same matrix and compares the complete file, so a wrong separator, a
// missing final newline or a leftover cell would show.
TEST_F(InfoExportTest, ExportWritesExactTextAndRawBytes)
{
    struct Case {
        std::vector<std::string> options;
        std::string output;
        std::vector<unsigned char> expected;
    };
    // The rows run from row 0 downwards. Both .asc cases share this body, so they differ only in
    // the cellsize line of the header.
    const std::string ascBody = "-5 0 7\n12 3 4\n";
    // The file suffix picks the format, in either case of letters (b.ASC), and --format decides
    // where the suffix tells nothing (d.txt). For the raw case the span from -5 to 12 is 17, and
    // 65535 / 17 = 3855, so height 0 becomes 5 * 3855 = 19275, or 0x4B4B, and 7 becomes 12 * 3855
    // = 46260, or 0xB4B4.
    const Case cases[] = {
        {{}, "a.asc", bytesOf("ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n" + ascBody)},
        {{"--cellsize", "12.5"}, "b.ASC",
            bytesOf("ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 12.5\n" + ascBody)},
        {{}, "c.csv", bytesOf("-5,0,7\n12,3,4\n")},
        {{"--format", "csv"}, "d.txt", bytesOf("-5,0,7\n12,3,4\n")},
        // -5..12 onto 0..65535, little-endian.
        {{}, "e.raw", {0x00, 0x00, 0x4B, 0x4B, 0xB4, 0xB4, 0xFF, 0xFF, 0x78, 0x78, 0x87, 0x87}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args{"export", m_matrix.string(), "-o", path(c.output).string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto result = RunCli(args);
        ASSERT_EQ(result.exitCode, 0) << c.output << ": " << result.err;
        EXPECT_EQ(ReadBytes(path(c.output)), c.expected) << c.output;
    }
}

TEST_F(InfoExportTest, ExportReplacesAnOutputWholeAndLeavesNoTemporaryFiles)
{
    // The old file is much longer than the 14 bytes of the new one, so writing over it without
    // dropping the rest would leave a tail of x.
    WriteBytes(path("out.csv"), std::vector<unsigned char>(5000, 'x'));
    ASSERT_EQ(RunCli({"export", m_matrix.string(), "-o", path("out.csv").string()}).exitCode, 0);
    EXPECT_EQ(ReadBytes(path("out.csv")), bytesOf("-5,0,7\n12,3,4\n"));

    const auto full = RunCli({"export", m_matrix.string(), "-o", path("full.csv").string(), "--full"});
    ASSERT_EQ(full.exitCode, 0) << full.err;
    const std::vector<unsigned char> csv = ReadBytes(path("full.csv"));
    // With --full there is one line for each of the 71 grid rows, not just the two of the extent.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 71);

    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(m_dir.path().toStdString()))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no set order, so the names are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"full.csv", "map.mtx", "out.csv"}));
}

TEST_F(InfoExportTest, ExportRejectsBadCommandLinesAndUnwritableOutputs)
{
    const std::string in = m_matrix.string();
    // Each of these is wrong on the command line itself and must end with 2; the failures further
    // down come from the files and end with 1.
    const std::vector<std::vector<std::string>> usage = {
        {"export", in, "-o", path("x.txt").string()},                     // no format to tell
        {"export", in, "-o", path("x.asc").string(), "--format", "tiff"}, // unknown format
        {"export", in, "-o", path("x.asc").string(), "--cellsize", "0"},
        {"export", in, "-o", path("x.asc").string(), "--cellsize", "inf"},
        {"export", in, "-o", path("x.csv").string(), "--cellsize", "2"}, // asc only
        {"export", in},                                                  // no output
    };
    for (const auto &args : usage)
        EXPECT_EQ(RunCli(args).exitCode, 2) << args.back();

    const auto noFolder = RunCli({"export", in, "-o", path("no/such/x.asc").string()});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_NE(noFolder.err.find("no/such/x.asc"), std::string::npos) << noFolder.err;
    // The output is the input file. Naming the format rules out the .mtx suffix as the reason for
    // the refusal, and the unchanged length of 20200 shows that the matrix was not overwritten.
    const auto itself = RunCli({"export", in, "-o", in, "--format", "csv"});
    EXPECT_EQ(itself.exitCode, 1);
    EXPECT_EQ(ReadBytes(m_matrix).size(), 20200u);
}

TEST_F(InfoExportTest, PngHolds16BitHeightsScaledOverTheExportedArea)
{
    ASSERT_EQ(RunCli({"export", m_matrix.string(), "-o", path("h.png").string()}).exitCode, 0);
    const QImage image(QString::fromStdString(path("h.png").string()));
    ASSERT_EQ(image.size(), QSize(3, 2));
    // The casts below read two bytes for each pixel, so the test must stop here if the image has
    // another depth.
    ASSERT_EQ(image.depth(), 16) << image.format();
    // Scaled like the raw export: 3 lies 8 above the lowest height and becomes 8 * 3855 = 30840,
    // and 4 becomes 9 * 3855 = 34695.
    const quint16 expected[2][3] = {{0, 19275, 46260}, {65535, 30840, 34695}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(reinterpret_cast<const quint16 *>(image.constScanLine(y))[x], expected[y][x]) << x << ", " << y;

    // With --full the scale spans the whole grid, -2000 to 1000, instead of -5 to 12. The cell in
    // row 0, column 3 lies just right of the extent.
    ASSERT_EQ(RunCli({"export", m_matrix.string(), "-o", path("full.png").string(), "--full"}).exitCode, 0);
    const QImage full(QString::fromStdString(path("full.png").string()));
    ASSERT_EQ(full.size(), QSize(71, 71));
    EXPECT_EQ(reinterpret_cast<const quint16 *>(full.constScanLine(70))[70], 0);   // -2000, the lowest
    EXPECT_EQ(reinterpret_cast<const quint16 *>(full.constScanLine(0))[3], 65535); // 1000, the highest
}

// The heights GDAL reads, row by row from the top, from gdal_translate's XYZ lines "x y z".
std::vector<long> gdalHeights(const fs::path &file, const fs::path &xyz)
{
    const auto result = clitest::RunProgram("gdal_translate", {"-q", "-of", "XYZ", file.string(), xyz.string()});
    // An ASSERT can't be used in a function that returns a value, so a failed run is recorded here
    // and the function goes on.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The two temporary vectors live until the end of this statement, and by then the string holds
    // its own copy of the bytes.
    std::istringstream lines(std::string(reinterpret_cast<const char *>(ReadBytes(xyz).data()), ReadBytes(xyz).size()));
    std::vector<long> heights;
    double x = 0, y = 0, z = 0;
    while (lines >> x >> y >> z)
        heights.push_back(static_cast<long>(z));
    return heights;
}

TEST_F(InfoExportTest, GdalReadsTheAsciiGridAndThePngAsTheMatrix)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gdalinfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("gdal_translate")).isEmpty())
        GTEST_SKIP()
            << "gdalinfo or gdal_translate not found (Debian package gdal-bin): GDAL interoperability untested";

    // The hill example converted, so GDAL sees a real map; the crafted matrix for the leftovers.
    const fs::path hill = path("hill.mtx");
    const auto convert = RunCli({"convert", clitest::ExampleMap("hill.bmp").string(), "--gradient",
        clitest::GreyRampGradient().string(), "-o", hill.string()});
    ASSERT_EQ(convert.exitCode, 0) << convert.err;
    const auto matrix = std::make_unique<core::HeightMatrix>();
    {
        const std::vector<unsigned char> bytes = ReadBytes(hill);
        *matrix = core::DecodeMatrix(bytes);
    }
    // A cell size other than the default of 1 lets the gdalinfo check below show that GDAL picks
    // it up from the header.
    ASSERT_EQ(RunCli({"export", hill.string(), "-o", path("hill.asc").string(), "--cellsize", "28"}).exitCode, 0);
    ASSERT_EQ(RunCli({"export", hill.string(), "-o", path("hill.png").string()}).exitCode, 0);

    const auto info = clitest::RunProgram("gdalinfo", {"-stats", path("hill.asc").string()});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const int lowest = *std::min_element(matrix->Cells.begin(), matrix->Cells.end());
    const int highest = *std::max_element(matrix->Cells.begin(), matrix->Cells.end());
    EXPECT_NE(info.out.find("Size is 71, 71"), std::string::npos) << info.out;
    // The second number is negative because y falls as the rows go down in a grid stored from the
    // top.
    EXPECT_NE(info.out.find("Pixel Size = (28.000000000000000,-28.000000000000000)"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("STATISTICS_MINIMUM=" + std::to_string(lowest)), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("STATISTICS_MAXIMUM=" + std::to_string(highest)), std::string::npos) << info.out;

    std::vector<long> cells(matrix->Cells.begin(), matrix->Cells.end());
    EXPECT_EQ(gdalHeights(path("hill.asc"), path("asc.xyz")), cells);
    // The PNG holds the heights scaled to 0..65535; the hill rises from 0 to 255, 257 apart.
    std::vector<long> scaled;
    for (const long h : cells)
        scaled.push_back((h - lowest) * 65535 / (highest - lowest));
    // The exact comparison rests on this span: 65535 / 255 is 257 with no remainder, so height 100
    // becomes 25700 and rounding can't make a difference.
    ASSERT_EQ(lowest, 0);
    ASSERT_EQ(highest, 255);
    EXPECT_EQ(gdalHeights(path("hill.png"), path("png.xyz")), scaled);

    // The leftovers of the crafted matrix reach GDAL only with --full.
    ASSERT_EQ(RunCli({"export", m_matrix.string(), "-o", path("full.asc").string(), "--full"}).exitCode, 0);
    const std::vector<long> full = gdalHeights(path("full.asc"), path("full.xyz"));
    // 71 * 71 cells, row by row, so index 71 below is the first cell of row 1, which holds 12.
    ASSERT_EQ(full.size(), 5041u);
    EXPECT_EQ(full.front(), -5);
    EXPECT_EQ(full[71], 12);
    EXPECT_EQ(full.back(), -2000);
}

} // namespace
