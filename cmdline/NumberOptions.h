// Number options of the command lines, read one way in every locale.
#pragma once

#include <optional>
#include <string>

#include "core/NumberConversions.h"

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace cmdline {

// Adds the option name to command, its value read by core::ReadOptionNumber: "0.5" and "0,5"
// alike whatever the locale, "1e2" as 100, never nan or inf, within range. A text it refuses is a
// usage error told as "<name>: must be ..." (e.g. "--cellsize: must be greater than 0"); the help
// gives the range in words. typeName names the value in the help ("N", "DEG"). The int form takes
// whole numbers only; the optional form is set only when the option is given.
CLI::Option *AddNumberOption(CLI::App &command, const std::string &name, double &value, const std::string &help,
    const core::NumberRange &range, const std::string &typeName = "NUMBER");
CLI::Option *AddNumberOption(CLI::App &command, const std::string &name, std::optional<double> &value,
    const std::string &help, const core::NumberRange &range, const std::string &typeName = "NUMBER");
CLI::Option *AddNumberOption(CLI::App &command, const std::string &name, int &value, const std::string &help,
    core::NumberRange range, const std::string &typeName = "INTEGER");

} // namespace cmdline
