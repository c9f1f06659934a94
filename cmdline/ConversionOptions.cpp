// The conversion options shared by the converter's subcommands and the viewer.
#include "cmdline/ConversionOptions.h"

#include <CLI/CLI.hpp>

#include "cmdline/CommandLine.h"

namespace cmdline {

TextOptions AddTextOptions(CLI::App &command, core::TextFields &fields, TextSet set, const std::string &context)
{
    // capture_default_str takes the text held at this moment as the default shown in the help, so
    // fields must be filled before the call. The options write into fields during parsing, so it
    // must also outlive the parse.
    const auto add = [&](const char *name, std::string &text, const std::string &help) {
        return command.add_option(name, text, help + context)->capture_default_str()->type_name("T");
    };
    TextOptions options;
    options.maximum = add("--max", fields.maximum, "Maximum height text");
    options.minimum = add("--min", fields.minimum, "Minimum height text");
    if (set == TextSet::All) {
        options.width = add("--width", fields.width, "Width text (the header's Width)");
        options.length = add("--length", fields.length, "Length text (the header's Length)");
    }
    return options;
}

CLI::Option *AddGradientOption(CLI::App &command, std::string &path)
{
    // CLI11 runs the check only on a value that was given, so leaving the option out keeps path
    // empty without an error.
    return command
        .add_option("--gradient", path,
            "Gradient file (1024 bytes, entry k at offset 4k as 0x00BBGGRR); "
            "default: gradient.pix in the program folder, created empty when "
            "missing")
        ->check(NonEmptyPath())
        ->type_name("FILE");
}

} // namespace cmdline
