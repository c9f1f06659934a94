// The viewer's command line, read before any Qt application exists so that --help, --version and
// usage errors need no display.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace viewer {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;  // no display, or a picture that could not be made
inline constexpr int ExitUsage = 2;    // the command line itself is wrong

struct ViewerOptions {
    std::string file;  // empty: temp.mtx in the program folder
    bool isometric = false;
    double verticalScale = 1.0;
    std::string grab;  // save a picture of the window here and quit
};

// Reads argv into options. Returns the exit code when the program should end at once: ExitOk
// after --help or --version (their text written to out), ExitUsage after a usage error (the
// message written to err); std::nullopt when the program should go on.
std::optional<int> ParseViewerOptions(int argc, const char *const *argv, ViewerOptions &options, std::ostream &out,
                                      std::ostream &err);

} // namespace viewer
