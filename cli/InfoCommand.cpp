// Placeholder until the info subcommand lands.
#include "cli/Commands.h"

void cli::addInfoCommand(CLI::App &, int &) {}
