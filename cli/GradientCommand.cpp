// Placeholder until the gradient subcommand lands.
#include "cli/Commands.h"

void cli::addGradientCommand(CLI::App &, int &) {}
