// Shared helpers of hillwright-cli: error messages, gradient loading, outputs, path and colour
// formatting.
#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"

#include <QFile>

#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "core/Errors.h"
#include "core/FileAccess.h"
#include "core/FileNames.h"
#include "platform/ExportFiles.h"
#include "platform/FileSystemPath.h"
#include "platform/GradientSource.h"
#include "platform/MapImage.h"

namespace cli {

// The program name and the newline are added here, so a reason passed in should carry neither.
void PrintError(const std::string &subject, const std::string &reason)
{
    std::cerr << ProgramName << ": " << subject << ": " << reason << '\n';
}

// The option travels as the last field of the details, with the file left empty and the number 0,
// because the error concerns a word of the command line and not a file.
UsageError::UsageError(const std::string &option, const core::Cause &cause)
    : core::Error(
          core::ErrorNumber::InvalidArgument, cause, core::ErrorDetails{core::FileAction::Option, {}, 0, {}, option})
{
}

int ReportUsageError(const CLI::App &app, const UsageError &error)
{
    // Wrapping the text in a CLI11 error lets app print it in its own format. The code that exit
    // returns is CLI11's own and is dropped in favour of ExitUsage.
    app.exit(CLI::ValidationError(error.what()));
    return ExitUsage;
}

bool OutputIsInput(const std::string &output, std::initializer_list<ReadFile> inputs)
{
    // The span only borrows the caller's list, which lives until the call ends; the match is held
    // by value.
    if (const std::optional<ReadFile> input =
            core::InputAt(core::PathFromText(output), std::span(inputs.begin(), inputs.size()))) {
        PrintError(output, "is " + input->role + "; choose another output");
        return true;
    }
    return false;
}

// Asks the same GradientSource class that LoadCommandGradient loads from, with the same argument,
// so both leave the choice of file to it.
std::filesystem::path GradientPath(const std::string &explicitPath)
{
    return platform::GradientSource(explicitPath).file();
}

core::GradientTable LoadCommandGradient(const std::string &explicitPath)
{
    return platform::GradientSource(explicitPath).load();
}

std::optional<core::GradientTable> LoadCommandGradientOrSay(const std::string &explicitPath)
{
    try {
        return LoadCommandGradient(explicitPath);
    } catch (const std::exception &error) {
        PrintError(
            explicitPath.empty() ? "gradient" : explicitPath, core::DescribeError(error, core::Wording::AfterName));
        return std::nullopt;
    }
}

CLI::Option *AddOutputOption(CLI::App &command, std::string &path, const std::string &help, const std::string &typeName)
{
    // CLI11 writes into path when it parses, after this function has returned, so the caller's
    // string must outlive the parsing. The same holds for force below.
    return command.add_option("-o,--output", path, help)->required()->check(NonEmptyPath())->type_name(typeName);
}

void AddForceOption(CLI::App &command, bool &force)
{
    command.add_flag("-f,--force", force, "Replace OUT when it exists");
}

int WriteOutput(const std::string &output, std::span<const unsigned char> bytes, bool force)
{
    try {
        // The writer only reads the bytes during the call: they are lent to it, not copied (a
        // template of the largest size is a quarter of a gigabyte).
        platform::WriteFileWhole(ToQtPath(output),
            QByteArray::fromRawData(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size())),
            force ? platform::ExistingFile::Replace : platform::ExistingFile::Keep);
    } catch (const platform::ExportError &error) {
        // Only this kind of failure gets the hint, as --force changes nothing but the treatment of
        // an existing file.
        const bool exists = error.kind() == platform::ExportError::Kind::Exists;
        PrintError(output,
            core::DescribeError(error, core::Wording::AfterName) + (exists ? " (use --force to replace it)" : ""));
        return ExitFailure;
    } catch (const std::exception &error) {
        PrintError(output, core::DescribeError(error, core::Wording::AfterName));
        return ExitFailure;
    }
    return ExitOk;
}

int WriteOutput(const std::string &output, const QByteArray &bytes, bool force)
{
    // Lends the array's bytes to the span overload without copying, so both overloads report
    // errors and choose exit codes alike.
    return WriteOutput(output,
        std::span(reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<std::size_t>(bytes.size())),
        force);
}

QString ToQtPath(const std::string &path)
{
    return platform::QtPath(core::PathFromText(path));
}

std::string JoinedAlternatives(const std::vector<std::string> &items, const std::string &lastJoin)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator goes before each item but the first. With a, b, c and " or ", i = 1 adds
        // ", " and i = 2, the last, adds " or ", giving "a, b or c". Two items get only lastJoin,
        // one stands alone, and none give an empty text.
        if (i > 0)
            text += i + 1 == items.size() ? lastJoin : std::string(", ");
        text += items[i];
    }
    return text;
}

} // namespace cli
