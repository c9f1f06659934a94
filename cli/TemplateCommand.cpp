// "hillwright-cli template": a blank map to paint on, whose colour table is the gradient.
#include "cli/Commands.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cmdline/CommandLine.h"
#include "cmdline/CommandSupport.h"
#include "cmdline/ConversionOptions.h"
#include "cmdline/NumberOptions.h"
#include "core/BmpFiles.h"
#include "core/Errors.h"
#include "core/HeightMatrix.h"
#include "core/PaletteFiles.h"

namespace cli {

namespace {

// Writes a one-colour BMP that has the gradient as its colour table. AddTemplateCommand binds the
// words to a shared TemplateOptions, and the callback runs runTemplate. That checks the words it
// can judge alone, loads the gradient, and then lets fillProblem decide whether the fill index
// would survive a conversion. Faults in the size or the fill are thrown as UsageError, while file
// and memory failures are printed and returned as an exit code.
struct TemplateOptions {
    std::string output;
    std::string gradient;
    int fill = 0;
    std::string size = "71x71";
    bool force = false;
};

// "WxH", each side 1..LargestBmpSide.
cmdline::Size parseSize(const std::string &text)
{
    // "71x71" gives 71 by 71. A lone "71", a side of 0 or a sign gives nothing, and so the usage
    // error below.
    if (const std::optional<cmdline::Size> size = cmdline::ParseSize(text, core::LargestBmpSide))
        return *size;
    throw cmdline::UsageError("--size", {core::Reason::NotASize, {text, std::to_string(core::LargestBmpSide)}});
}

// Why pixels of entry k would not convert as index k; nothing when they do.
std::optional<core::Cause> fillProblem(const core::GradientTable &gradient, int k)
{
    // The index that a pixel of entry k's colour converts to, negative when there is none. The
    // checks below rely on this order, since the second takes first to be a real index.
    const int first = core::PixelIndexOfEntry(gradient, k);
    if (first < 0)
        return core::Cause{core::Reason::FillNoMatch, {std::to_string(k)}};
    // Two entries can share a colour. If 5 and 9 do and 5 is the one matched, a fill of 9 would
    // convert as 5, so it is refused with both numbers.
    if (first != k)
        return core::Cause{core::Reason::FillSameColour, {std::to_string(k), std::to_string(first)}};
    // An entry may match itself and still be refused, because its colour is the one set aside for
    // the border.
    if (gradient.Entries[static_cast<std::size_t>(k)] == core::BorderColour)
        return core::Cause{core::Reason::FillBorderColour, {std::to_string(k)}};
    return std::nullopt;
}

int runTemplate(const TemplateOptions &options)
{
    cmdline::RequireExtension(options.output, ".bmp");
    const cmdline::Size size = parseSize(options.size);
    if (cmdline::OutputIsInput(options.output, {{cmdline::GradientPath(options.gradient), "the gradient in use"}}))
        return cmdline::ExitFailure;
    const std::optional<core::GradientTable> gradient = cmdline::LoadCommandGradientOrSay(options.gradient);
    if (!gradient)
        return cmdline::ExitFailure;
    // This check needs the gradient's colours, so it cannot be made while the words are parsed;
    // --fill's own range has only kept the index inside the table.
    if (const std::optional<core::Cause> problem = fillProblem(*gradient, options.fill))
        throw cmdline::UsageError("--fill", *problem);

    // The colour table is the gradient as it stands; a top byte means nothing in a BMP table.
    try {
        // One byte a pixel, so the default size takes 5041 bytes. The sides are widened before
        // they are multiplied, as a product such as 50000 x 50000 does not fit an int.
        const std::vector<std::uint8_t> pixels(
            static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height),
            static_cast<std::uint8_t>(options.fill));
        return cmdline::WriteOutput(options.output,
            core::EncodeIndexedBmp(size.width, size.height, gradient->Entries, pixels), cmdline::OutputKind::Map,
            options.force);
    } catch (const std::bad_alloc &error) {
        // Only a lack of memory is caught here; any other exception goes on to main's handlers.
        cmdline::PrintError(options.output, core::DescribeError(error, core::Wording::AfterName)); // "out of memory"
        return cmdline::ExitFailure;
    }
}

} // namespace

void AddTemplateCommand(CLI::App &command, int &exitCode)
{
    // Parsing writes into these fields after this function has returned, so the callback shares
    // ownership of them.
    auto options = std::make_shared<TemplateOptions>();
    cmdline::AddOutputOption(
        command, options->output, "The map to write: an 8-bit BMP whose colour table is the gradient", "MAP.bmp");
    cmdline::AddGradientOption(command, options->gradient);
    // The default shown in the help is taken from the field, so it follows a change in
    // TemplateOptions.
    cmdline::AddNumberOption(command, "--fill", options->fill, "Gradient index of every pixel",
        core::NumberRange{.lowest = 0, .highest = core::GradientEntries - 1}, "INDEX")
        ->default_str(std::to_string(options->fill));
    command
        .add_option("--size", options->size,
            "Picture size, each side 1 to " + std::to_string(core::LargestBmpSide) +
                " (every size the converter reads: a byte a pixel, 256 MiB at most); a converter reads "
                "the top-left 71 x 71")
        ->capture_default_str()
        ->type_name("WxH");
    cmdline::AddForceOption(command, options->force);
    command.callback([options, &exitCode] { exitCode = runTemplate(*options); });
}

} // namespace cli
