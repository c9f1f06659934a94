// Helpers shared by the painter's subcommands (palette, template, snap, paint): the height texts,
// the output file and its refusal rules.
#pragma once

#include <CLI/CLI.hpp>

#include <span>
#include <string>

#include "core/MatrixBuilder.h"

namespace cli {

// Adds "--max T" and "--min T", stored exactly as typed, with the window's defaults.
void addHeightTextOptions(CLI::App &command, core::TextFields &fields);

// Adds "-f,--force": replace the output when it exists.
void addForceOption(CLI::App &command, bool &force);

// Throws CLI::ValidationError naming --output unless path ends in extension (any letter case).
void requireExtension(const std::string &path, const std::string &extension);

// Writes bytes whole to output (the old content or all the new bytes, never a part), refusing an
// existing file unless force. Returns ExitOk, or prints why and returns ExitFailure.
int writeOutput(const std::string &output, std::span<const unsigned char> bytes, bool force);

} // namespace cli
