// hillwright-view as a user starts it: its command line, with and without a display.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QString>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"

namespace {

// Runs the viewer with args in an environment that names no display at all.
testsupport::ProgramResult runWithoutDisplay(const std::vector<std::string> &args)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return testsupport::runProgram(HILLWRIGHT_VIEW, args, {}, environment);
}

struct CommandCase {
    const char *name;
    std::vector<std::string> args;
    int exitCode;
    const char *out;  // text stdout must hold; empty: stdout must be empty
    const char *err;  // text stderr must hold; empty: stderr must be empty
};

void PrintTo(const CommandCase &c, std::ostream *out)
{
    *out << c.name;
}

class ViewerCommandLine : public testing::TestWithParam<CommandCase> {};

TEST_P(ViewerCommandLine, AnswersWithoutADisplay)
{
    const CommandCase &c = GetParam();
    const testsupport::ProgramResult run = runWithoutDisplay(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    if (*c.out == '\0') {
        EXPECT_EQ(run.out, "");
    } else {
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    }
    if (*c.err == '\0') {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        if (c.exitCode == 1) {  // one plain line, no plugin trace
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewerCommandLine,
    testing::Values(CommandCase{"help", {"--help"}, 0, "--3d", ""},
                    CommandCase{"version", {"--version"}, 0, "hillwright-view 1.0", ""},
                    CommandCase{"no_file", {}, 1, "", "no display"},
                    CommandCase{"a_file", {"some.mtx"}, 1, "", "no display"},
                    CommandCase{"scale_no_number", {"--vertical-scale", "abc"}, 2, "", "--vertical-scale"},
                    CommandCase{"scale_out_of_range", {"--vertical-scale", "9"}, 2, "", "--vertical-scale"},
                    CommandCase{"unknown_option", {"--bogus"}, 2, "", "--bogus"}),
    [](const testing::TestParamInfo<CommandCase> &info) { return std::string(info.param.name); });

} // namespace
