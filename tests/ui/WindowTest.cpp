// The window as it opens: frame, layout, captions that fit, pictures, tab order and focus.
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTest>

#include "UiFixture.h"
#include "ui/ButtonPictures.h"

namespace uitest {
namespace {

using WindowTest = WindowFixture;

// Checks the started window against fixed expectations: its frame, the place and text of its
// controls, the fit of its captions, the button pictures and the tab order. WindowFixture starts a
// new window for each test, and the tests find controls by object name. Appearance is checked by
// grabbing widgets into images and comparing pixels, so colours must match exactly.
constexpr QRgb Grey = 0xFFC0C0C0;
// QRgb holds alpha in its top byte, so grabbed pixels compare with 0xFFFF00FF, while the map
// surface's colourAt() gives the same colour as 0xFF00FF.
constexpr QRgb Magenta = 0xFFFF00FF;

TEST_F(WindowTest, OpensCentredFixedAndCaptioned)
{
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Hillwright v1.0"));
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(m_window->size(), QSize(255, 102));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(m_window->minimumSize(), QSize(255, 102));
    EXPECT_EQ(m_window->maximumSize(), QSize(255, 102));

    const Qt::WindowFlags flags = m_window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    EXPECT_EQ(m_window->windowType(), Qt::Window);

    // QRect::center() rounds to whole pixels, so an even width or height can shift a centre
    // slightly; two pixels in all are allowed for that.
    const QPoint offCentre = m_window->geometry().center() - m_window->screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << offCentre.x() << ", " << offCentre.y();
}

TEST_F(WindowTest, ControlsStandWhereTheyBelongWithTheirDefaults)
{
    struct Row {
        const char *name;
        QRect geometry;
        const char *text;
    };
    // P1 has no text to compare, hence its nullptr: none of the casts below matches it. The
    // buttons' "" is not read either, as their branch compares with an empty QString.
    const Row rows[] = {
        {"P1", {8, 8, 71, 71}, nullptr},
        {"Label1", {88, 8, 73, 25}, "Максимальная высота:"},
        {"Text4", {168, 8, 49, 19}, "300"},
        {"Label4", {88, 32, 73, 25}, "Минимальная высота"},
        {"Text1", {168, 32, 49, 19}, "0"},
        {"Label2", {88, 64, 73, 17}, "Ширина:"},
        {"Text2", {168, 56, 49, 19}, "2000"},
        {"Label3", {88, 80, 73, 17}, "Длина:"},
        {"Text3", {168, 80, 49, 19}, "2000"},
        {"Command1", {224, 8, 25, 25}, ""},
        {"Command2", {224, 40, 25, 25}, ""},
        {"Command3", {224, 72, 25, 25}, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Looked up as a plain QWidget, since the rows mix types; the casts below then choose the
        // checks that fit each one.
        QWidget &widget = control<QWidget>(row.name);
        EXPECT_EQ(widget.geometry(), row.geometry);
        EXPECT_TRUE(widget.isVisible());
        if (auto *label = qobject_cast<QLabel *>(&widget)) {
            EXPECT_EQ(label->text(), QString::fromUtf8(row.text));
        }
        if (auto *box = qobject_cast<QLineEdit *>(&widget)) {
            EXPECT_EQ(box->text(), QString::fromUtf8(row.text));
        }
        if (auto *button = qobject_cast<QPushButton *>(&widget)) {
            EXPECT_EQ(button->text(), QString());
            EXPECT_FALSE(button->toolTip().isEmpty()); // each says what it does
        }
    }

    // What the window paints: grey behind the controls, the empty map surface all magenta.
    const QImage shot = m_window->grab().toImage();
    // This point lies below the map surface and left of the labels; the next lies in the gap
    // between the surface, which ends at x = 78, and the labels, which start at 88.
    EXPECT_EQ(shot.pixel(3, 95), Grey);
    EXPECT_EQ(shot.pixel(84, 50), Grey);
    // The surface starts at 8 and is 71 wide, so it covers 8 to 78. ASSERT stops at the first
    // wrong pixel instead of reporting up to 5041 of them.
    for (int y = 8; y < 79; ++y)
        for (int x = 8; x < 79; ++x)
            ASSERT_EQ(shot.pixel(x, y), Magenta) << x << ", " << y;
    // The same cells again, asked of the surface itself in its own coordinates, which start at 0.
    for (int y = 0; y < 71; ++y)
        for (int x = 0; x < 71; ++x)
            ASSERT_EQ(mapSurface().colourAt(x, y), 0xFF00FF);
}

TEST_F(WindowTest, EveryCaptionShowsWholeInsideItsLabel)
{
    struct Row {
        const char *name;
        int lines;
    };
    for (const Row row : {Row{"Label1", 2}, Row{"Label4", 2}, Row{"Label2", 1}, Row{"Label3", 1}}) {
        SCOPED_TRACE(row.name);
        const QLabel &label = control<QLabel>(row.name);
        const QFontMetrics metrics(label.font());
        // The measurements below depend on the font, so a substituted family is reported by name.
        EXPECT_EQ(QFontInfo(label.font()).family(), QStringLiteral("DejaVu Sans"));
        for (const QChar c : label.text())
            EXPECT_TRUE(metrics.inFont(c)) << "no glyph for U+" << std::hex << int(c.unicode());
        // Wrapping breaks a caption at its spaces, so a single word wider than the label could not
        // be shown whole.
        for (const QString &word : label.text().split(QLatin1Char(' ')))
            EXPECT_LE(metrics.horizontalAdvance(word), label.width()) << word.toStdString();
        // The height of 1000 is only room to wrap in: the result is the space the text really
        // needs at the label's width.
        const QRect needed = metrics.boundingRect(
            QRect(0, 0, label.width(), 1000), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label.text());
        EXPECT_LE(needed.width(), label.width());
        EXPECT_LE(needed.height(), label.height());
        // Whole line spacings in the wrapped height give the number of lines, and only two-line
        // captions may have word wrap on.
        EXPECT_EQ(needed.height() / metrics.lineSpacing(), row.lines);
        EXPECT_EQ(label.wordWrap(), row.lines == 2);
    }
    for (QLineEdit *const field : {&maximumBox(), &minimumBox(), &widthBox(), &lengthBox()}) {
        const QLineEdit &box = *field;
        SCOPED_TRACE(box.objectName().toStdString());
        const QFontMetrics metrics(box.font());
        const int frame = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box);
        // The line edit keeps one pixel above and below its text inside the frame.
        EXPECT_LE(metrics.height() + 2 * frame + 2, box.height());
        // Across, four pixels besides the frame must remain free of the default text.
        EXPECT_LE(metrics.horizontalAdvance(box.text()) + 2 * frame + 4, box.width());
    }
}

TEST_F(WindowTest, ButtonsShowTheirPicturesCentred)
{
    struct Row {
        const char *name;
        QPixmap picture;
        QSize size;
        QSet<QRgb> colours;
    };
    const Row rows[] = {
        {"Command1", ui::OpenFolderPicture(), {16, 16}, {Grey, 0xFF000000, 0xFFFFFF00, 0xFFFFFFFF, 0xFF808000}},
        {"Command2", ui::FloppyDiskPicture(), {16, 16}, {Grey, 0xFF000000, 0xFF808000}},
        {"Command3", ui::HeadPicture(), {25, 25},
            {0xFFFFF800, 0xFF000080, 0xFFFFFFFF, 0xFF000000, 0xFF808080, 0xFF808000}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fixed format makes the pixels comparable whatever format the pixmap gives back.
        const QImage picture = row.picture.toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(picture.size(), row.size);
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                colours.insert(picture.pixel(x, y));
        // Comparing whole sets fails on a missing colour as well as on an extra one, such as a
        // blended edge.
        EXPECT_EQ(colours, row.colours); // every colour opaque: none shows the face through

        QPushButton &button = control<QPushButton>(row.name);
        // An icon size equal to the picture's keeps it from being scaled, which the pixel
        // comparison below relies on.
        EXPECT_EQ(button.iconSize(), row.size);
        const QImage face = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // A 16-pixel picture on a 25-pixel button starts at (25 - 16) / 2 = 4, and its pixels 6 to
        // 9 are compared each way. The 25-pixel head starts at 0 and is compared from 6 to 18.
        const QPoint corner((button.width() - row.size.width()) / 2, (button.height() - row.size.height()) / 2);
        // The middle of the picture, where no bevel reaches, lands in the middle of the face.
        for (int y = 6; y < row.size.height() - 6; ++y)
            for (int x = 6; x < row.size.width() - 6; ++x)
                ASSERT_EQ(face.pixel(corner + QPoint(x, y)), picture.pixel(x, y)) << x << ", " << y;
    }
    EXPECT_EQ(ui::HeadPicture().toImage().pixel(0, 0), 0xFFFFF800); // yellow (255, 248, 0)
}

TEST_F(WindowTest, TabLeadsRoundFromTheMapSurface)
{
    // Keyboard focus belongs to the active window, so focusWidget() means nothing here until
    // activation has gone through.
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("P1"));
    // Each Tab goes to whichever widget has the focus by then, so the order is walked as a user
    // would. Text4 comes last although it is the topmost box, and the final P1 proves that the
    // round closes.
    for (const char *next : {"Text1", "Text2", "Text3", "Command1", "Command2", "Command3", "Text4", "P1"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Checked with ASSERT because the next line dereferences the pointer.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
    }
}

} // namespace
} // namespace uitest
