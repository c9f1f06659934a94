// Helpers shared by the painter's subcommands (palette, template, snap, paint): the output's
// extension.
#pragma once

#include <string>

namespace cli {

// Throws UsageError naming --output unless path ends in extension (any letter case).
void RequireExtension(const std::string &path, const std::string &extension);

} // namespace cli
