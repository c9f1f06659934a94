// "hillwright-cli palette": the gradient as a palette file for paint programs.
#include "cli/Commands.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/CliSupport.h"
#include "cli/MapTools.h"
#include "core/FileNames.h"
#include "core/PaletteFiles.h"

namespace cli {

namespace {

struct PaletteOptions {
    std::string gradient;
    std::string output;
    core::TextFields fields;
    bool force = false;
};

int runPalette(PaletteOptions &options)
{
    const std::string extension = core::PathText(core::PathFromText(options.output).extension());
    const std::optional<core::PaletteFormat> format = core::PaletteFormatOf(extension);
    if (!format)
        throw UsageError("--output", {core::Reason::PaletteFormatUnknown, {options.output}});
    if (OutputIsInput(options.output, {{GradientPath(options.gradient), "the gradient in use"}}))
        return ExitFailure;
    const std::optional<core::GradientTable> gradient = LoadCommandGradientOrSay(options.gradient);
    if (!gradient)
        return ExitFailure;
    core::HeightScale scale;
    try {
        scale = core::ReadHeightScale(options.fields);
    } catch (const std::exception &error) {
        PrintError("heights", core::DescribeError(error, core::Wording::AfterName));
        return ExitFailure;
    }
    const std::string bytes = core::EncodePalette(*format, *gradient, core::PaletteEntryNames(*gradient, scale));
    const int code = WriteOutput(
        options.output, std::span(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size()), options.force);
    if (code == ExitOk && *format == core::PaletteFormat::PaintNet)
        std::cerr << ProgramName << ": note: Paint.NET shows only the first " << core::PaintNetShownEntries
                  << " of the 256 colours (indices 0 to " << core::PaintNetShownEntries - 1
                  << "); use .gpl, .pal or .act for all of them\n";
    return code;
}

} // namespace

void AddPaletteCommand(CLI::App &command, int &exitCode)
{
    auto options = std::make_shared<PaletteOptions>();
    command
        .add_option(
            "GRADIENT", options->gradient, "Gradient file (1024 bytes); default: gradient.pix in the program folder")
        ->type_name("GRADIENT.pix");
    AddOutputOption(command, options->output,
        "Palette file; its extension picks the format: .gpl (GIMP, Krita, Inkscape), .pal (JASC-PAL), "
        ".act (Adobe colour table), .txt (Paint.NET)",
        "OUT");
    AddTextOptions(command, options->fields, TextSet::Heights, ", as given to convert");
    AddForceOption(command, options->force);
    command.callback([options, &exitCode] { exitCode = runPalette(*options); });
}

} // namespace cli
