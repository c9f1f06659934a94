// The viewer's command line.
#include "viewer/ViewerOptions.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace viewer {

std::optional<int> ParseViewerOptions(int argc, const char *const *argv, ViewerOptions &options, std::ostream &out,
                                      std::ostream &err)
{
    CLI::App app{"Shows a height matrix file (.mtx) and follows its changes on disk.", "hillwright-view"};
    app.set_version_flag("--version", "hillwright-view 1.0");
    app.add_option("FILE", options.file, "Matrix file; default: temp.mtx in the program folder");
    app.add_flag("--3d", options.isometric, "Start in the 3D view");
    app.add_option("--vertical-scale", options.verticalScale, "Vertical scale of the 3D view, 0 to 4 (default 1)")
        ->check(CLI::Range(0.0, 4.0));
    app.add_option("--grab", options.grab, "Save a picture of the window to this PNG file and quit");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        const int code = app.exit(error, out, err);
        return code == 0 ? ExitOk : ExitUsage;
    }
    return std::nullopt;
}

} // namespace viewer
