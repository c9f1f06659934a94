// Running an external subcommand, the POSIX form: the program replaces hillwright-cli (execv).
#include "cli/ExternalCommands.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "cli/Commands.h"
#include "cmdline/CommandSupport.h"
#include "platform/FileSystemPath.h"
#include "platform/ProgramFolder.h"

namespace cli {

// Starts the program from the executable's folder in place of this process. execv returns only on
// failure, so what follows it is the error path.
int RunExternalCommand(const ExternalCommand &command, const std::vector<std::string> &args)
{
    const std::filesystem::path program = platform::FileSystemPath(platform::ExecutableFolder()) / command.program;
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    // execv takes mutable pointers ended by a null one; these point into words, which must not
    // change or grow from here on.
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // Text still buffered would be lost when the process is replaced.
    std::cout.flush();
    execv(program.c_str(), argv.data());
    // Saved at once, since the output below may change errno.
    const int reason = errno;
    if (reason == ENOENT)
        std::cerr << cmdline::ProgramName << ": " << command.name << " needs the " << command.package
                  << " package, which is not installed (apt-get install " << command.package << ")\n";
    else
        std::cerr << cmdline::ProgramName << ": " << program.string() << ": cannot run: " << std::strerror(reason)
                  << '\n';
    return cmdline::ExitFailure;
}

} // namespace cli
