// "hillwright-cli gradient": makes gradient.pix files (grey ramp, colour stops, from a strip) and draws them.
#include "cli/Commands.h"

#include <QByteArray>
#include <QFileInfo>
#include <QImageWriter>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cmdline/CommandLine.h"
#include "cmdline/CommandSupport.h"
#include "core/ColourValues.h"
#include "core/FileNames.h"
#include "core/GradientTable.h"
#include "platform/ExportFiles.h"
#include "platform/MapImage.h"

namespace cli {

namespace {

struct GradientOptions {
    std::string output;
    bool grey = false;
    std::string ramp;
    CLI::Option *rampOption = nullptr; // given, even as the empty text, when its count() > 0
    std::string from;
    std::string show;
    bool force = false;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// "#rrggbb" or "rrggbb" (the '#' starts a comment in a shell unless quoted).
Rgb parseColour(const std::string &text)
{
    std::string digits = text.starts_with('#') ? text.substr(1) : text;
    if (digits.size() != 6 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isxdigit(c); }))
        throw cmdline::UsageError("--ramp", {core::Reason::NotAColour, {text}});
    const unsigned long value = std::stoul(digits, nullptr, 16);
    return {
        static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF)};
}

std::int32_t colourValue(const Rgb &c)
{
    return core::ColourValueOf(unsigned(c.r), unsigned(c.g), unsigned(c.b));
}

// Entry k sits at position k * (n - 1) / 255 along n stops, so the first stop is entry 0 and
// the last entry 255. Each channel is the nearest integer to the linear blend of its two stops;
// with 255 steps per segment the exact blend is never a half, so no tie rule is needed. All in
// integers: segment s = floor(k (n - 1) / 255), weight w = k (n - 1) - 255 s, channel
// (a (255 - w) + b w + 127) / 255.
core::GradientTable rampGradient(const std::vector<Rgb> &stops)
{
    const int segments = static_cast<int>(stops.size()) - 1;
    core::GradientTable gradient;
    for (int k = 0; k < core::GradientEntries; ++k) {
        const int position = k * segments;
        const int segment = std::min(position / 255, segments - 1);
        const int weight = position - 255 * segment;
        const Rgb &a = stops[static_cast<std::size_t>(segment)];
        const Rgb &b = stops[static_cast<std::size_t>(segment) + 1];
        auto blend = [weight](int p, int q) { return (p * (255 - weight) + q * weight + 127) / 255; };
        gradient.Entries[static_cast<std::size_t>(k)] =
            colourValue({blend(a.r, b.r), blend(a.g, b.g), blend(a.b, b.b)});
    }
    return gradient;
}

// The stops of --ramp: 2 to 256 colours separated by ':'.
std::vector<Rgb> parseStops(const std::string &stopsText)
{
    std::vector<Rgb> stops;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = stopsText.find(':', begin);
        stops.push_back(
            parseColour(stopsText.substr(begin, end == std::string::npos ? std::string::npos : end - begin)));
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    if (stops.size() < 2 || stops.size() > static_cast<std::size_t>(core::GradientEntries))
        throw cmdline::UsageError("--ramp", {core::Reason::RampStops, {}});
    return stops;
}

// The grey ramp is the ramp from black to white: entry k is red, green and blue k.
const std::vector<Rgb> GreyStops = {{0, 0, 0}, {255, 255, 255}};

// The swatch's picture format from the output's extension: png when there is none.
QByteArray swatchFormat(const std::string &output)
{
    QByteArray suffix = QFileInfo(cmdline::ToQtPath(output)).suffix().toLower().toLatin1();
    if (suffix.isEmpty())
        return "png";
    if (!QImageWriter::supportedImageFormats().contains(suffix))
        throw cmdline::UsageError("--output", {core::Reason::PictureKindUnknown, {suffix.toStdString()}});
    return suffix;
}

int runGradient(const GradientOptions &options)
{
    const int modes = int{options.grey} + int{options.rampOption->count() > 0} + int{!options.from.empty()} +
        int{!options.show.empty()};
    if (modes != 1)
        throw cmdline::UsageError("gradient", {core::Reason::OneGradientSource, {}});
    // The file made must not replace the one it is made from (--force or not).
    const std::string &input = !options.from.empty() ? options.from : options.show;
    if (!input.empty() &&
        cmdline::OutputIsInput(options.output,
            {{core::PathFromText(input),
                options.from.empty() ? "the gradient --show draws" : "the picture --from reads"}}))
        return cmdline::ExitFailure;

    QByteArray bytes;
    std::string source; // the file a failure is reported against
    try {
        if (options.grey || options.rampOption->count() > 0) {
            const core::GradientTable gradient = rampGradient(options.grey ? GreyStops : parseStops(options.ramp));
            const auto encoded = core::EncodeGradient(gradient);
            bytes = QByteArray(reinterpret_cast<const char *>(encoded.data()), static_cast<qsizetype>(encoded.size()));
        } else if (!options.from.empty()) {
            source = options.from;
            const auto encoded = core::EncodeGradient(
                platform::GradientFromStrip(platform::ReadPicture(cmdline::ToQtPath(options.from))));
            bytes = QByteArray(reinterpret_cast<const char *>(encoded.data()), static_cast<qsizetype>(encoded.size()));
        } else {
            const QByteArray format = swatchFormat(options.output);
            source = options.show;
            bytes =
                platform::EncodePicture(platform::GradientSwatch(cmdline::LoadCommandGradient(options.show)), format);
        }
    } catch (const cmdline::UsageError &) {
        throw;
    } catch (const std::exception &error) {
        cmdline::PrintError(
            source.empty() ? options.output : source, core::DescribeError(error, core::Wording::AfterName));
        return cmdline::ExitFailure;
    }

    const cmdline::OutputKind kind = options.show.empty() ? cmdline::OutputKind::Gradient : cmdline::OutputKind::Swatch;
    return cmdline::WriteOutput(options.output, bytes, kind, options.force);
}

} // namespace

void AddGradientCommand(CLI::App &command, int &exitCode)
{
    auto options = std::make_shared<GradientOptions>();
    cmdline::AddOutputOption(
        command, options->output, "The gradient file to write, or the swatch picture with --show", "OUT");
    command.add_flag("--grey", options->grey, "The grey ramp: entry k is red, green and blue k");
    options->rampOption =
        command
            .add_option("--ramp", options->ramp,
                "Colour stops #rrggbb separated by ':' (quote them in a shell, or drop the '#'), spread "
                "evenly: the first is entry 0, the last entry 255, channels rounded to the nearest")
            ->type_name("C:C[:C...]");
    command
        .add_option("--from", options->from,
            "A picture whose first row gives the entries: pixel k is entry k; a strip shorter than "
            "256 pixels leaves the rest black (0)")
        ->check(cmdline::NonEmptyPath())
        ->type_name("STRIP");
    command
        .add_option("--show", options->show, "Draw this gradient file as a 256 x 24 strip into OUT (png by default)")
        ->check(cmdline::NonEmptyPath())
        ->type_name("FILE.pix");
    cmdline::AddForceOption(command, options->force);
    command.callback([options, &exitCode] { exitCode = runGradient(*options); });
}

} // namespace cli
