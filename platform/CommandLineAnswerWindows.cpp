// A window program's answers to its command line, the Windows form: the handles it inherited, else
// the console of the program that started it.
#include "platform/CommandLineAnswer.h"

#include <windows.h>

#include <string>

namespace platform {
namespace {

// Whether a standard handle leads somewhere: a file, a pipe or a console.
bool leadsSomewhere(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Writes text (UTF-8, lines ending in '\n') to the standard handle which: into a console as
// UTF-16, whatever its code page; into a file or a pipe as the bytes, lines ending in "\r\n" as
// the converter's text output does.
void writeTo(DWORD which, const std::string &text)
{
    const HANDLE handle = ::GetStdHandle(which);
    if (text.empty() || !leadsSomewhere(handle))
        return;
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode)) {
        const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(size), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
        DWORD written = 0;
        ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    std::string lines;
    for (const char c : text) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    DWORD written = 0;
    ::WriteFile(handle, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
}

} // namespace

void WriteCommandLineAnswer(const std::string &out, const std::string &err)
{
    const bool outLeads = leadsSomewhere(::GetStdHandle(STD_OUTPUT_HANDLE));
    const bool errLeads = leadsSomewhere(::GetStdHandle(STD_ERROR_HANDLE));
    // Attached only to answer and end: a window program that stayed in a console would be ended
    // with it when the user closes it.
    if ((!outLeads || !errLeads) && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            if (!outLeads)
                ::SetStdHandle(STD_OUTPUT_HANDLE, console);
            if (!errLeads)
                ::SetStdHandle(STD_ERROR_HANDLE, console);
        }
    }
    writeTo(STD_OUTPUT_HANDLE, out);
    writeTo(STD_ERROR_HANDLE, err);
}

} // namespace platform
