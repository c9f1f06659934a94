// What the command-line programs share: error messages, gradient loading, outputs, path
// formatting.
#include "cmdline/CommandSupport.h"
#include "cmdline/CommandLine.h"

#include <CLI/CLI.hpp>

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

namespace cmdline {

// The callers below word their causes with core::Wording::AfterName, because the subject already
// stands in front of the reason here.
void PrintError(const std::string &subject, const std::string &reason)
{
    std::cerr << ProgramName << ": " << subject << ": " << reason << '\n';
}

// The option's name goes in as the last of the error details, under FileAction::Option, and the
// number is InvalidArgument whatever the cause.
UsageError::UsageError(const std::string &option, const core::Cause &cause)
    : core::Error(
          core::ErrorNumber::InvalidArgument, cause, core::ErrorDetails{core::FileAction::Option, {}, 0, {}, option})
{
}

int ReportUsageError(const CLI::App &app, const UsageError &error)
{
    // Wrapping the message in a CLI::ValidationError makes CLI11 print it as it prints its own
    // errors. The code that exit returns is dropped, since CLI11 numbers its errors differently
    // from ExitUsage.
    app.exit(CLI::ValidationError(error.what()));
    return ExitUsage;
}

bool OutputIsInput(const std::string &output, std::initializer_list<ReadFile> inputs)
{
    // The span borrows the initializer list's array, which lives until the call ends, so nothing
    // here may keep it longer.
    if (const std::optional<ReadFile> input =
            core::InputAt(core::PathFromText(output), std::span(inputs.begin(), inputs.size()))) {
        PrintError(output, "is " + input->role + "; choose another output");
        return true;
    }
    return false;
}

// Any std::exception from reading ends here as a printed message, so callers must test the pointer
// before using it and need print nothing more.
std::unique_ptr<core::HeightMatrix> ReadMatrixOrSay(const std::string &file)
{
    try {
        return std::make_unique<core::HeightMatrix>(core::ReadMatrixFile(core::PathFromText(file)));
    } catch (const std::exception &error) {
        PrintError(file, core::DescribeError(error, core::Wording::AfterName));
        return nullptr;
    }
}

std::filesystem::path GradientPath(const std::string &explicitPath)
{
    // Asks the same GradientSource that LoadCommandGradient loads from, so the path told and the
    // file read follow one rule.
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
        // An empty path means the user typed no name, so a plain word stands in for it in the
        // message.
        PrintError(
            explicitPath.empty() ? "gradient" : explicitPath, core::DescribeError(error, core::Wording::AfterName));
        return std::nullopt;
    }
}

CLI::Option *AddOutputOption(CLI::App &command, std::string &path, const std::string &help, const std::string &typeName)
{
    // Both guards are needed: required() refuses a command line without the option, the check one
    // whose value is empty. CLI11 stores into path while parsing, so path must outlive the parse.
    return command.add_option("-o,--output", path, help)->required()->check(NonEmptyPath())->type_name(typeName);
}

namespace {

// The row order is the order of the words in the --force help. A kind added to OutputKind without
// a row here is kept unless forced, as ReplacesExisting falls back to force.
constexpr OverwriteRule OverwriteTable[] = {
    {OutputKind::Matrix, "a matrix file", true},
    {OutputKind::Export, "an export", true},
    {OutputKind::Audit, "an audit", true},
    {OutputKind::Swatch, "a swatch", true},
    {OutputKind::Map, "a map", false},
    {OutputKind::Gradient, "a gradient file", false},
    {OutputKind::Palette, "a palette file", false},
};

// "Replace OUT when it exists (a map, a gradient file or a palette file is kept without it; a
// matrix file, an export, an audit or a swatch is always replaced)", from the table.
std::string forceHelp()
{
    // The sentence needs at least one kind in each list: an empty one would leave its verb without
    // a subject.
    std::vector<std::string> kept;
    std::vector<std::string> replaced;
    for (const OverwriteRule &rule : OverwriteTable)
        (rule.replaced ? replaced : kept).emplace_back(rule.words);
    return "Replace OUT when it exists (" + JoinedAlternatives(kept) + " is kept without it; " +
        JoinedAlternatives(replaced) + " is always replaced)";
}

} // namespace

std::span<const OverwriteRule> OverwriteRules()
{
    // The table has static storage, so the span stays valid as long as the program runs.
    return OverwriteTable;
}

bool ReplacesExisting(OutputKind kind, bool force)
{
    // Without force, Matrix gives false || true and is replaced, while Map gives false || false
    // and is kept.
    for (const OverwriteRule &rule : OverwriteTable)
        if (rule.kind == kind)
            return force || rule.replaced;
    // A kind without a row is replaced only on request, the choice that loses no existing file.
    return force;
}

void AddForceOption(CLI::App &command, bool &force)
{
    command.add_flag("-f,--force", force, forceHelp());
}

int WriteOutput(const std::string &output, std::span<const unsigned char> bytes, OutputKind kind, bool force)
{
    try {
        // The writer only reads the bytes during the call: they are lent to it, not copied (a
        // template of the largest size is a quarter of a gigabyte).
        // The name as typed, bytes and all: never through a QString, which cannot hold a name
        // that is no UTF-8.
        platform::WriteFileWhole(core::PathFromText(output), bytes,
            ReplacesExisting(kind, force) ? platform::ExistingFile::Replace : platform::ExistingFile::Keep);
    } catch (const platform::ExportError &error) {
        // Only ExportError tells an existing file that was kept from a write that failed, hence
        // its own handler. The hint is added for Exists alone, because force changes nothing but
        // the treatment of an existing file.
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

int WriteOutput(const std::string &output, const QByteArray &bytes, OutputKind kind, bool force)
{
    // The span points into the byte array's own storage and is used only during this call, while
    // the caller's reference keeps it alive.
    return WriteOutput(output,
        std::span(reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<std::size_t>(bytes.size())),
        kind, force);
}

void RequireExtension(const std::string &path, const std::string &extension)
{
    // The error names --output whatever path is passed, so this check suits only the value of that
    // option.
    if (!core::HasExtension(path, extension))
        throw UsageError("--output", {core::Reason::WrongExtension, {path, extension}});
}

QString ToQtPath(const std::string &path)
{
    return platform::QtPath(core::PathFromText(path));
}

std::string JoinedAlternatives(const std::vector<std::string> &items, const std::string &lastJoin)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // With three items, i = 1 gives 2 != 3 and a comma, i = 2 gives 3 == 3 and lastJoin: "a, b
        // or c". One item stands alone, and no items give an empty text.
        if (i > 0)
            text += i + 1 == items.size() ? lastJoin : std::string(", ");
        text += items[i];
    }
    return text;
}

} // namespace cmdline
