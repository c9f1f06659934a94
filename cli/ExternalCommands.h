// Subcommands carried out by programs of their own beside hillwright-cli, as git runs its
// external commands: "hillwright-cli import ..." runs hillwright-import with the same words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
} // namespace CLI

namespace cli {

// One external subcommand: the word, the program in the program folder, the package bringing it.
struct ExternalCommand {
    const char *name;
    const char *program;
    const char *package;
};

// Returns the external subcommand named name, or nullptr.
const ExternalCommand *FindExternalCommand(std::string_view name);

// Runs the command's program from the folder of the running executable with args (the words
// after the subcommand's name) in place of this process; returns only when it cannot: prints
// which package to install when the program is missing, or why it cannot be run, and returns
// cmdline::ExitFailure.
int RunExternalCommand(const ExternalCommand &command, const std::vector<std::string> &args);

// The registration of the "import" row of the subcommand table: its help names the program,
// and it takes every word after it for hillwright-import.
void AddImportCommand(CLI::App &command, int &exitCode);

} // namespace cli
