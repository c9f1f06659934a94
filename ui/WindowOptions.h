// The window's command line, read before any Qt application exists so that --help, --version and
// usage errors need no display.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace ui {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1; // no display, or a gradient that cannot be read
inline constexpr int ExitUsage = 2;   // the command line itself is wrong

struct WindowOptions {
    std::string map;            // a map picture to open at start, or empty
    std::string language;       // "ru" or "en" as given to --language (any case), or empty
    bool quitWhenShown = false; // end right after the window's first paint (start-up timing)
};

// Reads argv into options. Returns the exit code when the program should end at once: ExitOk
// after --help or --version (their text written to out), ExitUsage after a usage error (the
// message written to err); std::nullopt when the window should open.
std::optional<int> ParseWindowOptions(
    int argc, const char *const *argv, WindowOptions &options, std::ostream &out, std::ostream &err);

} // namespace ui
