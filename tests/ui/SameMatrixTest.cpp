// The three programs convert alike: for every picture of the BMP Suite, the examples and random
// maps, the converter's file, the window's save and the viewer's matrix are the same bytes, as
// all three go through the one conversion (platform::ConvertMap).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "UiFixture.h"
#include "core/Errors.h"
#include "core/GradientTable.h"
#include "core/HeightMatrix.h"
#include "platform/MapImage.h"
#include "tests/support/MatrixBytes.h"
#include "tests/support/RunProgram.h"
#include "viewer/MapSource.h"

namespace uitest {
namespace {

// One picture and the texts it is converted with.
struct Case {
    QString picture;
    core::TextFields texts;
};

// The pictures of the examples folder and of the BMP Suite (good, questionable and bad ones),
// each with the default texts.
std::vector<Case> shippedAndSuitePictures()
{
    std::vector<Case> cases;
    QStringList folders = {QStringLiteral(HILLWRIGHT_SOURCE_DIR "/examples")};
    for (const char *sub : {"g", "q", "b"})
        folders << QDir(QStringLiteral(HILLWRIGHT_BMPSUITE_DIR)).filePath(QString::fromLatin1(sub));
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name))
            cases.push_back({dir.filePath(name), {}});
    }
    return cases;
}

// A gradient made of the picture's own colours in walk order, every fifth one left out so that
// some cells stay unmatched; the grey ramp for a file that is no picture.
core::GradientTable gradientFor(const QString &picture)
{
    core::GradientTable gradient;
    for (int k = 0; k < core::GradientEntries; ++k)
        gradient.Entries[static_cast<std::size_t>(k)] = k * 0x010101;
    platform::MapImage image;
    try {
        image.load(picture);
    } catch (const platform::PictureError &) {
        return gradient;
    }
    std::unordered_set<std::int32_t> seen;
    int next = 0;
    for (int y = 0; y < core::MatrixSide && next < core::GradientEntries; ++y) {
        for (int x = 0; x < core::MatrixSide && next < core::GradientEntries; ++x) {
            const std::int32_t colour = image.colourAt(x, y);
            if (seen.insert(colour).second && seen.size() % 5 != 0)
                gradient.Entries[static_cast<std::size_t>(next++)] = colour;
        }
    }
    return gradient;
}

class SameMatrixTest : public WindowFixture {
protected:
    // Writes random maps of gradient colours, strays and border-coloured stretches, with texts
    // that rewrite negatives, carry fractions and give large steps.
    std::vector<Case> randomMaps(int count)
    {
        struct Texts {
            const char *maximum, *minimum, *width, *length;
        };
        const Texts texts[] = {{"300", "0", "2000", "2000"}, {"-1000", "12.5", "123", "-7"},
            {"65025", "-0", "2000.5", "2001.5"}, {"2.5", "-40", "0", "1"}};
        std::mt19937 random(20261224);
        std::vector<Case> cases;
        for (int i = 0; i < count; ++i) {
            std::uniform_int_distribution<int> side(1, 90);
            const int width = side(random);
            const int height = side(random);
            const int seed = static_cast<int>(random() % 1000);
            const QString path = file(QStringLiteral("random%1.bmp").arg(i));
            WriteMap(path, width, height, [seed](int x, int y) {
                const int pick = (x * 7 + y * 13 + seed) % 23;
                if (pick == 0)
                    return qRgb(255, 0, 255); // the border colour inside the map
                if (pick == 1)
                    return qRgb(10, 200, 30 + x); // no ramp grey
                const int grey = (x * 3 + y * 5 + seed) % 256;
                return qRgb(grey, grey, grey);
            });
            const Texts &t = texts[i % 4];
            core::TextFields fields;
            fields.maximum = t.maximum;
            fields.minimum = t.minimum;
            fields.width = t.width;
            fields.length = t.length;
            cases.push_back({path, fields});
        }
        return cases;
    }

