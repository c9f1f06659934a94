// hillwright-cli inspect end to end: the survey report, the --pixels dump, the --audit picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/FileNames.h"
#include "tests/cli/CliRunner.h"

namespace fs = std::filesystem;
using clitest::RunCli;

namespace {

// Runs the inspect command on a small picture and a small gradient, both crafted so that each
// count in the report can be checked by hand. The fixture writes the two files into a temporary
// folder before each test. The tests then look at the three outputs: the text report, the --pixels
// dump and the --audit picture, which is loaded again and examined block by block. The expected
// numbers all derive from the 6 x 4 rows in SetUp, so a change to one pixel there means new
// numbers in several tests.
const QRgb Black = qRgb(0, 0, 0);
const QRgb Grey = qRgb(0x40, 0x40, 0x40);
const QRgb White = qRgb(255, 255, 255);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Magenta = qRgb(255, 0, 255); // the border colour

class InspectTest : public ::testing::Test {
protected:
    // The gradient file holds just four entries of four bytes. Grey is in it twice and black fills
    // the rest of the table, so the tests can tell which of several equal entries a match reports.
    void SetUp() override
    {
        // Entries 0 black, 1 grey, 2 white, 3 grey again; the rest of the table stays 0 (black).
        clitest::WriteBytes(m_gradient, {0, 0, 0, 0, 0x40, 0x40, 0x40, 0, 0xFF, 0xFF, 0xFF, 0, 0x40, 0x40, 0x40, 0});
        // A 6 x 4 map; row 0 has a border-coloured gap at x = 3 that does not end the scan.
        const QRgb rows[4][6] = {
            {Black, Grey, Red, Magenta, Red, Blue},
            {White, Red, Black, Black, Black, Black},
            {Grey, Magenta, Black, Black, Black, Red},
            {Black, Black, Black, Black, Black, Black},
        };
        QImage image(6, 4, QImage::Format_RGB32);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                image.setPixel(x, y, rows[y][x]);
        ASSERT_TRUE(image.save(QString::fromStdString(m_map), "BMP"));
    }

    fs::path path(const std::string &name) const { return fs::path(m_dir.path().toStdString()) / name; }

