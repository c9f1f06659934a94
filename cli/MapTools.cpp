// Helpers shared by the painter's subcommands: height texts and the output's extension.
#include "cli/MapTools.h"
#include "cli/CliSupport.h"

#include "core/FileNames.h"

namespace cli {

void addHeightTextOptions(CLI::App &command, core::TextFields &fields)
{
    // Passed on exactly as typed, as convert passes them; "--max=-300" works too.
    command.add_option("--max", fields.maximum, "Maximum height text, as given to convert")
        ->capture_default_str()
        ->type_name("T");
    command.add_option("--min", fields.minimum, "Minimum height text, as given to convert")
        ->capture_default_str()
        ->type_name("T");
}

void requireExtension(const std::string &path, const std::string &extension)
{
    if (!core::HasExtension(path, extension))
        throw UsageError("--output", "\"" + path + "\" must be a " + extension + " file");
}

} // namespace cli
