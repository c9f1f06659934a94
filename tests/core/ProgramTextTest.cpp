// A program's text reaches each kind of stream the way it reads there: the UTF-8 bytes in a file or
// a pipe (lines ending in "\r\n" on Windows), the characters in a Windows console whatever its code
// page, and nothing where a Windows program has no stream at all.
#include "core/ProgramText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace core {
namespace {

const std::string Text =
    "\xd0\x9c\xd0\xbe\xd0\xb8 \xd0\xba\xd0\xb0\xd1\x80\xd1\x82\xd1\x8b\\\xd1\x85\xd0\xbe\xd0\xbb\xd0\xbc 1.bmp -> "
    "\xe5\xb1\xb1.mtx \xf0\x9f\x97\xbb\n"; // "Мои карты\холм 1.bmp -> 山.mtx 🗻"

std::string bytesOf(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

#ifdef _WIN32
const std::string Written = Text.substr(0, Text.size() - 1) + "\r\n";

// Puts handle in the place of the standard output until the end of the scope.
class StandardOutputAs final {
public:
    explicit StandardOutputAs(HANDLE handle) : m_old(::GetStdHandle(STD_OUTPUT_HANDLE))
    {
        ::SetStdHandle(STD_OUTPUT_HANDLE, handle);
    }
    StandardOutputAs(const StandardOutputAs &) = delete;
    StandardOutputAs &operator=(const StandardOutputAs &) = delete;
    ~StandardOutputAs() { ::SetStdHandle(STD_OUTPUT_HANDLE, m_old); }

private:
    HANDLE m_old;
};

TEST(ProgramTextTest, AFileAndAPipeTakeTheUtf8BytesAndNoStreamTakesNothing)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "hillwright-program-text.txt";
    HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    {
        const StandardOutputAs redirected(handle);
        EXPECT_EQ(SinkOf(TextStream::Output), TextSink::Bytes);
        EXPECT_TRUE(WriteProgramText(TextStream::Output, Text));
    }
    ::CloseHandle(handle);
    EXPECT_EQ(bytesOf(file), Written);
    std::filesystem::remove(file);

    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, nullptr, 65536));
    {
        const StandardOutputAs redirected(writeEnd);
        EXPECT_EQ(SinkOf(TextStream::Output), TextSink::Bytes);
        EXPECT_TRUE(WriteProgramText(TextStream::Output, Text));
    }
    ::CloseHandle(writeEnd);
    std::string got(256, '\0');
    DWORD read = 0;
    ::ReadFile(readEnd, got.data(), static_cast<DWORD>(got.size()), &read, nullptr);
    ::CloseHandle(readEnd);
    EXPECT_EQ(got.substr(0, read), Written);

    const StandardOutputAs nowhere(INVALID_HANDLE_VALUE);
    EXPECT_EQ(SinkOf(TextStream::Output), TextSink::Nowhere);
    EXPECT_TRUE(WriteProgramText(TextStream::Output, Text));
}

// The characters in the console from the start of its buffer, count of them.
std::wstring consoleCharacters(HANDLE console, DWORD count)
{
    std::wstring cells(count, L'\0');
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(console, cells.data(), count, COORD{0, 0}, &read);
    cells.resize(read);
    return cells;
}

TEST(ProgramTextTest, AConsoleShowsTheCharactersWhateverItsCodePage)
{
    if (::GetConsoleWindow() == nullptr && !::AllocConsole())
        GTEST_SKIP() << "no console could be made for this test";
    HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(console, INVALID_HANDLE_VALUE);
    ::SetConsoleOutputCP(866); // a Russian cmd's: the bytes of UTF-8 would show as other letters
    ::SetConsoleScreenBufferSize(console, COORD{100, 100});
    const StandardOutputAs redirected(console);
    EXPECT_EQ(SinkOf(TextStream::Output), TextSink::Console);

    // Through std::cout, a character cut by the end of its buffer among them (4096 bytes).
    const wchar_t *const expected =
        L"\x41c\x43e\x438 \x43a\x430\x440\x442\x44b\\\x445\x43e\x43b\x43c 1.bmp -> \x5c71.mtx ";
    ::SetConsoleCursorPosition(console, COORD{0, 0});
    SendStandardStreamsThroughProgramText();
    std::cout << std::string(4095, 'a') << "\xd0\xb6\xd0\xb6" << std::flush;
    EXPECT_TRUE(std::cout.good());
    const std::wstring cells = consoleCharacters(console, 4097);
    EXPECT_EQ(cells, std::wstring(4095, L'a') + L"\x436\x436");

    ::SetConsoleCursorPosition(console, COORD{0, 0});
    EXPECT_TRUE(WriteProgramText(TextStream::Output, Text));
    EXPECT_EQ(consoleCharacters(console, static_cast<DWORD>(std::wcslen(expected))), expected);
    ::CloseHandle(console);
}
#else
TEST(ProgramTextTest, EveryStreamTakesTheUtf8Bytes)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "hillwright-program-text.txt";
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ASSERT_NE(std::freopen(file.c_str(), "wb", stdout), nullptr);
    EXPECT_EQ(SinkOf(TextStream::Output), TextSink::Bytes);
    const bool written = WriteProgramText(TextStream::Output, Text);
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    EXPECT_TRUE(written);
    EXPECT_EQ(bytesOf(file), Text);
    std::filesystem::remove(file);
}
#endif

} // namespace
} // namespace core
