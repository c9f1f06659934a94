// The four text boxes reach the builder each as its own field: read, and written back.
#include "UiFixture.h"
#include "core/MatrixBuilder.h"
#include "tests/support/InProcessBuild.h"

namespace uitest {
namespace {

using TextBoxFieldsTest = WindowFixture;

TEST_F(TextBoxFieldsTest, EachBoxReachesItsOwnField)
{
    const QString map = WriteMap(file("map.bmp"), 71, 71, RampGreys);
    openMap(map);
    // Four texts no two of which could stand for one another unnoticed.
    widthBox().setText(QStringLiteral("1111"));
    lengthBox().setText(QStringLiteral("2222"));
    minimumBox().setText(QStringLiteral("-33"));
    maximumBox().setText(QStringLiteral("-4444"));
    preview();

    EXPECT_EQ(m_window->session().matrix.Width, 1111);
    EXPECT_EQ(m_window->session().matrix.Length, 2222);
    // Each negative height comes back positive into the box it was read from.
    EXPECT_EQ(minimumBox().text(), QStringLiteral("33"));
    EXPECT_EQ(maximumBox().text(), QStringLiteral("4444"));
    EXPECT_EQ(widthBox().text(), QStringLiteral("1111"));
    EXPECT_EQ(lengthBox().text(), QStringLiteral("2222"));

    // The heights run from the minimum to the maximum, not the other way round.
    core::TextFields fields;
    fields.width = "1111";
    fields.length = "2222";
    fields.minimum = "-33";
    fields.maximum = "-4444";
    EXPECT_EQ(ReadAll(file("temp.mtx")), testsupport::ExpectedFile({map}, fields));
    core::TextFields swapped = fields;
    std::swap(swapped.minimum, swapped.maximum);
    EXPECT_NE(testsupport::ExpectedFile({map}, swapped), testsupport::ExpectedFile({map}, fields));
}

} // namespace
} // namespace uitest
