// The window over a program folder and a map whose names are Cyrillic: the map opens, the save
// lands in the program folder under the typed name, and the converter given the same names agrees.
#include <QDir>
#include <QFile>
#include <QProcess>

#include "UiFixture.h"
#include "core/HeightMatrix.h"

namespace {

using uitest::ReadAll;
using uitest::WriteMap;

class UnicodeFolderTest : public uitest::WindowFixture {
protected:
    // The program folder is a Cyrillic folder inside the test's own.
    void prepareFolder() override
    {
        ASSERT_TRUE(QDir().mkpath(programFolder()));
        ASSERT_TRUE(QFile::copy(QStringLiteral(HILLWRIGHT_SOURCE_DIR "/data/gradient.pix"),
            programFolder() + QStringLiteral("/gradient.pix")));
    }
    std::unique_ptr<platform::Toolkit> createToolkit() override
    {
        auto toolkit = std::make_unique<uitest::ScriptedToolkit>(programFolder());
        m_script = toolkit.get();
        return toolkit;
    }
    QString programFolder() const { return file(QStringLiteral("Программа")); }
};

TEST_F(UnicodeFolderTest, OpensAndSavesUnderCyrillicNames)
{
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("Карты"))));
    const QString map = WriteMap(file(QStringLiteral("Карты/холм.bmp")), 71, 71, uitest::RampGreys);
    openMap(map);
    EXPECT_EQ(mapSurface().colourAt(70, 70), uitest::ColourOf(uitest::RampGreys(70, 70)));
    save(QStringLiteral("высоты"));
    const QByteArray saved = ReadAll(programFolder() + QStringLiteral("/высоты.mtx"));
    ASSERT_EQ(saved.size(), qsizetype(core::MatrixFileSize));

    const QString converted = programFolder() + QStringLiteral("/конвертер.mtx");
    EXPECT_EQ(QProcess::execute(QStringLiteral(HILLWRIGHT_CLI),
                  {QStringLiteral("convert"), map, QStringLiteral("-o"), converted, QStringLiteral("--gradient"),
                      programFolder() + QStringLiteral("/gradient.pix")}),
        0);
    EXPECT_EQ(ReadAll(converted), saved);
}

} // namespace
