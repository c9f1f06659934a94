// Small helpers shared by the subcommands of hillwright-cli: messages, the gradient, paths,
// outputs, colours.
#pragma once

#include <QByteArray>
#include <QString>

#include <CLI/CLI.hpp>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/ConversionOptions.h"
#include "core/Errors.h"
#include "core/FileIdentity.h"
#include "core/GradientTable.h"

namespace cli {

inline constexpr const char *ProgramName = "hillwright-cli";

// Prints "hillwright-cli: <subject>: <reason>" on stderr; subject is usually a file name.
void PrintError(const std::string &subject, const std::string &reason);

// A command line that a subcommand finds wrong once it runs (options that do not go together, an
// output of a kind it cannot write): a usage error, exit 2, which main reports as CLI11 reports
// its own: what() reads "<option>: <reason>", followed by the hint to run --help.
class UsageError final : public core::Error {
public:
    UsageError(const std::string &option, const core::Cause &cause);
};

// Tells error as app tells its own usage errors (the message, then the hint to run --help) and
// returns ExitUsage.
int ReportUsageError(const CLI::App &app, const UsageError &error);

// The identity rule lives in the core, shared with the viewer and the window.
using core::FileIdentities;
using core::FileIdentity;
using core::IdentityOf;
using core::ReadFile;

// Returns whether output is one of the files the call reads, compared by identity (so no link or
// "./" form slips through); for the first it is, prints "<output>: is <role>; choose another
// output". Meant to run before anything is read or written, --force or not.
bool OutputIsInput(const std::string &output, std::initializer_list<ReadFile> inputs);

// Returns the gradient file a command uses: explicitPath when given, otherwise gradient.pix in
// the program folder (platform::GradientSource).
std::filesystem::path GradientPath(const std::string &explicitPath);

// Loads the gradient as the window does: the program folder's gradient.pix is created empty when
// missing, while a file the user named explicitly must exist (nothing is created at that path).
// Throws core::FileError when the file cannot be opened or read.
core::GradientTable LoadCommandGradient(const std::string &explicitPath);

// LoadCommandGradient for a command that stops when the gradient fails: returns the gradient, or prints
// why under the file's name ("gradient" for the program folder's) and returns nothing.
std::optional<core::GradientTable> LoadCommandGradientOrSay(const std::string &explicitPath);

// Adds the required "-o,--output" of a command that writes one file: typeName names it in the
// help ("OUT", "MAP.bmp"); an empty path is a usage error.
CLI::Option *AddOutputOption(
    CLI::App &command, std::string &path, const std::string &help, const std::string &typeName);

// Adds "-f,--force": replace the output when it exists.
void AddForceOption(CLI::App &command, bool &force);

// Writes bytes whole to output (the old content or all the new bytes, never a part), refusing an
// existing file unless force. Returns ExitOk, or prints why (an existing file with the hint
// "use --force") and returns ExitFailure.
int WriteOutput(const std::string &output, const QByteArray &bytes, bool force);
int WriteOutput(const std::string &output, std::span<const unsigned char> bytes, bool force);

// Converts a path given on the command line into the QString that Qt's file access expects.
QString ToQtPath(const std::string &path);

// Returns the items joined for a sentence: "a, b, c or d" (lastJoin between the last two).
std::string JoinedAlternatives(const std::vector<std::string> &items, const std::string &lastJoin = " or ");

} // namespace cli
