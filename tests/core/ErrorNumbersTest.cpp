// The error numbers as users read them: the guide's table of numbers and descriptions is the
// one the program reports.
#include "core/Errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <new>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/HeightMatrix.h"
#include "core/MapPainting.h"
#include "core/MatrixBuilder.h"
#include "tests/support/Surfaces.h"
#include "tests/support/TempFolder.h"

namespace core {
namespace {

// Reads the guide from the source tree, not from a copy beside the test program. When the file
// can't be opened, nothing is streamed and the result is empty, so the test fails at its search
// for the heading, not here.
std::string GuideErrorsText()
{
    std::ifstream in(std::string(HILLWRIGHT_SOURCE_DIR) + "/docs/guide/errors.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compares both ways: each row's text with what ErrorDescription gives for its number, then the
// error numbers named below with the rows found, so neither a stale row nor a dropped one passes.
// The guide's sample report is then matched against a real failure.
TEST(ErrorNumbersTest, GuideTableGivesTheDescriptionEachNumberIsReportedWith)
{
    const std::string guide = GuideErrorsText();
    const std::size_t section = guide.find("## Error numbers");
    ASSERT_NE(section, std::string::npos) << "docs/guide/errors.md has no error table";
    // The section ends at the next heading of the same level or at the end of the guide. A "### "
    // heading doesn't end it, since the pattern needs a space after two hashes.
    const std::size_t next = guide.find("\n## ", section + 1);
    std::istringstream lines(guide.substr(section, next == std::string::npos ? std::string::npos : next - section));

    // Rows such as "| 13 | Type mismatch | a box that holds no number ... |".
    const std::regex row(R"(^\| *(\d+) *\| *([^|]*[^| ]) *\|)");
    std::set<int> listed;
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch match;
        // The table's heading and its dashed rule have no digits in the first cell, so they are
        // skipped here. Because the second group ends on a character that is neither space nor
        // bar, padding before the bar stays out of the comparison.
        if (!std::regex_search(line, match, row))
            continue;
        const int number = std::stoi(match[1].str());
        EXPECT_TRUE(listed.insert(number).second) << number << " is listed twice";
        EXPECT_EQ(match[2].str(), ErrorDescription(static_cast<ErrorNumber>(number))) << "error " << number;
    }
    // Every number the program can report has its row.
    for (const ErrorNumber number : {ErrorNumber::Overflow, ErrorNumber::OutOfMemory, ErrorNumber::SubscriptOutOfRange,
             ErrorNumber::Conversion, ErrorNumber::Internal, ErrorNumber::FileNotFound, ErrorNumber::DiskFull,
             ErrorNumber::PermissionDenied, ErrorNumber::FileAccess, ErrorNumber::PathNotFound,
             ErrorNumber::InvalidFormat, ErrorNumber::InvalidArgument}) {
        // The list above is written out by hand: a new ErrorNumber goes unchecked for a row until
        // it is added there.
        EXPECT_EQ(listed.count(static_cast<int>(number)), 1u) << "no row for error " << static_cast<int>(number);
    }
    // The example report the guide shows is what a build with the width "abc" reports.
    TextFields fields;
    fields.width = "abc";
    testsupport::PaintedSurface surface;
    HeightMatrix matrix;
    try {
        BuildMatrix(fields, surface, testsupport::GreyRampTable(), matrix);
        FAIL() << "the width abc was taken";
    } catch (const Error &error) {
        const std::string report = "Error " + std::to_string(static_cast<int>(error.number())) + ": " +
            ErrorDescription(error.number()) + "\n\n" + error.what();
        // The fences are part of the search, so the report must fill a code block on its own, with
        // no language tag and no further lines.
        EXPECT_NE(guide.find("```\n" + report + "\n```"), std::string::npos) << report;
    }
}

// Every failure, raised where it really arises, is worded by the one DescribeError: the whole
// sentence naming the file for a message box, and the words that follow the file's name.
TEST(ErrorNumbersTest, EveryFailureIsWordedAndNumberedInOnePlace)
{
    testsupport::TempFolder folder;
    const std::filesystem::path missing = folder / "missing.mtx";
    // An empty whole skips both wording checks, as for the vector index failure, whose text
    // belongs to the standard library. The path and errnoValue count only for failures that are
    // core::Error.
    struct Case {
        const char *label;
        std::function<void()> raise;
        ErrorNumber number;
        std::string whole;
        std::string afterName;
        std::filesystem::path path;
        int errnoValue;
    };
    TextFields bad;
    bad.width = "abc";
    HeightMatrix outside;
    // One past the last valid column, 70, while LastRow keeps its 0. The paint case also passes
    // the bad width text, yet must report the extent.
    outside.LastColumn = 71;
    const Case cases[] = {
        {"missing file", [&] { ReadMatrixFile(missing); }, ErrorNumber::FileNotFound,
            "Cannot open " + missing.string() + " for reading: No such file or directory",
            "cannot open " + missing.string() + " for reading: No such file or directory", missing, ENOENT},
        {"file in use", [&] { throw FileError(missing, FileAction::OpenForWriting, Reason::InUse); },
            ErrorNumber::FileAccess, "Cannot open " + missing.string() + " for writing: in use by another program",
            "cannot open " + missing.string() + " for writing: in use by another program", missing, 0},
        {"short matrix", [&] { DecodeMatrix(std::vector<unsigned char>(3)); }, ErrorNumber::InvalidFormat,
            "a matrix file holds 20180 bytes, these are 3", "a matrix file holds 20180 bytes, these are 3", {}, 0},
        {"bad text",
            [&] {
                testsupport::PaintedSurface surface;
                BuildMatrix(bad, surface, testsupport::GreyRampTable(), outside);
            },
            ErrorNumber::Conversion, "the width text \"abc\" is not a number", "the width text \"abc\" is not a number",
            {}, 0},
        {"paint outside", [&] { PaintMatrix(outside, bad, testsupport::GreyRampTable(), PaintMode::Exact); },
            ErrorNumber::InvalidFormat, "the extent (last column 71, last row 0) lies outside 0..70",
            "the extent (last column 71, last row 0) lies outside 0..70", {}, 0},
        {"out of memory", [] { throw std::bad_alloc(); }, ErrorNumber::OutOfMemory, std::bad_alloc().what(),
            "out of memory", {}, 0},
        {"index check", [] { (void)std::vector<int>().at(1); }, ErrorNumber::SubscriptOutOfRange, "", "", {}, 0},
        {"other", [] { throw std::runtime_error("Something odd"); }, ErrorNumber::Internal, "Something odd",
            "something odd", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        try {
            c.raise();
            // Doesn't leave the test, so the remaining cases still run.
            ADD_FAILURE() << "nothing was raised";
        } catch (const std::exception &error) {
            EXPECT_EQ(ErrorNumberOf(error), c.number);
            if (!c.whole.empty()) {
                EXPECT_EQ(DescribeError(error), c.whole);
                // This form follows a file's name, so the expected texts begin in lower case:
                // "Something odd" becomes "something odd".
                EXPECT_EQ(DescribeError(error, Wording::AfterName), c.afterName);
            }
            // Standard exceptions give null here and have only their number and wording checked.
            if (const auto *own = dynamic_cast<const Error *>(&error)) {
                EXPECT_EQ(own->path(), c.path);
                EXPECT_EQ(own->errnoValue(), c.errnoValue);
                EXPECT_FALSE(own->reason().empty());
            }
        }
    }
}

} // namespace
} // namespace core
