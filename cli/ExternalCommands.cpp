// The external subcommands of hillwright-cli and the way they are run.
#include "cli/ExternalCommands.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "cli/Commands.h"
#include "cmdline/CommandSupport.h"
#include "platform/FileSystemPath.h"
#include "platform/ProgramFolder.h"

namespace cli {

namespace {

// Holds the table of subcommands that separate programs carry out, and registers import, whose
// callback passes the words left over by the parser to RunExternalCommand.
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

void AddImportCommand(CLI::App &command, int &exitCode)
{
    command.allow_extras()->prefix_command();
    // Removes this subcommand's own help flag, so that --help stays among the words passed on.
    command.set_help_flag();
    command.footer("Carried out by hillwright-import (package hillwright-import); its options: hillwright-cli import "
                   "--help");
    // The lookup is dereferenced unchecked: the "import" row must stay in Table.
    command.callback(
        [&command, &exitCode] { exitCode = RunExternalCommand(*FindExternalCommand("import"), command.remaining()); });
}

} // namespace cli
