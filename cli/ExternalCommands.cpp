// The external subcommands of hillwright-cli and the way they are run.
#include "cli/ExternalCommands.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "platform/FileSystemPath.h"
#include "platform/ProgramFolder.h"

namespace cli {

namespace {

constexpr ExternalCommand Table[] = {
    {"import", "hillwright-import", "hillwright-import"},
};

} // namespace

const ExternalCommand *FindExternalCommand(std::string_view name)
{
    for (const ExternalCommand &row : Table)
        if (name == row.name)
            return &row;
    return nullptr;
}

int RunExternalCommand(const ExternalCommand &command, const std::vector<std::string> &args)
{
    const std::filesystem::path program = platform::FileSystemPath(platform::ExecutableFolder()) / command.program;
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::cout.flush();
    execv(program.c_str(), argv.data());
    const int reason = errno;
    if (reason == ENOENT)
        std::cerr << ProgramName << ": " << command.name << " needs the " << command.package
                  << " package, which is not installed (apt-get install " << command.package << ")\n";
    else
        std::cerr << ProgramName << ": " << program.string() << ": cannot run: " << std::strerror(reason) << '\n';
    return ExitFailure;
}

void addImportCommand(CLI::App &command, int &exitCode)
{
    command.allow_extras()->prefix_command();
    command.set_help_flag();
    command.footer("Carried out by hillwright-import (package hillwright-import); its options: hillwright-cli import "
                   "--help");
    command.callback(
        [&command, &exitCode] { exitCode = RunExternalCommand(*FindExternalCommand("import"), command.remaining()); });
}

} // namespace cli
