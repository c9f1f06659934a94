// The subcommand table of hillwright-cli; the exit codes every subcommand shares are
// cmdline's (cmdline/CommandSupport.h).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace CLI {
class App;
} // namespace CLI

namespace cli {

// One subcommand. main() makes a CLI11 subcommand of each row (name and help line) and hands it
// to the row's registration, which adds the options and a callback storing the exit code in
// exitCode. Adding a subcommand is a file with its registration plus one row in Subcommands.cpp.
struct Subcommand {
    const char *name;
    void (*registration)(CLI::App &command, int &exitCode);
    const char *help;
    bool needsGui; // draws text, so it needs a QGuiApplication (fonts); others run on a plain one
};

// Returns the table, in the order the help lists the subcommands.
std::span<const Subcommand> Subcommands();

// Returns the row named name, or nullptr.
const Subcommand *FindSubcommand(std::string_view name);

// Adds every subcommand of the table to app, and the footer listing the exit codes.
void RegisterSubcommands(CLI::App &app, int &exitCode);

// Returns "unknown command "word"; the commands are a, b … and z" for stderr, without the
// program name and newline.
std::string UnknownCommandMessage(std::string_view word);

} // namespace cli
