// The application icon comes from the program's resources at every size the desktop asks for,
// and the desktop entry ids are the installed files' names.
#include "platform/DesktopIdentity.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(DesktopIdentityTest, IconIsDrawnAt48And128And256PixelsAndIsNotBlank)
{
    const QIcon icon = platform::ApplicationIcon();
    for (const int side : {48, 128, 256}) {
        SCOPED_TRACE(side);
        const QImage picture = icon.pixmap(QSize(side, side)).toImage();
        ASSERT_EQ(picture.size(), QSize(side, side));
        // Transparent corners around an opaque tile: the drawing is there, not an empty picture.
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(side / 2, side / 2)), 255);
    }
}

TEST(DesktopIdentityTest, WindowAndViewerBelongToTheirOwnEntries)
{
    const QString window = platform::DesktopId(platform::DesktopProgram::Window);
    EXPECT_EQ(window, QStringLiteral(HILLWRIGHT_APP_ID));
    EXPECT_EQ(platform::DesktopId(platform::DesktopProgram::Viewer), window + QStringLiteral(".Viewer"));
    platform::SetDesktopIdentity(platform::DesktopProgram::Viewer);
    EXPECT_EQ(QGuiApplication::desktopFileName(), window + QStringLiteral(".Viewer"));
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
}

} // namespace
