// Fuzzes the command-line values: the "--opt=" rewriting, --size WxH, --ramp, --fill, the number options.
#include <QCoreApplication>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Commands.h"
#include "cmdline/CommandLine.h"
#include "cmdline/CommandSupport.h"
#include "core/BmpFiles.h"
#include "core/Errors.h"
#include "core/GradientTable.h"
#include "core/NumberConversions.h"
#include "fuzz/FuzzSupport.h"

namespace {

using fuzz::Fail;

// Created once and never destroyed: Qt cannot be torn down from an exit handler.
QCoreApplication *application = nullptr;

// The converter's command line, every subcommand registered as main() registers them.
struct Program {
    CLI::App app{"fuzz", cmdline::ProgramName};
    int exitCode = cmdline::ExitOk;
    Program()
    {
        app.require_subcommand(1);
        cli::RegisterSubcommands(app, exitCode);
    }
};

Program &program()
{
    static Program *instance = new Program;
    return *instance;
}

// How a command line ended: run (with its exit code), or refused before or while running.
struct Outcome {
    bool refused = false;
    std::string reason; // CLI11's or the subcommand's words when refused
    int exitCode = cmdline::ExitOk;
};

// Parses and runs the words as main() does after the program name. The values under test are
// given as "--name=TEXT", so that no text is ever taken for an option.
Outcome run(const std::vector<std::string> &words)
{
    Program &p = program();
    p.exitCode = cmdline::ExitOk;
    std::vector<std::string> args = cmdline::SpellOutEmptyValues(p.app, words);
    std::reverse(args.begin(), args.end()); // CLI11 takes the words last first
    try {
        p.app.parse(args);
    } catch (const CLI::ParseError &error) {
        return {true, error.what(), cmdline::ExitUsage};
    } catch (const cmdline::UsageError &error) {
        return {true, error.what(), cmdline::ExitUsage};
    }
    return {false, {}, p.exitCode};
}

std::string workPath(const char *name)
{
    return (fuzz::WorkFolder() / name).string();
}

// The words of an input: split at new lines, at most 24 of them.
std::vector<std::string> wordsOf(std::string_view text)
{
    std::vector<std::string> words;
    while (words.size() < 24) {
        const std::size_t end = text.find('\n');
        words.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return words;
}

// "--name=" words become "--name" and "", and nothing else changes; a second pass changes nothing.
void checkSpellOut(std::string_view text)
{
    const std::vector<std::string> words = wordsOf(text);
    std::vector<std::string> out;
    try {
        out = cmdline::SpellOutEmptyValues(program().app, words);
    } catch (const CLI::ArgumentMismatch &) {
        return; // "--flag=": a flag takes no value
    }
    std::size_t at = 0;
    for (const std::string &word : words) {
        if (at >= out.size())
            Fail("the rewriting lost words", std::string(text));
        if (out[at] == word) {
            ++at;
            continue;
        }
        const bool spelledOut = word.size() > 3 && word.starts_with("--") && word.back() == '=' &&
            out[at] == word.substr(0, word.size() - 1) && at + 1 < out.size() && out[at + 1].empty();
        if (!spelledOut)
            Fail("the rewriting changed a word other than \"--name=\"", word);
        at += 2;
    }
    if (at != out.size())
        Fail("the rewriting added words", std::string(text));
    if (cmdline::SpellOutEmptyValues(program().app, out) != out)
        Fail("rewriting the rewritten words changes them", std::string(text));
}

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The side a run of digits gives, capped so that a long run cannot overflow.
long sideOf(std::string_view digits)
{
    long side = 0;
    for (const char c : digits)
        side = std::min(side * 10 + (c - '0'), 1000000L);
    return side;
}

// template --size: what it accepts is WIDTHxHEIGHT (the cross x, X or the sign U+00D7), each
// side 1 to LargestBmpSide; small sides are always accepted. The gradient named does not exist,
// so nothing is written either way.
void checkSize(const std::string &text)
{
    const Outcome outcome = run({"template", "--size=" + text, "--fill", "0", "-o", workPath("template.bmp"),
        "--gradient", workPath("missing.pix")});
    std::size_t cross = text.find_first_of("xX");
    std::size_t crossLength = 1;
    if (const std::size_t sign = text.find("\xc3\x97"); sign < cross) {
        cross = sign;
        crossLength = 2;
    }
    bool wellFormed = false;
    long width = 0, height = 0;
    if (cross != std::string::npos) {
        const std::string_view w = std::string_view(text).substr(0, cross),
                               h = std::string_view(text).substr(cross + crossLength);
        wellFormed = allDigits(w) && allDigits(h);
        width = wellFormed ? sideOf(w) : 0;
        height = wellFormed ? sideOf(h) : 0;
    }
    const bool sizeRefused = outcome.refused && outcome.reason.starts_with("--size");
    if (outcome.refused && !sizeRefused)
        Fail("template refused something other than the size", outcome.reason);
    if (!sizeRefused &&
        (!wellFormed || width < 1 || height < 1 || width > core::LargestBmpSide || height > core::LargestBmpSide))
        Fail("template accepted a size that is not WxH within 1 to the largest side", text);
    if (sizeRefused && wellFormed && width >= 1 && height >= 1 && width <= 71 && height <= 71)
        Fail("template refused a small size", text);
}

// A stop of --ramp as the oracle reads it: "#rrggbb" or "rrggbb".
bool stopOf(std::string_view text, std::int32_t &colour)
{
    if (text.starts_with('#'))
        text.remove_prefix(1);
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return false;
    const unsigned long value = std::stoul(std::string(text), nullptr, 16);
    colour = static_cast<std::int32_t>((value >> 16 & 0xFF) | (value & 0xFF00) | (value & 0xFF) << 16);
    return true;
}

// gradient --ramp: 2 to 256 stops separated by ':' are accepted and nothing else; the file
// written holds each stop exactly at the entry where it falls, the first at 0, the last at 255.
void checkRamp(const std::string &text)
{
    std::vector<std::int32_t> stops;
    bool wellFormed = true;
    for (std::size_t begin = 0;;) {
        const std::size_t end = text.find(':', begin);
        std::int32_t colour = 0;
        wellFormed = wellFormed && stopOf(std::string_view(text).substr(begin, end - begin), colour);
        stops.push_back(colour);
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    wellFormed = wellFormed && stops.size() >= 2 && stops.size() <= 256;

    const std::string output = workPath("ramp.pix");
    const Outcome outcome = run({"gradient", "--ramp=" + text, "-o", output, "--force"});
    if (outcome.refused != !wellFormed)
        Fail(wellFormed ? "gradient refused a well-formed ramp" : "gradient accepted a malformed ramp",
            text + ": " + outcome.reason);
    if (!wellFormed)
        return;
    if (outcome.exitCode != cmdline::ExitOk)
        Fail("gradient --ramp failed to write", text);
    const std::vector<std::uint8_t> bytes = fuzz::ReadFile(output);
    if (bytes.size() != core::GradientFileSize)
        Fail("the ramp's gradient file is not 1024 bytes", std::to_string(bytes.size()));
    const core::GradientTable gradient = core::DecodeGradient(bytes);
    const int segments = static_cast<int>(stops.size()) - 1;
    for (int k = 0; k < core::GradientEntries; ++k)
        if (k * segments % 255 == 0 &&
            gradient.Entries[static_cast<std::size_t>(k)] != stops[static_cast<std::size_t>(k * segments / 255)])
            Fail("a ramp's stop is not the entry where it falls", text + " at entry " + std::to_string(k));
}

// template --fill: a value it takes is a whole number 0 to 255, never nan or infinity. The
// gradient named holds one colour, so every index but 0 is refused by a message that names it,
// and index 0 reaches the output, which exists: nothing is ever written.
void checkFill(const std::string &text)
{
    const Outcome outcome = run({"template", "--fill=" + text, "--size", "1x1", "-o", workPath("exists.bmp"),
        "--gradient", workPath("one-colour.pix")});
    int index = -1;
    if (!outcome.refused && outcome.exitCode == cmdline::ExitFailure) {
        index = 0; // refused as an existing output, after the index was taken
    } else if (outcome.refused && outcome.reason.starts_with("--fill: entry ")) {
        index = std::stoi(outcome.reason.substr(std::string_view("--fill: entry ").size()));
    } else if (!outcome.refused) {
        Fail("template wrote over an existing file", text);
    }
    if (index < 0)
        return;
    if (index > 255)
        Fail("--fill took an index beyond 255", text);
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos)
        Fail("--fill took nan or infinity", text);
    // The one number reader: "1e2" is 100, "0,5" no index.
    double real = -1.0;
    try {
        real = core::TextToReal(text);
    } catch (const core::Error &) {
    }
    if (real != index)
        Fail("--fill took another index than the text says", text + " as " + std::to_string(index));
}

// The one reader of the number options: it takes what the map texts' reader takes, within the
// range, never nan or infinity, and the same in a locale whose decimal point is ','.
void checkNumber(std::uint8_t shape, const std::string &text)
{
    static constexpr double Lowest[] = {-std::numeric_limits<double>::max(), 0.0, 5.0, -1.5};
    static constexpr double Highest[] = {std::numeric_limits<double>::max(), 89.0, 255.0, 0.0};
    core::NumberRange range;
    range.lowest = Lowest[shape & 3];
    range.highest = Highest[shape >> 2 & 3];
    range.lowestExcluded = shape & 16;
    range.whole = shape & 32;

    const auto read = [&](double &value, std::string &reason) {
        try {
            value = core::ReadOptionNumber(text, range);
            return true;
        } catch (const core::ConversionError &error) {
            reason = error.what();
            return false;
        }
    };
    double value = 0.0;
    std::string reason;
    const bool accepted = read(value, reason);
    std::optional<double> real;
    try {
        real = core::TextToReal(text);
    } catch (const core::Error &) {
    }
    const bool inRange = real && (range.lowestExcluded ? *real > range.lowest : *real >= range.lowest) &&
        *real <= range.highest && (!range.whole || std::trunc(*real) == *real);
    if (accepted != inRange)
        Fail(accepted ? "a number option took a value outside its range" : "a number option refused a value in range",
            text + ": " + reason);
    if (accepted && (!std::isfinite(value) || value != *real || std::signbit(value) != std::signbit(*real)))
        Fail("a number option reads another value than the map texts", text);
    if (!accepted && !reason.starts_with("must be "))
        Fail("a number option's refusal is not worded \"must be ...\"", reason);

    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        return;
    double localValue = 0.0;
    std::string localReason;
    const bool localAccepted = read(localValue, localReason);
    std::setlocale(LC_ALL, "C");
    if (localAccepted != accepted || (accepted && localValue != value) || localReason != reason)
        Fail("a number option reads differently under de_DE", text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QCoreApplication(*argc, *argv);
    fuzz::MakeWorkFolder("options");
    fuzz::WriteFile(fuzz::WorkFolder() / "exists.bmp", std::vector<std::uint8_t>{1});
    fuzz::WriteFile(fuzz::WorkFolder() / "one-colour.pix", std::vector<std::uint8_t>(core::GradientFileSize, 0));
    std::cerr.rdbuf(nullptr); // the subcommands' own messages; a broken property still prints
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    switch (data[0] % 5) {
    case 0:
        checkSpellOut(text);
        break;
    case 1:
        checkSize(text);
        break;
    case 2:
        checkRamp(text);
        break;
    case 3:
        checkFill(text);
        break;
    default:
        checkNumber(static_cast<std::uint8_t>(data[0] / 5), text);
        break;
    }
    return 0;
}
