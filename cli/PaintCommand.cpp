// "hillwright-cli paint": the way back from a matrix file to a map picture that converts to the same heights.
#include "cli/Commands.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cmdline/CommandSupport.h"
#include "cmdline/ConversionOptions.h"
#include "core/BmpFiles.h"
#include "core/ColourValues.h"
#include "core/FileNames.h"
#include "core/HeightMatrix.h"
#include "core/MapPainting.h"

namespace cli {

namespace {

// Reads a height matrix, paints it in the gradient's colours and writes the picture as a BMP.
// AddPaintCommand ties the command line to a shared PaintOptions, and its callback starts runPaint
// once the words are parsed. runPaint checks the output path, loads the gradient and the matrix,
// then paints and encodes in memory, so the output is not written until a whole picture exists.
// The summary goes to standard output, notes on heights the map cannot carry go to standard error,
// and the exit code returns through the caller's reference.
struct PaintOptions {
    std::string matrix;
    std::string output;
    std::string gradient;
    core::TextFields fields;
    std::string mode = "exact";
    bool force = false;
};

// Cells outside the extent that hold a height: a picture of the extent cannot carry them.
int cellsBeyondExtent(const core::HeightMatrix &matrix)
{
    int count = 0;
    // LastColumn and LastRow still belong to the extent. With LastColumn 9 and LastRow 4, a height
    // at (9, 4) is not counted, but one at (10, 0) or (0, 5) is. Each true condition adds 1.
    for (int y = 0; y < core::MatrixSide; ++y)
        for (int x = 0; x < core::MatrixSide; ++x)
            count += (x > matrix.LastColumn || y > matrix.LastRow) && matrix.cell(x, y) != 0;
    return count;
}

int runPaint(PaintOptions &options)
{
    cmdline::RequireExtension(options.output, ".bmp");
    // Refuses an output that is also an input, since writing it would replace the matrix or
    // gradient being read.
    if (cmdline::OutputIsInput(options.output,
            {{core::PathFromText(options.matrix), "the matrix file itself"},
                {cmdline::GradientPath(options.gradient), "the gradient in use"}}))
        return cmdline::ExitFailure;
    const std::optional<core::GradientTable> gradient = cmdline::LoadCommandGradientOrSay(options.gradient);
    if (!gradient)
        return cmdline::ExitFailure;
    const std::unique_ptr<core::HeightMatrix> matrix = cmdline::ReadMatrixOrSay(options.matrix);
    if (!matrix)
        return cmdline::ExitFailure;
    core::PaintedMap painted;
    std::vector<unsigned char> bytes;
    try {
        // Whatever is not "nearest" counts as exact; the check on --mode lets no third word
        // through.
        painted = core::PaintMatrix(*matrix, options.fields, *gradient,
            options.mode == "nearest" ? core::PaintMode::Nearest : core::PaintMode::Exact);
        // An indexed map carries its palette and one index a pixel; otherwise each pixel carries
        // its own colour.
        bytes = painted.indexed
            ? core::EncodeIndexedBmp(painted.width, painted.height, painted.palette, painted.indices)
            : core::EncodeTrueColourBmp(painted.width, painted.height, painted.colours);
    } catch (const std::exception &error) {
        cmdline::PrintError(options.matrix, core::DescribeError(error, core::Wording::AfterName));
        return cmdline::ExitFailure;
    }
    // A failed write returns its own code, and the summary below is not printed.
    if (const int code = cmdline::WriteOutput(options.output, bytes, cmdline::OutputKind::Map, options.force);
        code != cmdline::ExitOk)
        return code;

    std::cout << options.matrix << " -> " << options.output << ": " << painted.width << " x " << painted.height
              << " pixels, step " << painted.step << " (largest index " << painted.largestIndex << ")";
    if (options.mode == "nearest")
        std::cout << "; " << painted.movedCells << " cell" << (painted.movedCells == 1 ? "" : "s")
                  << " moved, by at most " << painted.largestMove;
    std::cout << std::endl;
    // This note and the next leave the exit code at ExitOk: the map has been written, and they
    // tell which heights it cannot give back.
    if (painted.unmatchedCells > 0)
        std::cerr << cmdline::ProgramName << ": note: " << painted.unmatchedCells
                  << " cells of height 0, which no index gives, are painted in "
                  << core::HtmlColour(painted.noMatchColour) << ", a colour the gradient lacks"
                  << (painted.indexed ? " (in the colour table's slot " + std::to_string(painted.noMatchSlot) + ")"
                                      : "; no slot of the colour table is free for it, so the map is 24-bit")
                  << '\n';
    if (const int beyond = cellsBeyondExtent(*matrix); beyond > 0)
        std::cerr << cmdline::ProgramName << ": note: " << beyond
                  << " cells outside the extent hold heights, which a map of the extent cannot give; converting it "
                     "leaves them 0\n";
    return cmdline::ExitOk;
}

} // namespace

void AddPaintCommand(CLI::App &command, int &exitCode)
{
    // The options must outlive this function, because CLI11 keeps references to the fields and
    // fills them during parsing. The callback's copy of the pointer keeps them alive.
    auto options = std::make_shared<PaintOptions>();
    command.add_option("MATRIX", options->matrix, "The matrix file to paint")->required()->type_name("MATRIX.mtx");
    cmdline::AddOutputOption(command, options->output,
        "The map to write: (LastColumn + 1) x (LastRow + 1) pixels, 8-bit with the gradient as colour "
        "table; converting it with the same --max, --min and gradient gives the heights back",
        "MAP.bmp");
    cmdline::AddGradientOption(command, options->gradient);
    cmdline::AddTextOptions(command, options->fields, cmdline::TextSet::Heights, ", as given to convert");
    command
        .add_option("--mode", options->mode,
            "exact: refuse heights the texts cannot give, naming the cells; nearest: paint the nearest "
            "height that can be had and say how far cells moved")
        ->capture_default_str()
        ->check(CLI::IsMember({"exact", "nearest"}));
    cmdline::AddForceOption(command, options->force);
    // exitCode is held by reference, so the caller's variable must still exist when the words are
    // parsed.
    command.callback([options, &exitCode] { exitCode = runPaint(*options); });
}

} // namespace cli
