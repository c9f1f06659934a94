// hillwright as a user starts it: --help, --version and usage errors need no display, and a map
// named at start opens without a question.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QString>

#include <string>

#include "tests/support/CommandCases.h"

namespace {

using testsupport::CommandCase;

class WindowCommandLine : public testing::TestWithParam<CommandCase> {};

TEST_P(WindowCommandLine, AnswersWithoutADisplay)
{
#ifdef _WIN32
    if (std::string(GetParam().err) == "no display")
        GTEST_SKIP() << "Windows always has a desktop to open the window on";
#endif
    testsupport::ExpectAnswer(GetParam(), testsupport::RunWithoutDisplay(HILLWRIGHT_WINDOW, GetParam().args));
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowCommandLine,
    testing::Values(CommandCase{"help", {"--help"}, 0, "[MAP]", ""},
        CommandCase{"help_after_a_map", {"map.bmp", "-h"}, 0, "[MAP]", ""},
        CommandCase{"version", {"--version"}, 0, "hillwright 1.0", ""}, CommandCase{"no_map", {}, 1, "", "no display"},
        CommandCase{"a_map", {"map.bmp"}, 1, "", "no display"},
        CommandCase{"two_maps", {"a.bmp", "b.bmp"}, 2, "", "b.bmp"},
        CommandCase{"unknown_option", {"--bogus"}, 2, "", "--bogus"}),
    [](const testing::TestParamInfo<CommandCase> &info) { return std::string(info.param.name); });

// Started offscreen with a map, readable or not, the window opens and asks nothing: a question
// would keep it from ending after its first paint.
TEST(WindowCommandTest, StartsWithAMapReadableOrNot)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char *map : {HILLWRIGHT_SOURCE_DIR "/examples/hill.bmp", "no-such-map.bmp"}) {
        SCOPED_TRACE(map);
        const testsupport::ProgramResult run =
            testsupport::RunProgram(HILLWRIGHT_WINDOW, {map, "--quit-when-shown"}, {}, environment);
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
}

} // namespace
