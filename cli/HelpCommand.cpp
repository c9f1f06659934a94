// "hillwright-cli help [COMMAND]": the program's help, or one subcommand's, as --help prints it.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cmdline/CommandSupport.h"

namespace cli {

void AddHelpCommand(CLI::App &command, int &exitCode)
{
    auto topic = std::make_shared<std::string>();
    command.add_option("COMMAND", *topic, "The command to explain; without it, the program's help")
        ->type_name("COMMAND");
    command.callback([&command, topic, &exitCode] {
        CLI::App &program = *command.get_parent();
        if (topic->empty()) {
            // program.help() would hand over to the chosen subcommand: this one.
            std::cout << program.get_formatter()->make_help(&program, program.get_name(), CLI::AppFormatMode::Normal);
            exitCode = cmdline::ExitOk;
            return;
        }
        if (FindSubcommand(*topic) == nullptr) {
            std::cerr << cmdline::ProgramName << ": " << UnknownCommandMessage(*topic) << '\n';
            exitCode = cmdline::ExitUsage;
            return;
        }
        std::cout << program.get_subcommand(*topic)->help(program.get_name());
        exitCode = cmdline::ExitOk;
    });
}

} // namespace cli
