// Start-up: the gradient is read before the window shows, and a gradient that cannot be read,
// or a program folder that cannot be made, stops the program before it does.
#include <QDir>
#include <QFile>

#include "UiFixture.h"
#include "platform/Languages.h"

namespace uitest {
namespace {

class StartUpTest : public WindowFixture {
protected:
    void prepareFolder() override {}
    bool startsWindow() const override { return false; }
};

TEST_F(StartUpTest, UnreadableGradientIsReportedAndTheWindowNeverShows)
{
    // The reports below are read in the window's English, its translation of its Russian texts.
    const platform::Translations english(platform::DesktopProgram::Window, platform::Language::English);
    // A folder in its place cannot be read as a file, even by root.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("gradient.pix")));
    EXPECT_FALSE(m_window->start());
    EXPECT_FALSE(m_window->isVisible());
    const ScriptedToolkit::Dialog shown = m_script->takeMessage();
    EXPECT_EQ(shown.kind, ScriptedToolkit::Dialog::Kind::ErrorReport);
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("Error "))) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("gradient.pix"))) << shown.text.toStdString();
}

TEST_F(StartUpTest, MissingGradientIsCreatedEmptyAndTheWindowShows)
{
    ASSERT_TRUE(m_window->start());
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(QFileInfo(file("gradient.pix")).size(), 0);
    EXPECT_EQ(m_window->session().gradient, core::GradientTable{});
    EXPECT_EQ(writtenFiles(), QStringList());
}

TEST_F(StartUpTest, ShippedGradientIsLoaded)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(HILLWRIGHT_SOURCE_DIR "/data/gradient.pix"), file("gradient.pix")));
    ASSERT_TRUE(m_window->start());
    EXPECT_EQ(m_window->session().gradient.entry(255), 0xFFFFFF);
    EXPECT_EQ(m_window->session().matrix, core::HeightMatrix{});
}

// The program folder is a data folder whose name a file holds (%LOCALAPPDATA%\hillwright, or
// ~/.local/share/hillwright, made a file).
class UnmakeableFolderTest : public StartUpTest {
protected:
    void prepareFolder() override
    {
        QFile holder(file(QStringLiteral("hillwright")));
        ASSERT_TRUE(holder.open(QIODevice::WriteOnly));
    }
    std::unique_ptr<platform::Toolkit> createToolkit() override
    {
        auto toolkit = std::make_unique<ScriptedToolkit>(file(QStringLiteral("hillwright")));
        m_script = toolkit.get();
        return toolkit;
    }
};

TEST_F(UnmakeableFolderTest, ADataFolderThatCannotBeMadeIsNamedWithItsReasonInTheWindowsLanguage)
{
    const QString folder = QDir::toNativeSeparators(file(QStringLiteral("hillwright")));
    const struct {
        platform::Language language;
        QString sentence;
    } cases[] = {
        {platform::Language::Russian, QStringLiteral("Не удаётся создать папку %1: часть пути — не папка")},
        {platform::Language::English, QStringLiteral("Cannot create %1: Not a directory")},
    };
    for (const auto &c : cases) {
        const platform::Translations translations(platform::DesktopProgram::Window, c.language);
        EXPECT_FALSE(m_window->start());
        EXPECT_FALSE(m_window->isVisible());
        const ScriptedToolkit::Dialog shown = m_script->takeMessage();
        EXPECT_EQ(shown.kind, ScriptedToolkit::Dialog::Kind::ErrorReport);
        EXPECT_TRUE(shown.text.contains(c.sentence.arg(folder))) << shown.text.toStdString();
    }
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("hillwright"))).isFile()); // the user's file stays
}

} // namespace
} // namespace uitest
