// Tests of the picture loader against the public BMP Suite: good, questionable and bad files.
#include "platform/MapImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/Pictures.h"
#include "tests/support/VirtualMemory.h"

namespace {

using platform::MapImage;
using platform::PictureError;
using namespace testsupport;

// Runs the picture loader over the suite's folders g, q and b and compares what it shows with
// pictures obtained another way. Files in g must load at the size their header states, files that
// encode one picture must give identical images, and files in b and q may load or be refused, but
// a refusal must leave the shown image alone. The helpers turn suite-relative names into paths,
// and the fixtures skip their tests when the suite folder is absent.
QString SuiteFolder()
{
    return QString::fromUtf8(HILLWRIGHT_BMPSUITE_DIR);
}

QString SuiteFile(const char *relativePath)
{
    return QDir(SuiteFolder()).filePath(QString::fromLatin1(relativePath));
}

QStringList SuiteFiles(const char *subfolder)
{
    // Sorted by name, so runs go through the files in the same order. A missing subfolder gives an
    // empty list, which the callers assert against.
    const QDir folder(QDir(SuiteFolder()).filePath(QString::fromLatin1(subfolder)));
    QStringList paths;
    for (const QString &name : folder.entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name))
        paths << folder.filePath(name);
    return paths;
}

// Width and height as the file header states them, read independently of Qt.
QSize HeaderSize(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // 26 bytes are the 14-byte file header, the 4-byte size of the info header and 8 bytes that
    // include both width and height. A shorter or unreadable file gives an invalid size, which no
    // loaded picture can equal.
    const QByteArray header = file.read(26);
    if (header.size() < 26)
        return {};
    const char *data = header.constData();
    if (qFromLittleEndian<quint32>(data + 14) == 12) // OS/2 1.x core header: 16-bit fields
        return {qFromLittleEndian<quint16>(data + 18), qFromLittleEndian<quint16>(data + 20)};
    // A negative height marks rows stored from the top down, so -64 means 64 rows.
    return {std::abs(qFromLittleEndian<qint32>(data + 18)), std::abs(qFromLittleEndian<qint32>(data + 22))};
}

std::string Name(const QString &path)
{
    return QFileInfo(path).fileName().toStdString();
}

// GTEST_SKIP returns only from the function it stands in. Called from SetUp, it still keeps the
// test body from running, which it would not do if the body called this helper.
void SkipWithoutSuite()
{
    if (!QFileInfo(SuiteFolder()).isDir())
        GTEST_SKIP() << "BMP Suite not found at " << SuiteFolder().toStdString() << "; skipping";
}

class BmpSuiteTest : public ::testing::Test {
protected:
    void SetUp() override { SkipWithoutSuite(); }
};

TEST_F(BmpSuiteTest, EveryGoodFileLoadsAtItsSizeAndShowsItsCorner)
{
    const QStringList files = SuiteFiles("g");
    ASSERT_FALSE(files.isEmpty()) << "no files in g/";
    for (const QString &path : files) {
        SCOPED_TRACE(Name(path));
        QImage picture;
        // The picture is read directly first and then loaded through MapImage; an empty difference
        // text means that the two agree.
        ASSERT_NO_THROW(picture = platform::ReadPicture(path));
        EXPECT_EQ(picture.size(), HeaderSize(path));
        MapImage map;
        map.load(path);
        EXPECT_EQ(DifferenceFrom(map, picture), "");
    }
}

// The first file is the reference for the others, so a group needs at least two files to compare
// anything.
struct SamePicture {
    const char *name;
    std::vector<const char *> files; // relative to the suite folder
};

// Names the group in test listings instead of printing its bytes.
void PrintTo(const SamePicture &group, std::ostream *out)
{
    *out << group.name;
}

class BmpSuiteSamePictureTest : public ::testing::TestWithParam<SamePicture> {
protected:
    void SetUp() override { SkipWithoutSuite(); }
};

