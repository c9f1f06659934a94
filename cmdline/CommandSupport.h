// What every command-line program of Hillwright shares (the converter's subcommands, the
// importer, the viewer's options): exit codes, messages, usage errors, the gradient, outputs.
// CLI11 is only named here, never included: a file that declares options includes it itself.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/FileIdentity.h"
#include "core/GradientTable.h"
#include "core/HeightMatrix.h"

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace cmdline {

// The name the converter's messages start with, and the importer's, which runs as its
// subcommand "hillwright-cli import".
inline constexpr const char *ProgramName = "hillwright-cli";

// Exit codes shared by the converter's subcommands and the importer.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1; // a file failed (message on stderr)
inline constexpr int ExitUsage = 2;   // the command line itself is wrong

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

// Reads the matrix file a command was given, or prints why it cannot under the file's name and
// returns nullptr.
std::unique_ptr<core::HeightMatrix> ReadMatrixOrSay(const std::string &file);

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

// What a command writes, for the one overwrite rule.
enum class OutputKind {
    Matrix,   // a .mtx file: convert, import
    Export,   // export's heights for other tools
    Audit,    // inspect --audit's picture
    Swatch,   // gradient --show's picture of a gradient
    Map,      // a map picture: template, snap, paint, import to .bmp
    Gradient, // a gradient file: gradient --grey, --ramp, --from
    Palette,  // a palette file for paint programs
};

// One row of the overwrite rule: an existing file of a kind made from others (derived, so made
// again at will) is replaced; one a user made or went on working at by hand is kept unless the
// command is given --force.
struct OverwriteRule {
    OutputKind kind;
    const char *words; // "a matrix file", as the --force help names it
    bool replaced;     // replaced without --force
};

// The overwrite rule, one row per kind of output; the --force help is made from it.
std::span<const OverwriteRule> OverwriteRules();

// Whether an existing output of kind is replaced: always for a derived kind, else when forced.
bool ReplacesExisting(OutputKind kind, bool force);

// Adds "-f,--force": replace the output when it exists, the rule in its help.
void AddForceOption(CLI::App &command, bool &force);

// Writes bytes whole to output (the old content or all the new bytes, never a part); an existing
// file is replaced as the overwrite rule says for kind (ReplacesExisting), else refused. Returns
// ExitOk, or prints why (a kept file with the hint "use --force") and returns ExitFailure.
int WriteOutput(const std::string &output, const QByteArray &bytes, OutputKind kind, bool force);
int WriteOutput(const std::string &output, std::span<const unsigned char> bytes, OutputKind kind, bool force);

// Throws UsageError naming --output unless path ends in extension (any letter case).
void RequireExtension(const std::string &path, const std::string &extension);

// Converts a path given on the command line into the QString that Qt's file access expects.
QString ToQtPath(const std::string &path);

// Returns the items joined for a sentence: "a, b, c or d" (lastJoin between the last two).
std::string JoinedAlternatives(const std::vector<std::string> &items, const std::string &lastJoin = " or ");

} // namespace cmdline
