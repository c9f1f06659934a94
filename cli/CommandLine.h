// Reading the command line as getopt-style tools do where CLI11 reads it otherwise.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace cli {

// Returns args (the words after the program name, in order) with every "--name=" that names an
// option taking a value spelled out as the two words "--name" and "": an option written with
// "=" and nothing after it gets the empty value, and the word after it is never taken as its
// value. Options are looked up in app and, from the word naming it on, in the chosen subcommand;
// words after "--", and a word that is itself the value of the option before it, stay as they
// are. Throws CLI::ArgumentMismatch for "--name=" on a flag, which takes no value.
std::vector<std::string> SpellOutEmptyValues(CLI::App &app, std::vector<std::string> args);

// A check for options that name a file: the empty text names none, which is a usage error.
CLI::Validator NonEmptyPath();

} // namespace cli