// Different encodings of one picture give the same map image bit for bit.
TEST_P(BmpSuiteSamePictureTest, EncodingsGiveIdenticalSurfaces)
{
    const SamePicture &group = GetParam();
    MapImage reference;
    reference.load(SuiteFile(group.files.front()));
    // Without this check a reference that shows nothing could match others that show nothing, and
    // the group would pass.
    ASSERT_NE(DifferenceFrom(reference, QImage()), "") << group.files.front() << " shows no picture";
    for (std::size_t i = 1; i < group.files.size(); ++i) {
        MapImage other;
        ASSERT_NO_THROW(other.load(SuiteFile(group.files[i]))) << group.files[i];
        EXPECT_EQ(DifferenceBetween(reference, other), "") << group.files.front() << " against " << group.files[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, BmpSuiteSamePictureTest,
    ::testing::Values(
        // 8-bit palette: full and zero-field headers, OS/2, RLE, top-down, V4 and V5 headers.
        SamePicture{"Pal8",
            {"g/pal8.bmp", "g/pal8-0.bmp", "g/pal8os2.bmp", "g/pal8rle.bmp", "g/pal8topdown.bmp", "g/pal8v4.bmp",
                "g/pal8v5.bmp"}},
        SamePicture{"Pal4", {"g/pal4.bmp", "g/pal4rle.bmp"}}, SamePicture{"Pal1", {"g/pal1.bmp", "g/pal1wb.bmp"}},
        SamePicture{"Rgb24", {"g/rgb24.bmp", "g/rgb24pal.bmp", "g/rgb32.bmp", "g/rgb32bf.bmp", "g/rgb32bfdef.bmp"}},
        SamePicture{"Rgb16", {"g/rgb16.bmp", "g/rgb16bfdef.bmp"}},
        SamePicture{"Rgb16With565", {"g/rgb16-565.bmp", "g/rgb16-565pal.bmp"}},
        // Alpha bits, declared or stray, change nothing: their colour bits are those of the opaque files.
        SamePicture{"Rgb16WithAlpha", {"g/rgb16.bmp", "q/rgba16-5551.bmp", "q/rgb16faketrns.bmp"}},
        SamePicture{"Rgb32WithStrayAlpha", {"g/rgb24.bmp", "q/rgb32fakealpha.bmp"}},
        SamePicture{"Rgba32", {"q/rgba32-1.bmp", "q/rgba32-2.bmp"}}),
    [](const auto &info) { return std::string(info.param.name); });

// The parameter is the name of a suite subfolder, and one test goes through all its .bmp files.
class BmpSuiteDoubtfulTest : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override { SkipWithoutSuite(); }
};

// A bad or questionable file either loads like any picture or fails with PictureError,
// leaving the image that was shown before.
TEST_P(BmpSuiteDoubtfulTest, EveryFileLoadsOrFailsCleanly)
{
    const QStringList files = SuiteFiles(GetParam());
    ASSERT_FALSE(files.isEmpty()) << "no files in " << GetParam();
    // A small known picture is shown before each load, so that a failed load which cleared or half
    // replaced the image can be noticed.
    QImage shown(2, 2, QImage::Format_RGB32);
    shown.fill(qRgb(0x10, 0x20, 0x30));
    QStringList loaded;
    QStringList refused;
    for (const QString &path : files) {
        SCOPED_TRACE(Name(path));
        MapImage map;
        map.show(shown);
        try {
            map.load(path);
            loaded << QFileInfo(path).fileName();
            // A file that loads must show the same as a direct read, however odd its contents.
            EXPECT_EQ(DifferenceFrom(map, platform::ReadPicture(path)), "");
        } catch (const PictureError &error) {
            refused << QFileInfo(path).fileName();
            // The error text has to name the file, so that a user can tell which picture was
            // refused.
            EXPECT_NE(std::string(error.what()).find(Name(path)), std::string::npos) << error.what();
            EXPECT_EQ(DifferenceFrom(map, shown), "");
        } catch (const std::exception &error) {
            // Other standard exceptions, such as std::bad_alloc, count as failures, and the loop
            // goes on with the next file.
            ADD_FAILURE() << "unexpected error: " << error.what();
        }
    }
    // Which files load is recorded in the test report but not asserted, as either outcome is
    // allowed.
    RecordProperty("loaded", loaded.join(QLatin1Char(' ')).toStdString());
    RecordProperty("refused", refused.join(QLatin1Char(' ')).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Folders, BmpSuiteDoubtfulTest, ::testing::Values("b", "q"),
    [](const auto &info) { return std::string(info.param); });

// reallybig.bmp claims 3000000 x 2000000 pixels.
TEST_F(BmpSuiteTest, ReallyBigIsRefusedWithoutAllocatingItsClaimedSize)
{
    // At 4 bytes a pixel the claimed size would take 24 terabytes, so the refusal has to come from
    // the header, before any buffer is made.
    const QString path = SuiteFile("b/reallybig.bmp");
    ASSERT_TRUE(QFileInfo::exists(path));
    const auto before = ReadVirtualMemory();
    EXPECT_THROW(platform::ReadPicture(path), PictureError);
    const auto after = ReadVirtualMemory();
    // Where the memory figures can't be read, only the refusal itself is tested.
    if (before && after) {
        // The peak also shows memory that was allocated and given back before the error, which the
        // current size would miss. 512 MiB leaves room for ordinary use.
        EXPECT_LT(after->peak, before->size + (std::int64_t(512) << 20)) << "the claimed size was allocated";
    }
}

} // namespace
