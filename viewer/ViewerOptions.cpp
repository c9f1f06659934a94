// The viewer's command line.
#include "viewer/ViewerOptions.h"

#include "platform/CommandLineHelp.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <utility>
#include <vector>

#include "cmdline/CommandLine.h"
#include "cmdline/ConversionOptions.h"
#include "cmdline/NumberOptions.h"
#include "core/FileNames.h"
#include "core/ProgramFiles.h"
#include "core/Version.h"
#include "render/Shading.h"
#include "render/TerrainView.h"
#include "viewer/ElevationSource.h"

namespace viewer {

// ParseSize applies the upper limit, and this function only repacks its answer, so "800x600" gives
// {800, 600} and "9000x600" gives std::nullopt. The --size option and the window's image export
// both read sizes through it, and so accept the same texts.
std::optional<PictureSize> ParsePictureSize(const std::string &text)
{
    const std::optional<cmdline::Size> size = cmdline::ParseSize(text, MaximumPictureSide);
    return size ? std::optional(PictureSize{size->width, size->height}) : std::nullopt;
}

// CLI11 writes the values into options, files and size while it parses, so these must outlive the
// parse. After a usage error options may be partly filled, and only the returned code counts.
std::optional<int> ParseViewerOptions(
    int argc, const char *const *argv, ViewerOptions &options, std::ostream &out, std::ostream &err)
{
    CLI::App app{"Shows a height matrix file (.mtx), or a map picture converted as hillwright-cli convert would, and "
                 "follows its changes on disk.",
        "hillwright-view"};
    platform::UsePlainHelp(app);
    app.set_version_flag("--version", std::string("hillwright-view ") + core::Version);
    app.footer("Sculpting: B turns it on and off (Escape leaves), 1-6 choose Raise, Lower, Smooth, Flatten, Set height "
               "and Noise, [ and ] or Ctrl + wheel size the brush, Shift held smooths, Ctrl held turns Raise and Lower "
               "round. The left button then sculpts in the relief and in 3D, where the middle button or Alt + left "
               "turns the view. Ctrl+Z undoes a stroke, Ctrl+Shift+Z or Ctrl+Y redoes it, Ctrl+S saves the heights "
               "into the .mtx file; unsaved strokes are kept in the data folder and offered back after a crash.");
    std::vector<std::string> files;
    // With no word at all files stays empty, and so does options.file, which stands for the
    // default matrix.
    app.add_option("FILE", files,
           "Matrix file, or a map picture (any file but *.mtx that holds a picture), or elevation data (.tif, "
           ".hgt, .asc ..., or any file given with an import option) imported by hillwright-import, several "
           "files of it as one mosaic; default: temp.mtx in the program folder")
        ->expected(0, -1);
    // As convert declares them: an empty --gradient is a usage error here too.
    cmdline::AddGradientOption(app, options.gradient);
    cmdline::AddTextOptions(app, options.fields, cmdline::TextSet::All, " for a map picture");
    AddImportOptions(app, options.importArguments);
    app.add_flag("--3d", options.threeD, "Start in (or take the snapshot of) the 3D view");
    // Read as the converter reads its numbers: "0,5" or "0.5" in every locale, never nan or inf.
    cmdline::AddNumberOption(app, "--azimuth", options.azimuth,
        "Where the 3D view looks from, compass degrees (default 135, the south-east)", {}, "DEG");
    // The range comes from the camera's own limits, while the help text repeats them as plain
    // numbers; a change of the limits has to be carried into the text.
    cmdline::AddNumberOption(app, "--elevation", options.elevation,
        "Height of the 3D view's eye above the horizon, 5 to 89 degrees (default 35)",
        core::NumberRange{
            .lowest = render::TerrainCamera::MinimumElevation, .highest = render::TerrainCamera::MaximumElevation},
        "DEG");
    const core::NumberRange scale{.lowest = render::MinimumExaggeration, .highest = render::MaximumExaggeration};
    auto *exaggeration = cmdline::AddNumberOption(app, "--exaggeration", options.exaggeration,
        "Heights times this over their true scale, 0.1 to 50 (default 1)", scale, "X");
    // Both names write the same field, so giving the two together is made a usage error instead of
    // letting one silently override the other.
    cmdline::AddNumberOption(app, "--vertical-scale", options.exaggeration, "The same as --exaggeration", scale, "X")
        ->excludes(exaggeration);
    app.add_option(
           "--snapshot", options.snapshot, "Draw the view into this PNG file without opening a window, and quit")
        ->type_name("OUT.png");
    // The text is kept here and turned into a PictureSize once parsing has succeeded.
    std::string size;
    // For a CLI11 validator an empty string means the value is accepted, and any other text is the
    // error message. The 8192 in it is written out by hand and has to follow MaximumPictureSide.
    app.add_option("--size", size, "Size of the snapshot, WxH pixels (default 800x600)")
        ->check(CLI::Validator(
            [](const std::string &text) {
                return ParsePictureSize(text) ? std::string() : "expected WxH, each 1 to 8192";
            },
            ""))
        ->type_name("WxH");
    app.add_option("--grab", options.grab, "Save a picture of the whole window to this PNG file and quit")
        ->type_name("OUT.png");
    platform::AddLanguageOption(app, options.language);
    // The program's name is skipped through std::min, so that an argc of 0 gives an empty list
    // rather than a range running backwards.
    try {
        // "--gradient=" is the empty name, as the converter reads it, never the word after it.
        std::vector<std::string> args =
            cmdline::SpellOutEmptyValues(app, std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
        std::reverse(args.begin(), args.end()); // CLI11 takes the words last first
        app.parse(args);
        // A null kind means the file may join the mosaic. The .mtx ending is tested first, so a
        // matrix is refused even when import options are given: "a.tif b.mtx" ends in a message
        // naming b.mtx. The error is thrown as CLI11's own type, so the handler below reports it
        // like any other usage error.
        if (files.size() > 1) {
            for (const std::string &file : files) {
                // Only elevation data makes one mosaic of several files; a matrix or a map is shown alone.
                const std::filesystem::path path = core::PathFromText(file);
                const char *kind = core::EqualIgnoringCase(core::PathText(path.extension()), core::MatrixExtension)
                    ? "a matrix file"
                    : IsElevationData(path, options.importArguments) ? nullptr
                                                                     : "no elevation data (a map picture?)";
                if (kind != nullptr)
                    throw CLI::ValidationError("FILE",
                        "several files are shown only as one mosaic of elevation data, and " + file + " is " + kind +
                            "; show it alone");
            }
        }
    } catch (const CLI::ParseError &error) {
        // CLI11 raises --help and --version as exceptions too, and exit returns 0 for these. Its
        // various error numbers are folded into the single ExitUsage.
        const int code = app.exit(error, out, err);
        return code == 0 ? ExitOk : ExitUsage;
    }
    // Taking the value without a test is sound because the validator has already accepted this
    // very text.
    if (!size.empty())
        options.size = *ParsePictureSize(size);
    // "a.hgt b.hgt c.hgt" gives a.hgt as file, with b.hgt and c.hgt in moreFiles in the order
    // typed.
    if (!files.empty()) {
        options.file = files.front();
        options.moreFiles.assign(files.begin() + 1, files.end());
    }
    return std::nullopt;
}

} // namespace viewer
