// Helpers shared by the painter's subcommands (palette, template, snap, paint): the height texts
// and the output's extension.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "core/MatrixBuilder.h"

namespace cli {

// Adds "--max T" and "--min T", stored exactly as typed, with the window's defaults.
void addHeightTextOptions(CLI::App &command, core::TextFields &fields);

// Throws UsageError naming --output unless path ends in extension (any letter case).
void requireExtension(const std::string &path, const std::string &extension);

} // namespace cli
