// The subcommands of hillwright-cli; each adds itself to the application and runs when chosen.
#pragma once

#include <CLI/CLI.hpp>

namespace cli {

// Exit codes shared by every subcommand.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;  // a file failed (message on stderr)
inline constexpr int ExitUsage = 2;    // the command line itself is wrong

// Each adds one subcommand to app. The subcommand's callback stores its exit code in exitCode.
void addConvertCommand(CLI::App &app, int &exitCode);
void addInspectCommand(CLI::App &app, int &exitCode);
void addInfoCommand(CLI::App &app, int &exitCode);
void addExportCommand(CLI::App &app, int &exitCode);
void addGradientCommand(CLI::App &app, int &exitCode);

} // namespace cli
