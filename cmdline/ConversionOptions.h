// The options that say how a map picture is converted, declared once for the converter's
// subcommands and the viewer, so that their names, defaults, checks and help cannot drift apart.
#pragma once

#include <string>

#include "core/MatrixBuilder.h"

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace cmdline {

// Which of the four texts a command takes.
enum class TextSet {
    All,     // --max, --min, --width, --length: the command converts a map
    Heights, // --max and --min: the command paints or names heights for them
};

// The options AddTextOptions added; width and length are nullptr for TextSet::Heights.
struct TextOptions {
    CLI::Option *maximum = nullptr;
    CLI::Option *minimum = nullptr;
    CLI::Option *width = nullptr;
    CLI::Option *length = nullptr;
};

// Adds the texts of set to command, each stored into fields exactly as typed (so "--max=-300"
// and "--min 1,5" reach the conversion as the window's boxes would hold them), their defaults
// the window's and shown in the help. context ends each help line, saying what the texts are for
// in this command (", as given to convert"; " for a map picture"); it may be empty.
TextOptions AddTextOptions(CLI::App &command, core::TextFields &fields, TextSet set, const std::string &context = {});

// Adds "--gradient FILE", storing the name as typed; not given, the path stays empty and means
// gradient.pix in the program folder (platform::GradientSource). An empty name names no file: a
// usage error, exit 2, the one rule about it.
CLI::Option *AddGradientOption(CLI::App &command, std::string &path);

} // namespace cmdline
