// The window's command line.
#include "ui/WindowOptions.h"

#include "platform/CommandLineHelp.h"

#include <CLI/CLI.hpp>

#include <ostream>

#include "core/Version.h"

namespace ui {

// CLI11 ends a parse with an exception for --help and --version as well as for errors, so the
// single catch handles them all. The options are bound by reference and filled in during the
// parse.
std::optional<int> ParseWindowOptions(
    int argc, const char *const *argv, WindowOptions &options, std::ostream &out, std::ostream &err)
{
    CLI::App app{"Hillwright: the window that turns a map picture into a height matrix file.\n"
                 "A MAP named here is opened at start as the open button opens a chosen file;\n"
                 "one that cannot be read as a picture is ignored.",
        "hillwright"};
    platform::UsePlainHelp(app);
    app.set_version_flag("--version", std::string("hillwright ") + core::Version);
    // A name without leading dashes makes this a positional argument; it is not required, and
    // options.map stays untouched when it is absent.
    app.add_option("MAP", options.map, "Map picture (*.bmp) to show on the map surface at start");
    platform::AddLanguageOption(app, options.language);
    app.add_flag("--quit-when-shown", options.quitWhenShown,
        "End right after the window's first paint, so that start-up can be timed");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        const int code = app.exit(error, out, err);
        // CLI11 numbers its errors by kind, for example 109 for an unexpected extra argument;
        // every nonzero code becomes 2 here.
        return code == 0 ? ExitOk : ExitUsage;
    }
    return std::nullopt;
}

} // namespace ui
