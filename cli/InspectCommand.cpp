// "hillwright-cli inspect": what a build would see of a map, to explain why part of it stays flat.
#include "cli/Commands.h"

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "core/ColourValues.h"
#include "core/FileNames.h"
#include "core/HeightMatrix.h"
#include "core/MapSurvey.h"
#include "platform/ColourAudit.h"
#include "platform/ExportFiles.h"
#include "platform/MapImage.h"

namespace cli {

namespace {

// Shows how a map picture's colours fare against a gradient, or prints the raw surface colours.
// AddInspectCommand binds the arguments to one shared options object, and its callback runs once
// the command line is parsed and stores the result of runInspect in the caller's exit code.
// runInspect reads the picture, surveys it against the gradient if the output needs it, builds the
// report in memory and prints it, and writes the optional audit picture last. Failures caught on
// the way are printed and become ExitFailure.
struct InspectOptions {
    std::string map;
    std::string gradient;
    bool pixels = false;
    std::string audit;
};

// 71 lines, rows 0 to 70, each 71 colours as bbggrr separated by single spaces.
void printPixels(const core::ColourSurface &surface, std::ostream &out)
{
    std::string line;
    for (int y = 0; y < core::MatrixSide; ++y) {
        line.clear();
        for (int x = 0; x < core::MatrixSide; ++x) {
            if (x > 0)
                line += ' ';
            line += core::ValueHex(surface.colourAt(x, y));
        }
        out << line << '\n';
    }
}

// Only a count of exactly 1 drops the "s": 1 gives "1 pixel", 0 gives "0 pixels".
std::string plural(int count, const char *word)
{
    return std::to_string(count) + ' ' + word + (count == 1 ? "" : "s");
}

// The summary, one "name: value" line each, then one indented line per unmatched colour.
void printSummary(
    const InspectOptions &options, const QImage &picture, const core::MapSurvey &survey, std::ostream &out)
{
    out << "map: " << options.map << '\n';
    out << "gradient: " << core::PathText(GradientPath(options.gradient)) << '\n';
    out << "picture: " << picture.width() << " x " << picture.height() << " pixels";
    // Either side alone is enough for the note: 72 x 71 gets it, 71 x 71 does not.
    if (picture.width() > core::MatrixSide || picture.height() > core::MatrixSide)
        out << " (only the top-left 71 x 71 are read)";
    out << '\n';
    out << "last column: " << survey.lastColumn;
    if (!survey.columnFound)
        out << " (row 0 is all border colour: a build keeps the previous value)";
    out << '\n';
    out << "last row: " << survey.lastRow;
    if (!survey.rowFound)
        out << " (column 0 is all border colour: a build keeps the previous value)";
    out << '\n';
    out << "scanned rectangle: columns 0 to " << survey.lastColumn << ", rows 0 to " << survey.lastRow << " ("
        << plural(survey.scannedPixels, "pixel") << ")\n";
    out << "matched pixels: " << survey.matchedPixels << " of " << survey.scannedPixels << '\n';
    out << "largest matched index: ";
    // With no match there is no index to show, so "none" keeps a leftover number from being taken
    // for a real one.
    if (survey.matchedPixels == 0)
        out << "none";
    else
        out << survey.largestIndex;
    out << '\n';
    out << "unmatched colours: " << survey.unmatched.size();
    // The line counts distinct colours first and pixels second: two colours covering five pixels
    // read "unmatched colours: 2 (5 pixels, ...)".
    if (!survey.unmatched.empty())
        out << " (" << plural(survey.unmatchedPixels(), "pixel") << ", their cells are left as they were)";
    out << '\n';
    for (const core::UnmatchedColour &entry : survey.unmatched) {
        out << "  " << core::ValueHex(entry.colour) << " " << core::HtmlColour(entry.colour) << ": "
            << plural(entry.count, "pixel") << ", first at (" << entry.firstX << ", " << entry.firstY << ")\n";
    }
}

int runInspect(const InspectOptions &options)
{
    QImage picture;
    platform::MapImage surface;
    // An empty MAP is refused before its path is compared or opened; the quotes stand in for the
    // name, which would print as nothing.
    if (options.map.empty()) {
        PrintError("\"\"", "no map file named");
        return ExitFailure;
    }
    // The audit picture must not replace a file this call reads.
    if (!options.audit.empty() &&
        OutputIsInput(options.audit,
            {{core::PathFromText(options.map), "the map itself"},
                {GradientPath(options.gradient), "the gradient in use"}}))
        return ExitFailure;
    try {
        // The picture is kept beside the surface because the summary reports its full width and
        // height, which can exceed the 71 x 71 that are read.
        picture = platform::ReadPicture(ToQtPath(options.map));
        surface.show(picture);
    } catch (const std::exception &error) {
        PrintError(options.map, core::DescribeError(error, core::Wording::AfterName));
        return ExitFailure;
    }

    // The summary and the audit both need the survey; --pixels alone does not, so a gradient that
    // fails to load cannot stop it. With --pixels and --audit together the gradient is loaded for
    // the audit.
    const bool needsGradient = !options.pixels || !options.audit.empty();
    // Stays default-constructed for --pixels alone, where nothing below reads it.
    core::MapSurvey survey;
    if (needsGradient) {
        try {
            survey = core::SurveyMap(surface, LoadCommandGradient(options.gradient));
        } catch (const std::exception &error) {
            PrintError("gradient", core::DescribeError(error, core::Wording::AfterName));
            return ExitFailure;
        }
    }

    // The report goes out in one piece, after everything that can fail has been read.
    std::ostringstream report;
    if (options.pixels)
        printPixels(surface, report);
    else
        printSummary(options, picture, survey, report);
    // Flushed before the audit is written, so a failed audit still leaves the whole report on
    // standard output, with ExitFailure as the result.
    std::cout << report.str() << std::flush;

    if (!options.audit.empty()) {
        // Written whole or not at all, like every other picture the tools write.
        try {
            platform::WriteFileWhole(
                core::PathFromText(options.audit), platform::EncodePng(platform::DrawColourAudit(surface, survey)));
        } catch (const std::exception &error) {
            PrintError(options.audit, core::DescribeError(error, core::Wording::AfterName));
            return ExitFailure;
        }
    }
    return ExitOk;
}

} // namespace

void AddInspectCommand(CLI::App &command, int &exitCode)
{
    // The options are bound by reference and read by the callback after this function has
    // returned; the callback's copy of the pointer keeps them alive. exitCode is captured by
    // reference, so it must outlive the parse.
    auto options = std::make_shared<InspectOptions>();
    command.add_option("MAP", options->map, "Map picture (BMP)")->required()->type_name("MAP");
    AddGradientOption(command, options->gradient);
    command.add_flag(
        "--pixels", options->pixels, "Print the 71 x 71 surface instead: 71 lines of 71 colours as bbggrr");
    // runInspect takes an empty audit path to mean that no audit was asked for, hence the check on
    // a value given here.
    command
        .add_option(
            "--audit", options->audit, "Write the colour audit picture (PNG, map at 8 x with unmatched pixels crossed)")
        ->check(NonEmptyPath())
        ->type_name("OUT.png");
    command.callback([options, &exitCode] { exitCode = runInspect(*options); });
}

} // namespace cli
