// hillwright as a user starts it: --help, --version and usage errors need no display, and a map
// named at start opens without a question.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QString>

#include <string>
#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#endif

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

#ifdef _WIN32
// Typed in a console without redirection (`hillwright --help` in cmd), the window program, which
// has no console of its own, answers in the console it was started from.
TEST(WindowCommandTest, HelpTypedInAConsoleShowsThere)
{
    ::FreeConsole();
    ASSERT_TRUE(::AllocConsole()) << ::GetLastError();
    const HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(screen, INVALID_HANDLE_VALUE);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(screen, &info)) {
        ::CloseHandle(screen);
        ::FreeConsole();
        GTEST_SKIP() << "this console cannot be read back (Wine without a terminal gives one of no screen)";
    }

    std::wstring command = L"\"" + std::filesystem::path(HILLWRIGHT_WINDOW).make_preferred().native() + L"\" --help";
    // No standard handles at all, as a window program started from cmd has.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(
        ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child))
        << ::GetLastError();
    EXPECT_EQ(::WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    ::GetExitCodeProcess(child.hProcess, &exitCode);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    EXPECT_EQ(exitCode, 0u);

    std::wstring shown(static_cast<std::size_t>(info.dwSize.X) * static_cast<std::size_t>(info.dwSize.Y), L' ');
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(screen, shown.data(), static_cast<DWORD>(shown.size()), COORD{0, 0}, &read);
    ::CloseHandle(screen);
    ::FreeConsole();
    EXPECT_NE(shown.find(L"[MAP]"), std::wstring::npos) << "the help did not reach the console";
}
#endif

} // namespace
