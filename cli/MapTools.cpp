// Helpers shared by the painter's subcommands: height texts and the output's extension.
#include "cli/MapTools.h"

#include <algorithm>
#include <cctype>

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
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    if (!lower(path).ends_with(extension) || path.size() <= extension.size())
        throw CLI::ValidationError("--output", "\"" + path + "\" must be a " + extension + " file");
}

} // namespace cli
