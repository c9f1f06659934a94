// Tests of the map image and the picture loader with small pictures made on the spot.
#include "platform/MapImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Pictures.h"
#include "tests/support/VirtualMemory.h"

namespace {

using platform::MapImage;
using platform::PictureError;
using namespace testsupport;

constexpr std::int32_t Border = core::BorderColour;

// Every pixel its own colour, never magenta (red stays below 0xFF); seed tells pictures apart.
QImage Pattern(int width, int height, int seed = 0)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, (y + seed) & 0xFF, (0x40 + 7 * x + 13 * y + 29 * seed) & 0xFF));
    return image;
}

class MapImageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString save(const QImage &image, const QString &name)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(image.save(path)) << "could not write " << path.toStdString();
        return path;
    }

    QString write(const QByteArray &bytes, const QString &name) { return WriteAll(m_folder.filePath(name), bytes); }

    QTemporaryDir m_folder;
    MapImage m_map;
};

TEST_F(MapImageTest, StartsAndClearsAsBorderColourAllOver)
{
    EXPECT_EQ(m_map.image().size(), QSize(Side, Side));
    EXPECT_EQ(m_map.image().format(), QImage::Format_RGB32);
    EXPECT_EQ(DifferenceFrom(m_map, QImage()), "");

    m_map.load(save(Pattern(71, 71), QStringLiteral("full.bmp")));
    ASSERT_NE(DifferenceFrom(m_map, QImage()), "");
    EXPECT_NO_THROW(m_map.load(QString()));
    EXPECT_EQ(DifferenceFrom(m_map, QImage()), "");
}

struct PictureCase {
    const char *name;
    int width;
    int height;
    const char *suffix;
};

class MapImagePictureTest : public MapImageTest, public ::testing::WithParamInterface<PictureCase> {};

