// The viewer's command line, read before any Qt application exists so that --help, --version and
// usage errors need no display.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/MatrixBuilder.h"

namespace viewer {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1; // no display, a file that could not be read, a picture that could not be made
inline constexpr int ExitUsage = 2;   // the command line itself is wrong

// A picture size in pixels.
struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize &) const = default;
};
inline constexpr int MaximumPictureSide = 8192;

// Reads "WxH" (also "W×H" or with an upper-case X), each side 1..MaximumPictureSide. Returns
// std::nullopt for anything else.
std::optional<PictureSize> ParsePictureSize(const std::string &text);

struct ViewerOptions {
    std::string file; // empty: temp.mtx in the program folder; a map picture is converted in memory
    // Elevation data shown with file as one mosaic (its import takes them all); only elevation
    // data comes in several files, so a matrix or a map among them is a usage error.
    std::vector<std::string> moreFiles;
    // How a map picture is converted, as convert's options of the same names do.
    std::string gradient;                     // empty: gradient.pix in the program folder
    core::TextFields fields;                  // --max, --min, --width, --length as typed
    std::vector<std::string> importArguments; // how elevation data is imported, as hillwright-import takes it
    bool threeD = false;
    std::optional<double> azimuth;      // degrees; the 3D view's own start when not given
    std::optional<double> elevation;    // degrees, 5..89
    std::optional<double> exaggeration; // 0.1..50
    std::string snapshot;               // draw the view into this PNG without a window and quit
    PictureSize size{800, 600};         // of the snapshot
    std::string grab;                   // save a picture of the whole window here and quit
    std::string language;               // "ru" or "en" as given to --language (any case), or empty
};

// Reads argv into options. Returns the exit code when the program should end at once: ExitOk
// after --help or --version (their text written to out), ExitUsage after a usage error (the
// message written to err); std::nullopt when the program should go on.
std::optional<int> ParseViewerOptions(
    int argc, const char *const *argv, ViewerOptions &options, std::ostream &out, std::ostream &err);

} // namespace viewer
