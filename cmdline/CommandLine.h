// Reading the command line as getopt-style tools do where CLI11 reads it otherwise.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class Validator;
} // namespace CLI

namespace cmdline {

// Returns args (the words after the program name, in order) with every "--name=" that names an
// option taking a value spelled out as the two words "--name" and "": an option written with
// "=" and nothing after it gets the empty value, and the word after it is never taken as its
// value. Options are looked up in app and, from the word naming it on, in the chosen subcommand;
// words after "--", and a word that is itself the value of the option before it, stay as they
// are. Throws CLI::ArgumentMismatch for "--name=" on a flag, which takes no value.
std::vector<std::string> SpellOutEmptyValues(CLI::App &app, std::vector<std::string> args);

// A check for options that name a file: the empty text names none, which is a usage error.
CLI::Validator NonEmptyPath();

// A width and a height, each at least 1.
struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size &) const = default;
};

// Reads "WxH" as every size option takes it: two decimal whole numbers, each 1 to largest,
// joined by "x", "X" or the multiplication sign "\u00d7" (UTF-8), nothing else around them.
// Returns std::nullopt for any other text; the option's own message says why.
std::optional<Size> ParseSize(std::string_view text, int largest);

} // namespace cmdline
