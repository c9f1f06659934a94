// Placeholder until the export subcommand lands.
#include "cli/Commands.h"

void cli::addExportCommand(CLI::App &, int &) {}
