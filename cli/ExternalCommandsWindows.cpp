// Running an external subcommand, the Windows form: the program beside hillwright-cli.exe runs
// as a child with the same console, and its exit code is the converter's.
#include "cli/ExternalCommands.h"

#include <windows.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "cmdline/CommandSupport.h"
#include "core/FileNames.h"
#include "platform/FileSystemPath.h"
#include "platform/ProgramFolder.h"

namespace cli {

namespace {

// word quoted as the C runtime splits a command line back into its words.
std::wstring quoted(const std::wstring &word)
{
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

} // namespace

int RunExternalCommand(const ExternalCommand &command, const std::vector<std::string> &args)
{
    const std::filesystem::path program =
        platform::FileSystemPath(platform::ExecutableFolder()) / (std::string(command.program) + ".exe");
    std::wstring line = quoted(program.native());
    for (const std::string &arg : args)
        line += L" " + quoted(core::PathFromText(arg).native());
    std::cout.flush();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!::CreateProcessW(
            program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
        std::cerr << cmdline::ProgramName << ": " << command.name << " needs " << command.program
                  << ".exe beside hillwright-cli.exe, which this copy does not have\n";
        return cmdline::ExitFailure;
    }
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = cmdline::ExitFailure;
    ::GetExitCodeProcess(child.hProcess, &code);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    return static_cast<int>(code);
}

} // namespace cli
