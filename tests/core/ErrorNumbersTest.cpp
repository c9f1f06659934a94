// The error numbers as users read them: the README's table of numbers and descriptions is the
// one the program reports.
#include "core/Errors.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/HeightMatrix.h"
#include "core/MatrixBuilder.h"
#include "tests/support/Surfaces.h"

namespace core {
namespace {

std::string ReadmeText()
{
    std::ifstream in(std::string(HILLWRIGHT_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ErrorNumbersTest, ReadmeTableGivesTheDescriptionEachNumberIsReportedWith)
{
    const std::string readme = ReadmeText();
    const std::size_t section = readme.find("## Error numbers");
    ASSERT_NE(section, std::string::npos) << "the README has no error table";
    const std::size_t next = readme.find("\n## ", section + 1);
    std::istringstream lines(readme.substr(section, next == std::string::npos ? std::string::npos : next - section));

    // Rows such as "| 13 | Type mismatch | a box that holds no number ... |".
    const std::regex row(R"(^\| *(\d+) *\| *([^|]*[^| ]) *\|)");
    std::set<int> listed;
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch match;
        if (!std::regex_search(line, match, row))
            continue;
        const int number = std::stoi(match[1].str());
        EXPECT_TRUE(listed.insert(number).second) << number << " is listed twice";
        EXPECT_EQ(match[2].str(), ErrorDescription(static_cast<ErrorNumber>(number))) << "error " << number;
    }
    // Every number the program can report has its row.
    for (const ErrorNumber number :
        {ErrorNumber::Overflow, ErrorNumber::OutOfMemory, ErrorNumber::SubscriptOutOfRange, ErrorNumber::Conversion,
            ErrorNumber::Internal, ErrorNumber::FileNotFound, ErrorNumber::DiskFull, ErrorNumber::PermissionDenied,
            ErrorNumber::FileAccess, ErrorNumber::PathNotFound, ErrorNumber::InvalidFormat}) {
        EXPECT_EQ(listed.count(static_cast<int>(number)), 1u) << "no row for error " << static_cast<int>(number);
    }
    // The example report the README shows is what a build with the width "abc" reports.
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
        EXPECT_NE(readme.find("```\n" + report + "\n```"), std::string::npos) << report;
    }
}

} // namespace
} // namespace core
