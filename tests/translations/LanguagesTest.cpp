// Both GUI programs in both languages, chosen each way a user can: the real widgets' captions,
// Qt's own buttons and the file dialog's title speak the language chosen, and nothing is cut.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include "DialogAnswers.h"
#include "core/HeightMatrix.h"
#include "platform/FileSystemPath.h"
#include "platform/Languages.h"
#include "platform/widgets/QtToolkit.h"
#include "ui/MapWindow.h"
#include "ui/WindowLayout.h"
#include "viewer/ViewerWindow.h"

namespace {

using platform::DesktopProgram;
using platform::Language;
using uitest::DialogAnswers;

// The environment's choice, set for one test and restored after it.
class LanguageVariable final {
public:
    explicit LanguageVariable(const char *value)
        : m_old(qgetenv(platform::LanguageVariable)), m_had(qEnvironmentVariableIsSet(platform::LanguageVariable))
    {
        if (value != nullptr)
            qputenv(platform::LanguageVariable, value);
        else
            qunsetenv(platform::LanguageVariable);
    }
    ~LanguageVariable()
    {
        if (m_had)
            qputenv(platform::LanguageVariable, m_old);
        else
            qunsetenv(platform::LanguageVariable);
    }

private:
    QByteArray m_old;
    bool m_had;
};

TEST(ChooseLanguageTest, OptionThenEnvironmentThenSystemThenRussian)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QLocale ukrainian(QLocale::Ukrainian, QLocale::Ukraine);
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    const QLocale plain = QLocale::c(); // LANG=C
    struct Row {
        std::optional<Language> option;
        const char *environment;
        QLocale system;
        Language expected;
    };
    const Row rows[] = {
        {Language::English, "ru", russian, Language::English},
        {Language::Russian, "en", british, Language::Russian},
        {std::nullopt, "en", russian, Language::English},
        {std::nullopt, " RU ", british, Language::Russian},
        {std::nullopt, "", british, Language::English},
        {std::nullopt, "fr", russian, Language::Russian},
        {std::nullopt, "", russian, Language::Russian},
        {std::nullopt, "de", british, Language::English},
        {std::nullopt, "", ukrainian, Language::Russian},
        {std::nullopt, "", plain, Language::Russian},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.environment);
        EXPECT_EQ(platform::ChooseLanguage(row.option, QString::fromLatin1(row.environment), row.system), row.expected);
    }
    EXPECT_EQ(platform::LanguageOfCode("En"), Language::English);
    EXPECT_EQ(platform::LanguageOfCode("russian"), std::nullopt);
}

// What a program shows in one language: a caption of its own, Qt's Cancel button, the title of
// its open dialog.
struct Texts {
    const char *caption;
    const char *cancel;
    const char *openTitle;
};

const Texts WindowTexts[] = {{"Максимальная высота:", "Отмена", "Открыть"}, {"Maximum height:", "Cancel", "Open"}};
const Texts ViewerTexts[] = {
    {"&Файл", "Отмена", "Открыть матрицу высот или карту"}, {"&File", "Cancel", "Open height matrix or map"}};

// Opens program's window in the language installed and reads its texts from the real widgets,
// its open dialog answered with Cancel.
void ReadShownTexts(DesktopProgram program, std::string &caption, std::string &cancel, std::string &title)
{
    DialogAnswers answers;
    answers.push([&](QWidget &dialog) {
        title = dialog.windowTitle().toStdString();
        cancel = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->text().toStdString();
        static_cast<QDialog &>(dialog).reject();
    });
    QTemporaryDir folder;
    if (program == DesktopProgram::Window) {
        QFile::copy(QStringLiteral(HILLWRIGHT_SOURCE_DIR "/data/gradient.pix"), folder.filePath("gradient.pix"));
        platform::QtToolkit toolkit(folder.path());
        ui::MapWindow window(toolkit);
        EXPECT_TRUE(window.start());
        caption = window.findChild<QLabel *>(QStringLiteral("Label1"))->text().toStdString();
        window.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    } else {
        viewer::ViewerWindow window;
        window.openFile(folder.filePath(QStringLiteral("temp.mtx")));
        window.show();
        caption = window.menuBar()->actions().first()->text().toStdString();
        for (QAction *action : window.findChildren<QAction *>())
            if (action->shortcut() == QKeySequence::Open)
                action->trigger();
    }
    EXPECT_TRUE(answers.allAnswered()) << "no open dialog showed";
    EXPECT_TRUE(answers.unexpected().isEmpty());
}

