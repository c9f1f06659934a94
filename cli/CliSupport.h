// Small helpers shared by the subcommands of hillwright-cli: messages, the gradient, paths, colours.
#pragma once

#include <QString>

#include <CLI/CLI.hpp>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "core/GradientTable.h"

namespace cli {

inline constexpr const char *ProgramName = "hillwright-cli";

// Prints "hillwright-cli: <subject>: <reason>" on stderr; subject is usually a file name.
void printError(const std::string &subject, const std::string &reason);

// Returns the plain-words reason of a failure for a message that already names the file, built
// from the failure's fields: "cannot read the picture: <reader's reason>" for a picture,
// "cannot write: <reason>" for an output, "out of memory", or the core's own sentence; the first
// letter in lower case so it reads on after "file: ".
std::string reasonOf(const std::exception &error);

// Returns the gradient file a command uses: explicitPath when given, otherwise gradient.pix in
// the program folder.
std::filesystem::path gradientPath(const std::string &explicitPath);

// Loads the gradient as the window does: the program folder's gradient.pix is created empty when
// missing, while a file the user named explicitly must exist (nothing is created at that path).
// Throws core::FileError when the file cannot be opened or read.
core::GradientTable loadGradient(const std::string &explicitPath);

// Adds "--gradient FILE" to command, storing the path as typed (empty: the program folder's).
CLI::Option *addGradientOption(CLI::App &command, std::string &path);

// Converts a path given on the command line into the QString that Qt's file access expects.
QString toQtPath(const std::string &path);

// Returns the items joined for a sentence: "a, b, c or d" (lastJoin between the last two).
std::string joinedAlternatives(const std::vector<std::string> &items, const std::string &lastJoin = " or ");

// "bbggrr": the colour value 0x00BBGGRR as six lower-case hex digits.
std::string colourHex(std::int32_t colour);

// "#rrggbb": the same colour as people write it.
std::string colourHtml(std::int32_t colour);

} // namespace cli