// The picture's top-left pixels land one to one; everything beyond it reads the border colour.
TEST_P(MapImagePictureTest, ShowsTopLeftCornerUnscaledOverBorder)
{
    const PictureCase &c = GetParam();
    const QImage picture = Pattern(c.width, c.height);
    m_map.load(save(picture, QStringLiteral("map.") + QString::fromLatin1(c.suffix)));
    EXPECT_EQ(DifferenceFrom(m_map, picture), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, MapImagePictureTest,
    ::testing::Values(PictureCase{"FillsSurface", 71, 71, "bmp"}, PictureCase{"SmallerLeavesBorder", 40, 30, "bmp"},
        PictureCase{"LargerIsClipped", 100, 80, "bmp"}, PictureCase{"NarrowAndTall", 30, 90, "bmp"},
        PictureCase{"OnePixel", 1, 1, "bmp"}, PictureCase{"OtherFormatsToo", 40, 30, "png"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MapImageTest, SmallerPictureAfterLargerLeavesNothingOfTheOld)
{
    m_map.load(save(Pattern(71, 71, 1), QStringLiteral("large.bmp")));
    const QImage small = Pattern(30, 30, 2);
    m_map.load(save(small, QStringLiteral("small.bmp")));
    EXPECT_EQ(DifferenceFrom(m_map, small), "");
}

TEST_F(MapImageTest, LoadingTheSamePathAgainReadsTheFileAgain)
{
    const QString path = save(Pattern(50, 50, 1), QStringLiteral("map.bmp"));
    m_map.load(path);
    const QImage changed = Pattern(20, 60, 2);
    save(changed, QStringLiteral("map.bmp"));
    m_map.load(path);
    EXPECT_EQ(DifferenceFrom(m_map, changed), "");
}

TEST_F(MapImageTest, ColourAtPutsRedInTheLowByte)
{
    struct Sample {
        QRgb rgb;
        std::int32_t expected;
    };
    const std::vector<Sample> samples = {
        {qRgb(0x12, 0x34, 0x56), 0x00563412},
        {qRgb(0xFF, 0, 0), 0x000000FF},
        {qRgb(0, 0xFF, 0), 0x0000FF00},
        {qRgb(0, 0, 0xFF), 0x00FF0000},
        {qRgb(0xFF, 0xFF, 0xFF), 0x00FFFFFF},
        {qRgb(0, 0, 0), 0x00000000},
        {qRgb(0xFF, 0, 0xFF), Border},
    };
    QImage picture(int(samples.size()), 1, QImage::Format_RGB32);
    for (int x = 0; x < int(samples.size()); ++x)
        picture.setPixel(x, 0, samples[x].rgb);
    m_map.load(save(picture, QStringLiteral("colours.bmp")));
    for (int x = 0; x < int(samples.size()); ++x)
        EXPECT_EQ(m_map.colourAt(x, 0), samples[x].expected) << "pixel " << x;
}

TEST_F(MapImageTest, ColourAtOutsideTheSurfaceThrows)
{
    const std::vector<std::pair<int, int>> outside = {{-1, 0}, {71, 0}, {0, -1}, {0, 71}, {71, 71}, {-1, 70}};
    for (const auto &[x, y] : outside)
        EXPECT_THROW(m_map.colourAt(x, y), std::out_of_range) << "(" << x << ", " << y << ")";
    EXPECT_NO_THROW(m_map.colourAt(70, 70));
}

struct UnreadableCase {
    const char *name;
    const char *fileName;
    const char *content; // nullptr: the file does not exist
    int size;
};

class MapImageUnreadableTest : public MapImageTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(MapImageUnreadableTest, ThrowsAndKeepsTheImage)
{
    const UnreadableCase &c = GetParam();
    const QString name = QString::fromLatin1(c.fileName);
    const QString path = c.content ? write(QByteArray(c.content, c.size), name) : m_folder.filePath(name);
    const QImage shown = Pattern(40, 30);
    m_map.load(save(shown, QStringLiteral("shown.bmp")));
    const QImage before = m_map.image();

    try {
        m_map.load(path);
        FAIL() << "no error for " << path.toStdString();
    } catch (const PictureError &error) {
        EXPECT_NE(std::string(error.what()).find(QDir::toNativeSeparators(path).toStdString()), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(m_map.image() == before);
    EXPECT_EQ(DifferenceFrom(m_map, shown), "");
}

INSTANTIATE_TEST_SUITE_P(Files, MapImageUnreadableTest,
    ::testing::Values(UnreadableCase{"TextNamedBmp", "notes.bmp", "This is no picture.\r\n", 21},
        UnreadableCase{"Missing", "missing.bmp", nullptr, 0}, UnreadableCase{"Empty", "empty.bmp", "", 0},
        UnreadableCase{"HeaderOnly", "cut.bmp", "BM\x36\x10\0\0\0\0\0\0\x36\0\0\0\x28\0", 16}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MapImageTest, PaletteAndTrueColourBmpOfOnePictureGiveTheSameSurface)
{
    QImage indexed(60, 50, QImage::Format_Indexed8);
    indexed.setColorCount(64);
    for (int i = 0; i < 64; ++i)
        indexed.setColor(i, qRgb(i * 4, 255 - i * 4, (i * 37) & 0xFF));
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x)
            indexed.setPixel(x, y, (3 * x + 5 * y) % 64);

    const QString palettePath = save(indexed, QStringLiteral("palette.bmp"));
    const QString truePath = save(indexed.convertToFormat(QImage::Format_RGB32), QStringLiteral("true.bmp"));
    ASSERT_EQ(BmpBitCount(palettePath), 8);
    ASSERT_EQ(BmpBitCount(truePath), 24);

    MapImage fromPalette;
    fromPalette.load(palettePath);
    m_map.load(truePath);
    EXPECT_EQ(DifferenceFrom(fromPalette, indexed), "");
    EXPECT_EQ(DifferenceBetween(fromPalette, m_map), "");
}

// Alpha is dropped: a pixel keeps its colour bits whatever its alpha, never mixed with magenta.
TEST_F(MapImageTest, AlphaIsIgnoredNotBlended)
{
    QImage picture(3, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(0x12, 0x34, 0x56, 0x00));
    picture.setPixel(1, 0, qRgba(0x12, 0x34, 0x56, 0x80));
    picture.setPixel(2, 0, qRgba(0x12, 0x34, 0x56, 0xFF));
    m_map.show(picture);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(m_map.colourAt(x, 0), 0x00563412) << "pixel " << x;
    EXPECT_EQ(m_map.colourAt(3, 0), Border);
}

// A premultiplied picture reads its straight colour, not the colour darkened by its alpha.
TEST_F(MapImageTest, PremultipliedPictureReadsItsStraightColour)
{
    QImage straight(1, 1, QImage::Format_ARGB32);
    straight.setPixel(0, 0, qRgba(0xC0, 0x80, 0x40, 0x80));
    m_map.show(straight.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    const std::int32_t colour = m_map.colourAt(0, 0);
    EXPECT_NEAR(colour & 0xFF, 0xC0, 1);
    EXPECT_NEAR((colour >> 8) & 0xFF, 0x80, 1);
    EXPECT_NEAR((colour >> 16) & 0xFF, 0x40, 1);
}

// Leaves freed heap blocks full of non-zero bytes, so an uninitialised image shows as such.
void DirtyTheHeap(int width, int height)
{
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 64; ++i) {
        blocks.emplace_back(new char[20000]);
        std::memset(blocks.back().get(), 0x5A, 20000);
    }
    const auto keepFromTrimming = std::make_unique<char[]>(64);
    blocks.clear();
    for (int i = 0; i < 16; ++i) { // and freed pictures of the picture's size
        QImage junk(width, height, QImage::Format_Indexed8);
        junk.fill(0xAB);
    }
}

// An RLE8 bitmap whose data paints a run of two pixels of palette entry 1 at the start of its
// first stored row and then ends the bitmap: the file leaves every other pixel undefined, and
// they read palette entry 0. Stored top-down (a negative height), the first row is the top one.
TEST_F(MapImageTest, PixelsAnRleFileLeavesUndefinedReadPaletteEntryZero)
{
    struct Case {
        const char *name;
        int width;
        int height; // negative: stored top-down
        std::int32_t entry0;
        std::int32_t entry1;
    };
    const Case cases[] = {
        // Regression: the rows a top-down RLE bitmap skips were whatever the heap held.
        {"200 x 100 top-down, red and green", 200, -100, 0x0000FF, 0x00FF00},
        {"8 x 8 bottom-up", 8, 8, 0x00010203, 0x003264C8},
    };
    const QByteArray data("\x02\x01\x00\x01", 4); // run of 2 x entry 1, end of bitmap
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            write(BmpBytes(c.width, c.height, 1, {c.entry0, c.entry1}, data), QStringLiteral("rle.bmp"));
        const int height = std::abs(c.height);
        const int paintedRow = c.height < 0 ? 0 : height - 1;
        for (int round = 0; round < 3; ++round) {
            DirtyTheHeap(c.width, height);
            MapImage map;
            map.load(path);
            for (int y = 0; y < Side; ++y) {
                for (int x = 0; x < Side; ++x) {
                    const bool covered = x < c.width && y < height;
                    const std::int32_t expected = !covered ? Border : (y == paintedRow && x < 2) ? c.entry1 : c.entry0;
                    ASSERT_EQ(map.colourAt(x, y), expected) << "pixel (" << x << ", " << y << ") in round " << round;
                }
            }
        }
    }
}

TEST_F(MapImageTest, HugeClaimedSizeIsRefusedWithoutAllocatingIt)
{
    const QString path = write(HugeBmp(), QStringLiteral("huge.bmp"));
    const auto before = ReadVirtualMemory();
    EXPECT_THROW(platform::ReadPicture(path), PictureError);
    const auto after = ReadVirtualMemory();
    if (before && after) {
        EXPECT_LT(after->peak, before->size + (std::int64_t(512) << 20)) << "the claimed size was allocated";
    }
}

// A GIF of the picture's greys (the green channel) in 256 grey colours, its LZW data kept to
// 9-bit literal codes by a clear code before the table would grow: what any GIF decoder reads.
QByteArray GreyGif(const QImage &picture)
{
    QByteArray gif("GIF89a");
    const auto word = [&gif](int value) {
        gif.append(char(value & 0xFF));
        gif.append(char(value >> 8));
    };
    word(picture.width());
    word(picture.height());
    gif.append(char(0xF7)); // a global table of 256 colours
    gif.append(2, '\0');
    for (int k = 0; k < 256; ++k)
        gif.append(3, char(k));
    gif.append(char(0x2C));
    word(0);
    word(0);
    word(picture.width());
    word(picture.height());
    gif.append('\0');
    gif.append(char(8)); // LZW minimum code size
    QByteArray data;
    std::uint32_t bits = 0;
    int count = 0;
    const auto code = [&](int value) {
        bits |= std::uint32_t(value) << count;
        for (count += 9; count >= 8; count -= 8, bits >>= 8)
            data.append(char(bits & 0xFF));
    };
    constexpr int Clear = 256, End = 257;
    int sinceClear = 0;
    code(Clear);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (++sinceClear == 254) {
                code(Clear);
                sinceClear = 1;
            }
            code(qGreen(picture.pixel(x, y)));
        }
    }
    code(End);
    if (count > 0)
        data.append(char(bits & 0xFF));
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append('\0');
    gif.append(char(0x3B));
    return gif;
}

// The picture's greens as an RLE8 BMP of 256 greys, or (fourBit) their top four bits as an RLE4
// BMP of 16: a run of one pixel each, an end of line after every row but the last, which the end
// of bitmap ends. Qt writes no RLE, and its reader fills the pixels of runs cut short with entry 0.
QByteArray RleBmp(const QImage &picture, bool fourBit)
{
    QByteArray data;
    for (int y = picture.height() - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int grey = qGreen(picture.pixel(x, y));
            data.append(char(1));
            data.append(char(fourBit ? grey & 0xF0 : grey)); // RLE4: the high nibble is the pixel
        }
        data.append('\0');
        data.append(char(y == 0 ? 1 : 0));
    }
    std::vector<std::int32_t> palette;
    for (int k = 0; k < (fourBit ? 16 : 256); ++k)
        palette.push_back((fourBit ? k * 17 : k) * 0x010101);
    QByteArray bytes = BmpBytes(picture.width(), picture.height(), fourBit ? 2 : 1, palette, data);
    if (fourBit)
        bytes[28] = 4; // bits per pixel
    return bytes;
}

// A picture cut short is refused in every format the loader reads, wherever the cut falls: a
// decoder that would take the part for a whole picture (GIF and JPEG do: their last pixels
// repeat or stay grey) meets the completeness check first. The whole file of each reads.
TEST_F(MapImageTest, EveryFormatCutShortIsRefused)
{
    const QImage picture = Pattern(71, 71);
    std::vector<std::pair<QByteArray, QByteArray>> files{{"gif", GreyGif(picture)}, {"bmp", RleBmp(picture, false)},
        {"bmp", RleBmp(picture, true)},
        // Text whose last number has several digits: cut inside it, it still reads as a picture.
        {"pgm", "P2\n2 1\n255\n0 200\n"}, {"ppm", "P3\n1 1\n255\n0 0 200\n"}};
    for (const QByteArray &format : QImageWriter::supportedImageFormats()) {
        if (!QImageReader::supportedImageFormats().contains(format))
            continue;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(picture.save(&buffer, format.constData())) << format.constData();
        files.emplace_back(format, bytes);
    }
    for (const QByteArray subType : {"pbm", "pgm", "ppm"}) { // the netpbm formats as text too
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QImageWriter writer(&buffer, subType);
        writer.setSubType(subType);
        ASSERT_TRUE(writer.write(picture)) << subType.constData();
        files.emplace_back(subType, bytes);
    }
    for (const auto &[format, bytes] : files) {
        SCOPED_TRACE(format.toStdString());
        const QString whole = write(bytes, QStringLiteral("whole.") + QString::fromLatin1(format));
        ASSERT_NO_THROW(m_map.load(whole));
        // The last cut takes the last byte that is more than a text format's closing white space.
        qsizetype last = bytes.size() - 1;
        while (last > 0 && QChar::isSpace(static_cast<unsigned char>(bytes[last])))
            --last;
        for (const qsizetype cut : {bytes.size() / 4, bytes.size() / 2, bytes.size() * 3 / 4, last}) {
            SCOPED_TRACE(cut);
            const QString path = write(bytes.left(cut), QStringLiteral("cut.") + QString::fromLatin1(format));
            EXPECT_THROW(platform::ReadPicture(path), PictureError);
        }
    }
}

// Decoding a file's bytes in memory is reading the file, but for the reading: the same picture,
// or the same refusal with the same reason and number, whatever the bytes.
TEST_F(MapImageTest, DecodingTheBytesMatchesReadingTheFile)
{
    QByteArray png;
    {
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(Pattern(71, 71).save(&buffer, "PNG"));
    }
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(Pattern(30, 20, 5).save(&buffer, "BMP"));
    }
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *fileName; // its suffix is the first guess at the format
    };
    const Case cases[] = {
        {"png", png, "map.png"},
        {"png named .bmp", png, "map.bmp"},
        {"bmp", bmp, "map.bmp"},
        {"gif", GreyGif(Pattern(71, 71)), "map.gif"},
        {"png cut short", png.left(png.size() / 2), "map.png"},
        {"bmp cut short", bmp.left(bmp.size() - 3), "map.bmp"},
        {"huge claim", HugeBmp(), "huge.bmp"},
        {"text", QByteArray("This is no picture.\r\n"), "notes.bmp"},
        {"empty", QByteArray(), "empty.bmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.bytes, QString::fromLatin1(c.fileName));
        const auto *data = reinterpret_cast<const unsigned char *>(c.bytes.constData());
        const std::span<const unsigned char> bytes(data, std::size_t(c.bytes.size()));
        std::optional<QImage> read;
        std::optional<PictureError> readError;
        try {
            read = platform::ReadPicture(path);
        } catch (const PictureError &error) {
            readError = error;
        }
        try {
            const QImage decoded = platform::DecodePicture(path, bytes);
            ASSERT_TRUE(read.has_value()) << "decoded what reading refused: " << readError->what();
            EXPECT_EQ(decoded, *read);
        } catch (const PictureError &error) {
            ASSERT_TRUE(readError.has_value()) << "refused what reading read: " << error.what();
            EXPECT_EQ(error.reason(), readError->reason());
            EXPECT_EQ(error.number(), readError->number());
            EXPECT_STREQ(error.what(), readError->what());
        }
    }
}

} // namespace