TEST(LanguagesTest, EachProgramSpeaksTheLanguageChosenEachWay)
{
    enum class Way { Option, Environment, Default };
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    struct Row {
        DesktopProgram program;
        Way way;
        Language language;
        QLocale system; // what the system locale says, for the default way
    };
    const Row rows[] = {
        {DesktopProgram::Window, Way::Option, Language::Russian, american},
        {DesktopProgram::Window, Way::Option, Language::English, russian},
        {DesktopProgram::Window, Way::Environment, Language::Russian, american},
        {DesktopProgram::Window, Way::Environment, Language::English, russian},
        {DesktopProgram::Window, Way::Default, Language::Russian, russian},
        {DesktopProgram::Window, Way::Default, Language::English, american},
        {DesktopProgram::Viewer, Way::Option, Language::Russian, american},
        {DesktopProgram::Viewer, Way::Option, Language::English, russian},
        {DesktopProgram::Viewer, Way::Environment, Language::Russian, american},
        {DesktopProgram::Viewer, Way::Environment, Language::English, russian},
        {DesktopProgram::Viewer, Way::Default, Language::Russian, russian},
        {DesktopProgram::Viewer, Way::Default, Language::English, american},
    };
    for (const Row &row : rows) {
        const char *code = platform::CodeOf(row.language);
        SCOPED_TRACE(std::string(row.program == DesktopProgram::Window ? "window " : "viewer ") + code + " by way " +
            std::to_string(int(row.way)));
        // The other language where the way under test does not decide, so that a way ignored shows.
        const char *other = row.language == Language::Russian ? "en" : "ru";
        const LanguageVariable environment(row.way == Way::Environment ? code
                : row.way == Way::Option                               ? other
                                                                       : nullptr);
        const std::optional<Language> option =
            row.way == Way::Option ? platform::LanguageOfCode(code) : std::optional<Language>();
        const Language chosen =
            platform::ChooseLanguage(option, qEnvironmentVariable(platform::LanguageVariable), row.system);
        ASSERT_EQ(chosen, row.language);

        const platform::Translations translations(row.program, chosen);
        EXPECT_TRUE(translations.qtTranslated()) << "Qt's own translation (qt6-translations-l10n) is missing";
        std::string caption, cancel, title;
        ReadShownTexts(row.program, caption, cancel, title);
        const Texts &expected =
            (row.program == DesktopProgram::Window ? WindowTexts : ViewerTexts)[row.language == Language::English];
        EXPECT_EQ(caption, expected.caption);
        EXPECT_EQ(cancel, expected.cancel);
        EXPECT_EQ(title, expected.openTitle);
    }
    // Once the translations are gone, the texts are their English sources again.
    EXPECT_EQ(ui::NamePrompt(), QStringLiteral("Enter a name for the matrix"));
}

// At its fixed 255 x 102, the window shows every caption whole in both languages: no label needs
// more room than it has, and the name prompt is wide enough for its title.
TEST(LanguagesTest, WindowHoldsItsLayoutInBothLanguages)
{
    for (const Language language : {Language::Russian, Language::English}) {
        SCOPED_TRACE(platform::CodeOf(language));
        const platform::Translations translations(DesktopProgram::Window, language);
        QTemporaryDir folder;
        QFile::copy(QStringLiteral(HILLWRIGHT_SOURCE_DIR "/data/gradient.pix"), folder.filePath("gradient.pix"));
        platform::QtToolkit toolkit(folder.path());
        ui::MapWindow window(toolkit);
        ASSERT_TRUE(window.start());
        EXPECT_EQ(window.size(), QSize(255, 102));
        for (const ui::ControlEntry &entry : ui::WindowControls()) {
            if (entry.kind != ui::ControlKind::Label)
                continue;
            const QLabel &label = *window.findChild<QLabel *>(QString::fromLatin1(entry.objectName));
            SCOPED_TRACE(label.text().toStdString());
            EXPECT_EQ(label.text(), QCoreApplication::translate("MapWindow", entry.caption));
            if (label.wordWrap()) {
                // Wrapped at the spaces: the longest word fits the width, the lines the height.
                EXPECT_LE(label.minimumSizeHint().width(), label.width());
                EXPECT_LE(label.heightForWidth(label.width()), label.height());
            } else {
                EXPECT_LE(label.sizeHint().width(), label.width());
                EXPECT_LE(label.sizeHint().height(), label.height() + 2 * label.margin() + 2);
            }
            EXPECT_TRUE(window.rect().contains(label.geometry()));
        }

        DialogAnswers answers;
        int width = 0;
        int titleWidth = 0;
        answers.push([&](QWidget &dialog) {
            width = dialog.width();
            QFont bold = QApplication::font();
            bold.setBold(true);
            titleWidth = QFontMetrics(bold).horizontalAdvance(dialog.windowTitle());
            static_cast<QDialog &>(dialog).reject();
        });
        window.findChild<QPushButton *>(QStringLiteral("Command2"))->click();
        EXPECT_TRUE(answers.allAnswered());
        EXPECT_GT(width, titleWidth + 100);
    }
}

// In Russian no English word is left where Qt's own catalogue or a field's name would leave one:
// the viewer's status line (the header's fields in words) and the type Qt's file dialog gives a
// folder, which qtbase_ru lacks and translations/qtbase-supplement_ru.ts supplies. On Windows the
// shell words a folder's type itself, in the system's own language, so only the status line is ours.
TEST(LanguagesTest, RussianLeavesNoEnglishWordInTheStatusLineOrTheFolderType)
{
    QTemporaryDir folder;
#ifndef _WIN32
    for (const DesktopProgram program : {DesktopProgram::Window, DesktopProgram::Viewer}) {
        const platform::Translations translations(program, Language::Russian);
        EXPECT_EQ(QFileIconProvider().type(QFileInfo(folder.path())).toStdString(), "Папка");
    }
#endif

    const platform::Translations translations(DesktopProgram::Viewer, Language::Russian);
    core::HeightMatrix matrix;
    matrix.Width = 2000;
    matrix.Length = 2000;
    matrix.LastColumn = 70;
    matrix.LastRow = 70;
    const QString path = folder.filePath(QStringLiteral("hill.mtx"));
    core::WriteMatrixFile(matrix, platform::FileSystemPath(path));
    viewer::ViewerWindow window;
    window.openFile(path);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.matrixStatus().contains(QStringLiteral("2000")); }));
    const QString status = window.matrixStatus();
    EXPECT_FALSE(status.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("последний столбец 70"))) << status.toStdString();
}

} // namespace
