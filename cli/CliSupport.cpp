// Shared helpers of hillwright-cli: error messages, gradient loading, outputs, path and colour
// formatting.
#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"

#include <QFile>

#include <cctype>
#include <cstdio>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>

#include "core/Errors.h"
#include "core/FileAccess.h"
#include "core/ProgramFiles.h"
#include "platform/ExportFiles.h"
#include "platform/FileSystemPath.h"
#include "platform/MapImage.h"
#include "platform/ProgramFolder.h"

namespace cli {

void printError(const std::string &subject, const std::string &reason)
{
    std::cerr << ProgramName << ": " << subject << ": " << reason << '\n';
}

namespace {

// "File not found" reads on as "file not found"; an abbreviation ("PNG ...") keeps its case.
std::string lowerFirst(std::string text)
{
    if (!text.empty() && std::isupper(static_cast<unsigned char>(text[0])) &&
        !(text.size() > 1 && std::isupper(static_cast<unsigned char>(text[1]))))
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

} // namespace

std::string reasonOf(const std::exception &error)
{
    if (const auto *picture = dynamic_cast<const platform::PictureError *>(&error))
        return "cannot read the picture: " + lowerFirst(picture->reason());
    if (const auto *output = dynamic_cast<const platform::ExportError *>(&error)) {
        if (output->kind() == platform::ExportError::Kind::Encoding)
            return "cannot encode the picture: " + lowerFirst(output->reason());
        return "cannot write: " + output->reason();
    }
    if (const auto *format = dynamic_cast<const core::FormatError *>(&error);
        format != nullptr && !format->path().empty())
        return lowerFirst(format->reason()); // the message names the file already
    if (dynamic_cast<const std::bad_alloc *>(&error) != nullptr)
        return "out of memory";
    return lowerFirst(error.what());
}

bool outputIsInput(const std::string &output, std::initializer_list<ReadFile> inputs)
{
    if (const std::optional<ReadFile> input = core::inputAt(output, std::span(inputs.begin(), inputs.size()))) {
        printError(output, "is " + input->role + "; choose another output");
        return true;
    }
    return false;
}

std::filesystem::path gradientPath(const std::string &explicitPath)
{
    if (!explicitPath.empty())
        return std::filesystem::path(explicitPath);
    return platform::FileSystemPath(platform::ProgramFolder()) / core::GradientFileName;
}

core::GradientTable loadGradient(const std::string &explicitPath)
{
    core::GradientTable table;
    core::LoadGradient(table, gradientPath(explicitPath),
        explicitPath.empty() ? core::MissingGradient::Create : core::MissingGradient::Fail);
    return table;
}

std::optional<core::GradientTable> loadGradientOrSay(const std::string &explicitPath)
{
    try {
        return loadGradient(explicitPath);
    } catch (const std::exception &error) {
        printError(explicitPath.empty() ? "gradient" : explicitPath, reasonOf(error));
        return std::nullopt;
    }
}

CLI::Option *addGradientOption(CLI::App &command, std::string &path)
{
    return command
        .add_option("--gradient", path,
            "Gradient file (1024 bytes, entry k at offset 4k as 0x00BBGGRR); "
            "default: gradient.pix in the program folder, created empty when "
            "missing")
        ->check(NonEmptyPath())
        ->type_name("FILE");
}

CLI::Option *addOutputOption(CLI::App &command, std::string &path, const std::string &help, const std::string &typeName)
{
    return command.add_option("-o,--output", path, help)->required()->check(NonEmptyPath())->type_name(typeName);
}

void addForceOption(CLI::App &command, bool &force)
{
    command.add_flag("-f,--force", force, "Replace OUT when it exists");
}

int writeOutput(const std::string &output, std::span<const unsigned char> bytes, bool force)
{
    try {
        // The writer only reads the bytes during the call: they are lent to it, not copied (a
        // template of the largest size is a quarter of a gigabyte).
        platform::WriteFileWhole(toQtPath(output),
            QByteArray::fromRawData(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size())),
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

int writeOutput(const std::string &output, const QByteArray &bytes, bool force)
{
    return writeOutput(output,
        std::span(reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<std::size_t>(bytes.size())),
        force);
}

QString toQtPath(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string joinedAlternatives(const std::vector<std::string> &items, const std::string &lastJoin)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? lastJoin : std::string(", ");
        text += items[i];
    }
    return text;
}

} // namespace cli
