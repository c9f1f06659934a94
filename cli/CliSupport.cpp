// Shared helpers of hillwright-cli: error messages, gradient loading, path and colour formatting.
#include "cli/CliSupport.h"
#include "cli/CommandLine.h"

#include <QFile>

#include <cctype>
#include <cstdio>
#include <iostream>
#include <new>
#include <stdexcept>

#include "core/Errors.h"
#include "platform/ExportFiles.h"
#include "platform/MapImage.h"
#include "platform/ProgramFolder.h"

namespace cli {

void printError(const std::string &subject, const std::string &reason)
{
    // A reason that opens with the file's own name ("x.mtx holds 100 bytes") need not repeat it.
    const std::string lead = subject + " ";
    const std::string shown = reason.starts_with(lead) ? reason.substr(lead.size()) : reason;
    std::cerr << ProgramName << ": " << subject << ": " << shown << '\n';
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
    if (dynamic_cast<const std::bad_alloc *>(&error) != nullptr)
        return "out of memory";
    return lowerFirst(error.what());
}

std::filesystem::path gradientPath(const std::string &explicitPath)
{
    if (!explicitPath.empty())
        return std::filesystem::path(explicitPath);
    return std::filesystem::path(QFile::encodeName(platform::ProgramFolder()).toStdString()) /
           "gradient.pix";
}

core::GradientTable loadGradient(const std::string &explicitPath)
{
    core::GradientTable table;
    core::LoadGradient(table, gradientPath(explicitPath),
                       explicitPath.empty() ? core::MissingGradient::Create
                                            : core::MissingGradient::Fail);
    return table;
}

CLI::Option *addGradientOption(CLI::App &command, std::string &path)
{
    return command.add_option("--gradient", path,
                              "Gradient file (1024 bytes, entry k at offset 4k as 0x00BBGGRR); "
                              "default: gradient.pix in the program folder, created empty when "
                              "missing")
        ->check(NonEmptyPath())
        ->type_name("FILE");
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

std::string colourHex(std::int32_t colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(colour) & 0xFFFFFFu);
    return text;
}

std::string colourHtml(std::int32_t colour)
{
    const unsigned value = static_cast<unsigned>(colour);
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", value & 0xFFu, (value >> 8) & 0xFFu,
                  (value >> 16) & 0xFFu);
    return text;
}

} // namespace cli
