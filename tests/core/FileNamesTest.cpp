// Extensions compared in any case, as every program matches the names users type.
#include "core/FileNames.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(FileNamesTest, ExtensionsMatchInAnyCaseWithANameBeforeThem)
{
    EXPECT_TRUE(EqualIgnoringCase("PNG", "png"));
    EXPECT_TRUE(EqualIgnoringCase("", ""));
    EXPECT_FALSE(EqualIgnoringCase("png", "pn"));
    EXPECT_FALSE(EqualIgnoringCase("\xc3\x89", "\xc3\xa9")); // only ASCII letters fold

    const struct {
        const char *name;
        bool isBmp;
    } cases[] = {{"map.bmp", true}, {"dir/MAP.BMP", true}, {"a.Bmp", true}, {".bmp", false}, {"bmp", false},
        {"map.bmp.png", false}, {"mapbmp", false}, {"", false}};
    for (const auto &c : cases)
        EXPECT_EQ(HasExtension(c.name, ".bmp"), c.isBmp) << c.name;
}

} // namespace
} // namespace core
