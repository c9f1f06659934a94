// The toolkit's dialogs, answered as a user would, and its filter and error-report texts.
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QTest>

#include <stdexcept>

#include "DialogAnswers.h"
#include "core/Errors.h"
#include "platform/Languages.h"
#include "platform/widgets/QtToolkit.h"

#include <gtest/gtest.h>

namespace uitest {
namespace {

// Checks QtToolkit and two text helpers against literal results, with and without dialogs. The
// filter and error-report tests call plain functions, while the dialog tests share a fixture
// holding a toolkit and a queue of answers. A dialog call does not return until its dialog closes,
// so each test pushes the answer first and then makes the call. The answer runs inside the
// dialog's modal loop, and the returned value or the changed FileDialog is checked afterwards.
TEST(NameFiltersTest, TranslatesDescriptionBarPatternEntries)
{
    struct Row {
        const char *filter;
        QStringList expected;
    };
    // Descriptions and patterns alternate between bars, and semicolons become spaces:
    // "Pictures|*.bmp;*.dib" gives "Pictures (*.bmp *.dib)". A description already showing its own
    // pattern is left alone, but "(*.png)" over *.bmp still gets "(*.bmp)" added. A description
    // without a pattern yields no entry.
    const Row rows[] = {
        {"Графическая ч-б карта (*.bmp)|*.bmp", {QStringLiteral("Графическая ч-б карта (*.bmp)")}},
        {"Pictures|*.bmp;*.dib", {QStringLiteral("Pictures (*.bmp *.dib)")}},
        {"Maps (*.bmp)|*.bmp|All files|*.*", {QStringLiteral("Maps (*.bmp)"), QStringLiteral("All files (*.*)")}},
        {"Shown as (*.png)|*.bmp", {QStringLiteral("Shown as (*.png) (*.bmp)")}},
        {"Dangling description", {}},
        {"", {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(platform::NameFilters(QString::fromUtf8(row.filter)), row.expected) << row.filter;
}

TEST(ErrorReportTest, GivesNumberDescriptionAndReason)
{
    // The texts are written in English.
    constexpr auto viewer = platform::DesktopProgram::Viewer;
    // A named local, so that the English texts stay installed through all three expectations.
    const platform::Translations english(viewer, platform::Language::English);
    EXPECT_EQ(platform::ErrorReportText(viewer, core::ConversionError(core::Reason::BoxNotANumber, {"width", "abc"})),
        QStringLiteral("Error 13: Type mismatch\n\nthe width text \"abc\" is not a number"));
    EXPECT_EQ(platform::ErrorReportText(viewer, core::OverflowError(core::Reason::ValueOutOfRange, {"1e+20"})),
        QStringLiteral("Error 6: Overflow\n\nthe value 1e+20 is out of range"));
    // A standard exception has no core::Reason: its type selects error 9 and its what() text
    // becomes the reason.
    EXPECT_EQ(platform::ErrorReportText(viewer, std::out_of_range("cell (71, 0)")),
        QStringLiteral("Error 9: Subscript out of range\n\ncell (71, 0)"));
}

class ToolkitDialogTest : public ::testing::Test {
protected:
    // Runs even after a failed assertion, and catches both mismatches: a dialog nobody scripted
    // and an answer whose dialog never opened.
    void TearDown() override
    {
        EXPECT_TRUE(m_answers.unexpected().isEmpty());
        EXPECT_TRUE(m_answers.allAnswered());
    }

    platform::QtToolkit m_toolkit{QStringLiteral("/nowhere")};
    DialogAnswers m_answers;
};

TEST_F(ToolkitDialogTest, InputBoxAsksWithAnEmptyFieldAndReturnsTheTextUntrimmed)
{
    QString label;
    QString field;
    // Captures by reference are sound because the answer runs before inputBox returns. The field
    // is read before TypeName fills it, or the initial text would be lost.
    m_answers.push([&](QWidget &dialog) {
        label = dialog.findChild<QLabel *>()->text();
        field = dialog.findChild<QLineEdit *>()->text();
        TypeName(QStringLiteral(" a.mtx "))(dialog);
    });
    const platform::InputAnswer typed = m_toolkit.inputBox(QStringLiteral("Name?"), QStringLiteral("Saving"), nullptr);
    EXPECT_TRUE(typed.accepted);
    EXPECT_EQ(typed.text, QStringLiteral(" a.mtx "));
    EXPECT_EQ(label, QStringLiteral("Name?"));
    EXPECT_EQ(field, QString());

    m_answers.push(Cancel());
    const platform::InputAnswer cancelled =
        m_toolkit.inputBox(QStringLiteral("Name?"), QStringLiteral("Saving"), nullptr);
    EXPECT_FALSE(cancelled.accepted);
    // A null QString equals an empty one, so this demands no text rather than a null string.
    EXPECT_EQ(cancelled.text, QString());
}

TEST_F(ToolkitDialogTest, MessageBoxIsTitledWithTheApplicationUnlessGivenATitle)
{
    ShownMessage untitled;
    m_answers.push(CloseMessage(untitled));
    m_toolkit.messageBox(QStringLiteral("hello"), nullptr);
    EXPECT_EQ(untitled.title, QStringLiteral("Hillwright"));
    EXPECT_EQ(untitled.text, QStringLiteral("hello"));
    EXPECT_EQ(untitled.buttons, 1);
    EXPECT_FALSE(untitled.hasIcon);

    ShownMessage titled;
    m_answers.push(CloseMessage(titled));
    m_toolkit.messageBox(QStringLiteral("hello"), nullptr, QStringLiteral("Other"));
    EXPECT_EQ(titled.title, QStringLiteral("Other"));
}

TEST_F(ToolkitDialogTest, OpenDialogKeepsItsFileNameOnCancel)
{
    platform::FileDialog dialog;
    dialog.setFileName(QStringLiteral("/tmp/held.bmp"));
    m_answers.push(Cancel());
    EXPECT_FALSE(m_toolkit.showOpen(dialog, nullptr));
    EXPECT_EQ(dialog.fileName(), QStringLiteral("/tmp/held.bmp"));

    // The same FileDialog still holds held.bmp, so accepting must replace that name, even with a
    // file that does not exist.
    m_answers.push(OpenFile(QStringLiteral("/tmp/typed-and-missing.bmp")));
    EXPECT_TRUE(m_toolkit.showOpen(dialog, nullptr));
    // The dialog gives a typed name back whole and in the system's own form ("Z:\\tmp\\..." on Windows).
    EXPECT_EQ(dialog.fileName(),
        QDir::toNativeSeparators(QFileInfo(QStringLiteral("/tmp/typed-and-missing.bmp")).absoluteFilePath()));
}

TEST(ToolkitTest, ProgramFolderDefaultsToTheExecutablesFolder)
{
    EXPECT_EQ(platform::QtToolkit().programFolder(), QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    // A given folder comes back unchanged, forward slashes included, and need not exist.
    EXPECT_EQ(platform::QtToolkit(QStringLiteral("/some/where")).programFolder(), QStringLiteral("/some/where"));
}

} // namespace
} // namespace uitest
