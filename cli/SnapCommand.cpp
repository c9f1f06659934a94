// "hillwright-cli snap": stray map colours (anti-aliasing, resampling, JPEG) onto the nearest gradient colour.
#include "cli/Commands.h"

#include <QImage>

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cmdline/CommandSupport.h"
#include "cmdline/ConversionOptions.h"
#include "cmdline/NumberOptions.h"
#include "core/BmpFiles.h"
#include "core/ColourMatch.h"
#include "core/FileNames.h"
#include "core/NumberConversions.h"
#include "platform/MapImage.h"

namespace cli {

namespace {

// The most pixels a 24-bit BMP may have for the map readers to load it (8192 x 8192).
constexpr long long MaxSnappedPixels = 8192LL * 8192;

// The words of one snap call. maxDistance stays empty unless --max-distance is given, which
// differs from a limit of 0.
struct SnapOptions {
    std::string map;
    std::string output;
    std::string gradient;
    std::string metric = "lab";
    std::optional<double> maxDistance;
    bool force = false;
};

// Reads the map, replaces its colours in memory and writes the result as a new BMP. Each failure
// is reported where it happens and ends the run with a failure code; pixels left unsnapped are
// counted in the summary and are no failure.
int runSnap(const SnapOptions &options)
{
    cmdline::RequireExtension(options.output, ".bmp");
    // An output that is the map or the gradient is refused, since the input would be overwritten.
    if (cmdline::OutputIsInput(options.output,
            {{core::PathFromText(options.map), "the map itself"},
                {cmdline::GradientPath(options.gradient), "the gradient in use"}}))
        return cmdline::ExitFailure;
    const std::optional<core::GradientTable> gradient = cmdline::LoadCommandGradientOrSay(options.gradient);
    if (!gradient)
        return cmdline::ExitFailure;

    // Declared outside the try block because the write and the summary below still need them.
    std::vector<unsigned char> bytes;
    core::SnapReport report;
    try {
        const QImage picture = platform::ReadPicture(cmdline::ToQtPath(options.map));
        // The snapped map is true colour: an 8-bit map can be larger than any reader loads at 24 bits.
        if (!platform::PictureFitsReaders(picture.width(), picture.height(), 32)) {
            // MaxSnappedPixels appears only in this message, while PictureFitsReaders makes the
            // decision, so a change to one limit needs the other changed too. As an example of the
            // limit, 10000 x 8000 is 80000000 pixels, more than 67108864.
            cmdline::PrintError(options.map,
                "its snapped map, " + std::to_string(picture.width()) + " x " + std::to_string(picture.height()) +
                    " pixels at 24 bits, would be more than a map reader loads (" + std::to_string(MaxSnappedPixels) +
                    " pixels); crop the map first");
            return cmdline::ExitFailure;
        }
        std::vector<std::int32_t> colours = platform::ColourValuesOf(picture);
        // SnapColours changes the colours in place and returns the counts, so the encoding must
        // come after it. Any metric but "rgb" means Lab; the check on --metric admits just these
        // two words.
        report = core::SnapColours(colours, picture.width(), picture.height(), *gradient,
            options.metric == "rgb" ? core::ColourMetric::Rgb : core::ColourMetric::Lab, options.maxDistance);
        // 24-bit whatever the map was: the snapped colours need not be in its own colour table.
        bytes = core::EncodeTrueColourBmp(picture.width(), picture.height(), colours);
    } catch (const std::exception &error) {
        // Failures from reading, snapping and encoding all end here, under the map's name and
        // before anything is written.
        cmdline::PrintError(options.map, core::DescribeError(error, core::Wording::AfterName));
        return cmdline::ExitFailure;
    }
    if (const int code = cmdline::WriteOutput(options.output, bytes, cmdline::OutputKind::Map, options.force);
        code != cmdline::ExitOk)
        return code;
    // The distance is in the units of the chosen metric, so figures from lab and rgb runs cannot
    // be compared.
    std::cout << options.map << " -> " << options.output << ": " << report.snapped << " pixel"
              << (report.snapped == 1 ? "" : "s") << " snapped, largest distance "
              << core::FixedText(report.largestDistance, 2) << ", " << report.left << " left (farther than the limit)"
              << std::endl;
    return cmdline::ExitOk;
}

} // namespace

void AddSnapCommand(CLI::App &command, int &exitCode)
{
    // Held by a shared pointer: parsing fills the fields after this function returns, and the
    // callback reads them then.
    auto options = std::make_shared<SnapOptions>();
    command.add_option("MAP", options->map, "The map picture to read")->required()->type_name("MAP");
    cmdline::AddOutputOption(command, options->output,
        "The snapped map, a 24-bit BMP of the map's size (at most 67108864 pixels, which the readers load at 24 bits)",
        "OUT.bmp");
    cmdline::AddGradientOption(command, options->gradient);
    // capture_default_str shows the field's present value in the help, so the default is set in
    // SnapOptions alone.
    command
        .add_option("--metric", options->metric,
            "Colour distance: lab (CIELAB Delta E*76 from sRGB, D65) or rgb (Euclidean over 0..255 channels); "
            "equal distances go to the lowest index")
        ->capture_default_str()
        ->check(CLI::IsMember({"lab", "rgb"}));
    // The range has a lower bound of 0 and names no upper one. A limit of 0 is accepted and
    // differs from giving no limit.
    cmdline::AddNumberOption(command, "--max-distance", options->maxDistance,
        "Leave a pixel farther than D from every gradient colour as it is, and count it",
        core::NumberRange{.lowest = 0.0}, "D");
    cmdline::AddForceOption(command, options->force);
    command.callback([options, &exitCode] { exitCode = runSnap(*options); });
}

} // namespace cli