    // What hillwright-cli convert writes; empty when it refuses the picture.
    // The converter's matrix for the case, or nothing when it refused; what it said is kept in
    // m_converterSaid for a failure's message.
    QByteArray converterFile(const Case &c, const QString &gradient)
    {
        const QString out = file(QStringLiteral("converted.mtx"));
        QFile::remove(out);
        const testsupport::ProgramResult result = testsupport::RunProgram(HILLWRIGHT_CLI,
            {"convert", c.picture.toStdString(), "-o", out.toStdString(), "--gradient", gradient.toStdString(),
                "--max=" + c.texts.maximum, "--min=" + c.texts.minimum, "--width=" + c.texts.width,
                "--length=" + c.texts.length});
        m_converterSaid = "exit " + std::to_string(result.exitCode) + ": " + result.err;
        if (result.exitCode != 0)
            return {};
        return ReadAll(out);
    }

    std::string m_converterSaid;

    // What a freshly started window saves for the picture after the texts are typed.
    QByteArray windowFile(const Case &c)
    {
        ui::MapWindow window(*m_toolkit);
        if (!window.start())
            return {};
        const auto control = [&window](ui::Role role) {
            return window.findChild<QWidget *>(QString::fromLatin1(ui::ControlOf(role).objectName));
        };
        static_cast<QLineEdit *>(control(ui::Role::MaximumBox))->setText(QString::fromStdString(c.texts.maximum));
        static_cast<QLineEdit *>(control(ui::Role::MinimumBox))->setText(QString::fromStdString(c.texts.minimum));
        static_cast<QLineEdit *>(control(ui::Role::WidthBox))->setText(QString::fromStdString(c.texts.width));
        static_cast<QLineEdit *>(control(ui::Role::LengthBox))->setText(QString::fromStdString(c.texts.length));
        m_script->setNextFileName(c.picture);
        static_cast<QPushButton *>(control(ui::Role::OpenButton))->click();
        m_script->setNextName(QStringLiteral("saved"));
        static_cast<QPushButton *>(control(ui::Role::SaveButton))->click();
        return ReadAll(file(QStringLiteral("saved.mtx")));
    }

    // The viewer's matrix of the picture; empty when it reports a failure.
    static QByteArray viewerMatrix(const Case &c, const QString &gradient)
    {
        viewer::MapSource source;
        source.setSettings({gradient.toStdString(), c.texts});
        try {
            return testsupport::BytesOf(source.read(QFile::encodeName(c.picture).toStdString()));
        } catch (const core::Error &) {
            return {};
        }
    }
};

TEST_F(SameMatrixTest, ConverterWindowAndViewerWriteTheSameBytes)
{
    if (!QFileInfo(QStringLiteral(HILLWRIGHT_BMPSUITE_DIR)).isDir())
        std::cerr << "BMP Suite not found at " HILLWRIGHT_BMPSUITE_DIR "; only the examples and random maps\n";
    std::vector<Case> cases = shippedAndSuitePictures();
    for (Case &c : randomMaps(40))
        cases.push_back(std::move(c));
    ASSERT_GE(cases.size(), 42u);

    const QString gradient = file(QStringLiteral("gradient.pix"));
    int converted = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picture.toStdString());
        // The window reads its program folder's gradient.pix at start; the others are told it.
        const auto bytes = core::EncodeGradient(gradientFor(c.picture));
        ASSERT_EQ(testsupport::WriteAll(
                      gradient, QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()))),
            gradient);

        const QByteArray expected = converterFile(c, gradient);
        if (expected.isEmpty()) {
            // A file the converter refuses is no map the viewer shows either; the window ignores it.
            EXPECT_TRUE(viewerMatrix(c, gradient).isEmpty() || !QImageReader(c.picture).canRead())
                << "the converter refused it (" << m_converterSaid << ") but the viewer shows it";
            continue;
        }
        ++converted;
        ASSERT_EQ(expected.size(), qsizetype(core::MatrixFileSize));
        EXPECT_EQ(windowFile(c), expected);
        EXPECT_EQ(viewerMatrix(c, gradient), expected);
    }
    EXPECT_GE(converted, 42);
}

} // namespace
} // namespace uitest
