// The window's command line read into its options (the program's answers without a display are
// WindowCommandTest's).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ui/WindowOptions.h"

namespace uitest {
namespace {

// Runs the option parser over command lines that should let the window start. Each row becomes an
// argv, and the parsed map and flag are compared with the row; nullopt means there is no exit code
// to end with.
TEST(WindowOptionsTest, ReadsTheMapAndTheTimingFlag)
{
    struct Row {
        std::vector<const char *> args;
        const char *map;
        bool quitWhenShown;
    };
    // In the last row "--" ends the options, so a name beginning with a dash is taken as the map.
    const Row rows[] = {
        {{}, "", false},
        {{"map.bmp"}, "map.bmp", false},
        {{"--quit-when-shown", "maps/hill one.bmp"}, "maps/hill one.bmp", true},
        {{"--", "-odd.bmp"}, "-odd.bmp", false},
    };
    for (const Row &row : rows) {
        // The parser expects the program's name first, as main() receives it.
        std::vector<const char *> argv{"hillwright"};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        SCOPED_TRACE(row.map);
        ui::WindowOptions options;
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(ui::ParseWindowOptions(int(argv.size()), argv.data(), options, out, err), std::nullopt) << err.str();
        EXPECT_EQ(options.map, row.map);
        EXPECT_EQ(options.quitWhenShown, row.quitWhenShown);
        // Joining the streams checks in one go that both stayed silent.
        EXPECT_EQ(out.str() + err.str(), "");
    }
}

} // namespace
} // namespace uitest
