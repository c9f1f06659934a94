// A started window over its own temporary program folder, and small map pictures to open in it.
#pragma once

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "DialogAnswers.h"
#include "platform/MapSurface.h"
#include "platform/Toolkit.h"
#include "ui/Form1.h"

namespace uitest {

// The colour of pixel (x, y) in the maps the tests draw: greys of the shipped ramp, so that each
// pixel finds a gradient index, and no pixel of the border colour.
using Painter = std::function<QRgb(int x, int y)>;

inline QRgb GreyRamp(int x, int y) { const int v = (3 * x + 2 * y) % 256; return qRgb(v, v, v); }
inline QRgb OtherGreys(int x, int y) { const int v = 255 - (x + 5 * y) % 200; return qRgb(v, v, v); }

// Writes a w x h 24-bit BMP painted by paint and returns its path.
inline QString WriteMap(const QString &path, int width, int height, const Painter &paint)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, paint(x, y));
    EXPECT_TRUE(image.save(path, "BMP")) << path.toStdString();
    return path;
}

inline std::int32_t Encoded(QRgb colour)
{
    return std::int32_t(qRed(colour) | (qGreen(colour) << 8) | (qBlue(colour) << 16));
}

inline QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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

    template <typename Widget>
    Widget &control(const char *name) const
    {
        auto *widget = m_form->findChild<Widget *>(QString::fromLatin1(name));
        if (widget == nullptr)
            ADD_FAILURE() << "no control " << name;
        return *widget;
    }
    QLineEdit &text(const char *name) const { return control<QLineEdit>(name); }
    platform::MapSurface &surface() const { return control<platform::MapSurface>("P1"); }

    // Clicks a command button after queueing the answers to the dialogs it will open.
    void click(const char *button, std::vector<DialogAnswers::Answer> answers = {})
    {
        for (auto &answer : answers)
            m_answers.push(std::move(answer));
        control<QPushButton>(button).click();
    }

    void openMap(const QString &path) { click("Command1", {OpenFile(path)}); }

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