    // Must stay declared before the two names below, whose initialisers call path() and so read
    // the folder.
    QTemporaryDir m_dir;
    const std::string m_map = path("crafted.bmp").string();
    const std::string m_gradient = path("small.pix").string();
};

TEST_F(InspectTest, ReportsWhatABuildSeesAndEveryColourTheGradientLacks)
{
    const auto result = RunCli({"inspect", m_map, "--gradient", m_gradient});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Black, grey and white match 2, 5, 4 and 6 pixels in rows 0 to 3, 17 in all; four red, two
    // magenta and one blue make up the other 7. The largest index is 2, for white, because grey
    // counts as entry 1 and not as its repeat, 3, and black as entry 0. Each colour is given first
    // as BBGGRR and then as #RRGGBB, so red reads 0000ff #ff0000.
    EXPECT_EQ(result.out,
        "map: " + m_map +
            "\n"
            "gradient: " +
            core::PathText(m_gradient) +
            "\n"
            "picture: 6 x 4 pixels\n"
            "last column: 5\n"
            "last row: 3\n"
            "scanned rectangle: columns 0 to 5, rows 0 to 3 (24 pixels)\n"
            "matched pixels: 17 of 24\n"
            "largest matched index: 2\n"
            "unmatched colours: 3 (7 pixels, their cells are left as they were)\n"
            "  0000ff #ff0000: 4 pixels, first at (2, 0)\n"
            "  ff00ff #ff00ff: 2 pixels, first at (3, 0)\n"
            "  ff0000 #0000ff: 1 pixel, first at (5, 0)\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(InspectTest, SaysWhenTheTopRowIsAllBorderAndWhenThePictureIsLarger)
{
    // Larger than the 71 x 71 surface both ways, so the last row must stop at 70 although the
    // picture has 80.
    QImage large(100, 80, QImage::Format_RGB32);
    large.fill(Black);
    for (int x = 0; x < 100; ++x)
        large.setPixel(x, 0, Magenta);
    const std::string map = path("large.bmp").string();
    ASSERT_TRUE(large.save(QString::fromStdString(map), "BMP"));

    const auto result = RunCli({"inspect", map, "--gradient", m_gradient});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // With no end found in row 0, only column 0 is scanned. Its top pixel is magenta and the 70
    // below it are black, which gives 70 matches of 71 and one unmatched pixel at (0, 0).
    for (const std::string line : {"picture: 100 x 80 pixels (only the top-left 71 x 71 are read)\n",
             "last column: 0 (row 0 is all border colour: a build keeps the previous value)\n", "last row: 70\n",
             "scanned rectangle: columns 0 to 0, rows 0 to 70 (71 pixels)\n", "matched pixels: 70 of 71\n",
             "largest matched index: 0\n", "  ff00ff #ff00ff: 1 pixel, first at (0, 0)\n"})
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "in:\n" << result.out;
}

TEST_F(InspectTest, PixelsPrintsTheWholeSurfaceRowByRow)
{
    const auto result = RunCli({"inspect", m_map, "--pixels", "--gradient", m_gradient});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::istringstream lines(result.out);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> tokens;
        std::string::size_type start = 0;
        // Splits at each single blank, so a doubled or trailing blank gives an empty token instead
        // of being skipped as stream extraction would do. The last token has no blank after it,
        // and substr then runs to the end of the line.
        for (auto blank = line.find(' ');; blank = line.find(' ', start)) {
            tokens.push_back(line.substr(start, blank - start));
            if (blank == std::string::npos)
                break;
            start = blank + 1;
        }
        rows.push_back(tokens);
    }
    // Exactly 71 lines also means that none of the report is printed along with the dump.
    ASSERT_EQ(rows.size(), 71u);
    // getline returns the same lines with or without a final newline, so it is checked separately.
    EXPECT_EQ(result.out.back(), '\n');
    for (const auto &row : rows) {
        ASSERT_EQ(row.size(), 71u);
        for (const std::string &token : row)
            ASSERT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
        // An empty token passes the digit check above; only its length gives it away.
        for (const std::string &token : row)
            ASSERT_EQ(token.size(), 6u) << token;
    }
    // Colours as 0xBBGGRR: red reads 0000ff, blue ff0000; outside the picture the border colour.
    EXPECT_EQ(std::vector<std::string>(rows[0].begin(), rows[0].begin() + 7),
        (std::vector<std::string>{"000000", "404040", "0000ff", "ff00ff", "0000ff", "ff0000", "ff00ff"}));
    EXPECT_EQ(rows[1][0], "ffffff");
    // The bottom right pixel of the picture; the next two checks are the first row below it and
    // the far corner of the surface.
    EXPECT_EQ(rows[3][5], "000000");
    EXPECT_EQ(rows[4][0], "ff00ff");
    EXPECT_EQ(rows[70][70], "ff00ff");
}

TEST_F(InspectTest, AuditMarksUnmatchedPixelsAndDimsWhatLiesOutside)
{
    const fs::path audit = path("audit.png");
    const auto result = RunCli({"inspect", m_map, "--gradient", m_gradient, "--audit", audit.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const QImage picture(QString::fromStdString(audit.string()), "PNG");
    ASSERT_FALSE(picture.isNull());
    // 71 map pixels at 8 audit pixels each. The width is 568 for a picture only 6 pixels wide,
    // because the audit shows the whole surface.
    EXPECT_EQ(picture.width(), 568);
    EXPECT_GT(picture.height(), 568); // the legend strip below the map

    // Each map pixel is an 8 x 8 block; returns whether all of it has one colour.
    const auto blockColours = [&](int x, int y) {
        // Gathers the distinct colours of one block in the order they are met. Alpha is forced to
        // 0xFF so that the values compare equal to those from qRgb, which are opaque.
        std::vector<QRgb> seen;
        for (int dy = 0; dy < 8; ++dy)
            for (int dx = 0; dx < 8; ++dx)
                if (std::find(seen.begin(), seen.end(), picture.pixel(8 * x + dx, 8 * y + dy) | 0xFF000000u) ==
                    seen.end())
                    seen.push_back(picture.pixel(8 * x + dx, 8 * y + dy) | 0xFF000000u);
        return seen;
    };
    EXPECT_EQ(blockColours(0, 1), std::vector<QRgb>{White}); // matched: its colour, unmarked
    EXPECT_EQ(blockColours(1, 0), std::vector<QRgb>{Grey});
    // These four cover red, blue and magenta. Magenta inside the scanned rectangle is marked like
    // any other colour the gradient lacks, both in the gap of row 0 and at (1, 2).
    for (const auto &[x, y] : {std::pair{2, 0}, std::pair{3, 0}, std::pair{5, 0}, std::pair{1, 2}}) {
        const auto colours = blockColours(x, y);
        EXPECT_EQ(colours.size(), 2u) << "(" << x << ", " << y << ")"; // the colour and its mark
    }
    // Outside the 6 x 4 rectangle the border colour is dimmed, not shown as it is.
    const auto outside = blockColours(10, 10);
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_NE(outside[0], Magenta);
}

TEST_F(InspectTest, FailuresNameTheFile)
{
    const std::string missingGradient = path("missing.pix").string();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // A file that can't be read ends with 1 and names the file; a missing MAP or a missing value
    // for --audit is a command line error and ends with 2.
    const std::vector<Case> cases = {
        {{"inspect", path("nothere.bmp").string(), "--gradient", m_gradient}, 1,
            "hillwright-cli: " + path("nothere.bmp").string() + ": cannot read the picture"},
        {{"inspect", m_map, "--gradient", missingGradient}, 1,
            "hillwright-cli: gradient: cannot open " + core::PathText(missingGradient)},
        {{"inspect", "--gradient", m_gradient}, 2, "MAP"},
        {{"inspect", m_map, "--audit"}, 2, "audit"},
    };
    for (const Case &c : cases) {
        const auto result = RunCli(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << ::testing::PrintToString(c.args);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // Nothing may reach standard output on failure, so a script that reads it never takes half
        // a report for a whole one.
        EXPECT_EQ(result.out, "");
    }
    // Inspecting with a gradient that is not there must not create one.
    EXPECT_FALSE(fs::exists(missingGradient));
}

} // namespace
