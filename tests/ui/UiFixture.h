// A started window over its own temporary program folder, with the map pictures to open in it.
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
#include "platform/widgets/MapSurface.h"
#include "platform/widgets/Toolkit.h"
#include "tests/support/Pictures.h"
#include "ui/Form1.h"
#include "ui/WindowLayout.h"

namespace uitest {

using testsupport::ColourOf;
using testsupport::OtherGreys;
using testsupport::RampGreys;
using testsupport::ReadAll;
using testsupport::WriteMap;

// A program folder holding the shipped grey-ramp gradient.pix, and a window started over it.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        prepareFolder();
        m_toolkit = std::make_unique<platform::Toolkit>(m_folder.path());
        m_form = std::make_unique<ui::Form1>(*m_toolkit);
        if (startsWindow()) {
            ASSERT_TRUE(m_form->start());
        }
    }

    void TearDown() override
    {
        EXPECT_TRUE(m_answers.unexpected().isEmpty())
            << "unexpected dialogs: " << m_answers.unexpected().join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(m_answers.allAnswered()) << "a dialog that was to be answered never opened";
    }

    // Puts gradient.pix into the new program folder; a fixture may lay the folder out otherwise.
    virtual void prepareFolder()
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(HILLWRIGHT_SOURCE_DIR "/data/gradient.pix"), file("gradient.pix")));
    }
    virtual bool startsWindow() const { return true; }

    QString file(const QString &name) const { return m_folder.filePath(name); }

    // The control of the given described name, e.g. "Text4".
    template <typename Widget>
    Widget &control(const char *name) const
    {
        auto *widget = m_form->findChild<Widget *>(QString::fromLatin1(name));
        if (widget == nullptr)
            ADD_FAILURE() << "no control " << name;
        return *widget;
    }
    template <typename Widget>
    Widget &control(ui::Role role) const { return control<Widget>(ui::ControlOf(role).objectName); }

    platform::MapSurface &mapSurface() const { return control<platform::MapSurface>(ui::Role::MapSurface); }
    QLineEdit &box(ui::Role role) const { return control<QLineEdit>(role); }
    QLineEdit &maximumBox() const { return box(ui::Role::MaximumBox); }
    QLineEdit &minimumBox() const { return box(ui::Role::MinimumBox); }
    QLineEdit &widthBox() const { return box(ui::Role::WidthBox); }
    QLineEdit &lengthBox() const { return box(ui::Role::LengthBox); }

    // Clicks a command button after queueing the answers to the dialogs it will open.
    void click(ui::Role button, std::vector<DialogAnswers::Answer> answers = {})
    {
        for (auto &answer : answers)
            m_answers.push(std::move(answer));
        control<QPushButton>(button).click();
    }

    void openMap(const QString &path) { click(ui::Role::OpenButton, {OpenFile(path)}); }

    // The files of the program folder, gradient.pix and the test's maps aside.
    QStringList writtenFiles() const
    {
        QStringList names = QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeIf([](const QString &name) { return name == QLatin1String("gradient.pix") || name.endsWith(QLatin1String(".bmp")); });
        return names;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<platform::Toolkit> m_toolkit;
    std::unique_ptr<ui::Form1> m_form;
    DialogAnswers m_answers;
};

} // namespace uitest
