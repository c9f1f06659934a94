// A window program's answers to its command line, the Windows form: the handles it inherited, else
// the console of the program that started it.
#include "platform/CommandLineAnswer.h"

#include <windows.h>

#include <string>

#include "core/ProgramText.h"

namespace platform {
namespace {

// Whether a standard handle leads somewhere: a file, a pipe or a console.
bool leadsSomewhere(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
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
    // Into a console as its characters, whatever its code page; into a file or pipe as the bytes.
    core::WriteProgramText(core::TextStream::Output, out);
    core::WriteProgramText(core::TextStream::Error, err);
}

} // namespace platform
