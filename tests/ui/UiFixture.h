// A started window over its own temporary program folder, with the map pictures to open in it:
// its dialogs answered from a script (WindowFixture) or as Qt shows them (RealDialogsFixture).
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DialogAnswers.h"
#include "ScriptedToolkit.h"
#include "platform/widgets/MapSurface.h"
#include "platform/widgets/QtToolkit.h"
#include "tests/support/Pictures.h"
#include "ui/MapWindow.h"
#include "ui/WindowLayout.h"

namespace uitest {

using testsupport::ColourOf;
using testsupport::OtherGreys;
using testsupport::RampGreys;
using testsupport::ReadAll;
using testsupport::WriteMap;

// A program folder holding the shipped grey-ramp gradient.pix, and a window started over it
// with the toolkit that createToolkit gives.
class WindowBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        prepareFolder();
        m_toolkit = createToolkit();
        m_window = std::make_unique<ui::MapWindow>(*m_toolkit);
        if (startsWindow()) {
            ASSERT_TRUE(m_window->start());
        }
    }

    virtual std::unique_ptr<platform::Toolkit> createToolkit() = 0;
    // Puts gradient.pix into the new program folder; a fixture may lay the folder out otherwise.
    virtual void prepareFolder()
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(HILLWRIGHT_SOURCE_DIR "/data/gradient.pix"), file("gradient.pix")));
    }
    virtual bool startsWindow() const { return true; }

    QString file(const QString &name) const { return m_folder.filePath(name); }

    // The control of the given object name, e.g. "Text4".
    template <typename Widget> Widget &control(const char *name) const
    {
        auto *widget = m_window->findChild<Widget *>(QString::fromLatin1(name));
        if (widget == nullptr)
            ADD_FAILURE() << "no control " << name;
        return *widget;
    }
    template <typename Widget> Widget &control(ui::Role role) const
    {
        return control<Widget>(ui::ControlOf(role).objectName);
    }

    platform::MapSurface &mapSurface() const { return control<platform::MapSurface>(ui::Role::MapSurface); }
    QLineEdit &box(ui::Role role) const { return control<QLineEdit>(role); }
    QLineEdit &maximumBox() const { return box(ui::Role::MaximumBox); }
    QLineEdit &minimumBox() const { return box(ui::Role::MinimumBox); }
    QLineEdit &widthBox() const { return box(ui::Role::WidthBox); }
    QLineEdit &lengthBox() const { return box(ui::Role::LengthBox); }

    // The files of the program folder, gradient.pix and the test's maps aside.
    QStringList writtenFiles() const
    {
        QStringList names = QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeIf([](const QString &name) {
            return name == QLatin1String("gradient.pix") || name.endsWith(QLatin1String(".bmp"));
        });
        return names;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<platform::Toolkit> m_toolkit;
    std::unique_ptr<ui::MapWindow> m_window;
};

// The window with a scripted toolkit: a test scripts the answers, clicks, and takes the
// messages shown. It fails when a scripted answer is left over, when a dialog came unscripted,
// or when a message was shown that the test never took.
class WindowFixture : public WindowBase {
protected:
    std::unique_ptr<platform::Toolkit> createToolkit() override
    {
        auto toolkit = std::make_unique<ScriptedToolkit>(m_folder.path());
        m_script = toolkit.get();
        return toolkit;
    }

    void TearDown() override
    {
        EXPECT_TRUE(m_script->unexpected().isEmpty())
            << "unexpected dialogs: " << m_script->unexpected().join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(m_script->allAnswered()) << "a dialog that was to be answered never opened";
        EXPECT_TRUE(m_script->messagesTaken()) << "a message was shown that the test did not look at";
    }

    void click(ui::Role button) { control<QPushButton>(button).click(); }
    void openMap(const QString &path)
    {
        m_script->setNextFileName(path);
        click(ui::Role::OpenButton);
    }
    void cancelOpen()
    {
        m_script->setNextOpenCancel();
        click(ui::Role::OpenButton);
    }
    void save(const QString &name)
    {
        m_script->setNextName(name);
        click(ui::Role::SaveButton);
    }
    // Presses the preview button and returns the message it showed.
    ScriptedToolkit::Dialog preview()
    {
        click(ui::Role::PreviewButton);
        return m_script->takeMessage();
    }

    ScriptedToolkit *m_script = nullptr;
};

// The window with Qt's own dialogs, answered from inside their modal loops as a user would.
class RealDialogsFixture : public WindowBase {
protected:
    std::unique_ptr<platform::Toolkit> createToolkit() override
    {
        return std::make_unique<platform::QtToolkit>(m_folder.path());
    }

    void TearDown() override
    {
        EXPECT_TRUE(m_answers.unexpected().isEmpty())
            << "unexpected dialogs: " << m_answers.unexpected().join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(m_answers.allAnswered()) << "a dialog that was to be answered never opened";
    }

    // Clicks a command button after queueing the answers to the dialogs it will open.
    void click(ui::Role button, std::vector<DialogAnswers::Answer> answers = {})
    {
        for (auto &answer : answers)
            m_answers.push(std::move(answer));
        control<QPushButton>(button).click();
    }

    DialogAnswers m_answers;
};

} // namespace uitest
