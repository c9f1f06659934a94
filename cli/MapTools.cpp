// Helpers shared by the painter's subcommands: height texts, --force and whole-file outputs.
#include "cli/MapTools.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "platform/ExportFiles.h"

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

void addForceOption(CLI::App &command, bool &force)
{
    command.add_flag("-f,--force", force, "Replace OUT when it exists");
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

int writeOutput(const std::string &output, std::span<const unsigned char> bytes, bool force)
{
    try {
        platform::WriteFileWhole(toQtPath(output),
                                 QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size())),
                                 force ? platform::ExistingFile::Replace : platform::ExistingFile::Keep);
    } catch (const platform::ExportError &error) {
        const bool exists = error.kind() == platform::ExportError::Kind::Exists;
        printError(output, reasonOf(error) + (exists ? " (use --force to replace it)" : ""));
        return ExitFailure;
    } catch (const std::exception &error) {
        printError(output, reasonOf(error));
        return ExitFailure;
    }
    return ExitOk;
}

} // namespace cli
