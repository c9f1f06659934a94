// "hillwright-cli palette": the gradient as a palette file for paint programs.
#include "cli/Commands.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cmdline/CommandSupport.h"
#include "cmdline/ConversionOptions.h"
#include "core/FileNames.h"
#include "core/PaletteFiles.h"

namespace cli {

namespace {

// Writes the gradient's colours, with names made from the height texts, as a palette file in the
// format that the output's extension picks. AddPaletteCommand binds the words to a shared
// PaletteOptions, and the callback runs runPalette. That settles the format first, then loads the
// gradient and reads the height scale, and writes once the whole palette is encoded.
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
    // An unknown extension is a fault of the command line, so it is thrown as a UsageError, before
    // the gradient is loaded.
    if (!format)
        throw cmdline::UsageError("--output", {core::Reason::PaletteFormatUnknown, {options.output}});
    if (cmdline::OutputIsInput(options.output, {{cmdline::GradientPath(options.gradient), "the gradient in use"}}))
        return cmdline::ExitFailure;
    const std::optional<core::GradientTable> gradient = cmdline::LoadCommandGradientOrSay(options.gradient);
    if (!gradient)
        return cmdline::ExitFailure;
    // The scale serves the entry names alone. Texts that do not make a scale still stop the
    // command, reported under "heights" as there is no file to name.
    core::HeightScale scale;
    try {
        scale = core::ReadHeightScale(options.fields);
    } catch (const std::exception &error) {
        cmdline::PrintError("heights", core::DescribeError(error, core::Wording::AfterName));
        return cmdline::ExitFailure;
    }
    const std::string bytes = core::EncodePalette(*format, *gradient, core::PaletteEntryNames(*gradient, scale));
    // The palette is held in a string, while WriteOutput takes unsigned bytes; the span views the
    // same memory, so bytes must live through the call.
    const int code = cmdline::WriteOutput(options.output,
        std::span(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size()), cmdline::OutputKind::Palette,
        options.force);
    // Said only after a successful write, and the exit code stays ExitOk.
    if (code == cmdline::ExitOk && *format == core::PaletteFormat::PaintNet)
        std::cerr << cmdline::ProgramName << ": note: Paint.NET shows only the first " << core::PaintNetShownEntries
                  << " of the 256 colours (indices 0 to " << core::PaintNetShownEntries - 1
                  << "); use .gpl, .pal or .act for all of them\n";
    return code;
}

} // namespace

void AddPaletteCommand(CLI::App &command, int &exitCode)
{
    // Shared with the callback, as CLI11 fills these fields after this function has returned.
    auto options = std::make_shared<PaletteOptions>();
    command
        .add_option(
            "GRADIENT", options->gradient, "Gradient file (1024 bytes); default: gradient.pix in the program folder")
        ->type_name("GRADIENT.pix");
    cmdline::AddOutputOption(command, options->output,
        "Palette file; its extension picks the format: .gpl (GIMP, Krita, Inkscape), .pal (JASC-PAL), "
        ".act (Adobe colour table), .txt (Paint.NET)",
        "OUT");
    cmdline::AddTextOptions(command, options->fields, cmdline::TextSet::Heights, ", as given to convert");
    cmdline::AddForceOption(command, options->force);
    command.callback([options, &exitCode] { exitCode = runPalette(*options); });
}

} // namespace cli
