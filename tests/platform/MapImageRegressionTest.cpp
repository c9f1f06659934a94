// Regression: a top-down RLE bitmap used to leave the pixels its runs skip as whatever the heap held.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/MapImage.h"

namespace {

void putLittle(QByteArray &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A 200 x 100 top-down (negative height) RLE8 bitmap with a red entry 0 and a green entry 1,
// whose data paints two green pixels and then ends the bitmap: every other pixel is undefined.
QByteArray TopDownRleBitmap()
{
    const QByteArray data("\x02\x01\x00\x01", 4);
    QByteArray bmp("BM");
    putLittle(bmp, 14 + 40 + 8 + data.size(), 4);
    putLittle(bmp, 0, 4);
    putLittle(bmp, 14 + 40 + 8, 4);
    putLittle(bmp, 40, 4);
    putLittle(bmp, 200, 4);
    putLittle(bmp, std::uint32_t(-100), 4);
    putLittle(bmp, 1, 2);
    putLittle(bmp, 8, 2);
    putLittle(bmp, 1, 4);  // RLE8
    putLittle(bmp, data.size(), 4);
    putLittle(bmp, 2835, 4);
    putLittle(bmp, 2835, 4);
    putLittle(bmp, 2, 4);
    putLittle(bmp, 0, 4);
    bmp.append("\x00\x00\xFF\x00", 4);  // entry 0: red (blue, green, red, 0)
    bmp.append("\x00\xFF\x00\x00", 4);  // entry 1: green
    return bmp + data;
}

// Leaves freed heap blocks full of non-zero bytes, so an uninitialised image shows as such.
void DirtyTheHeap()
{
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 64; ++i) {
        blocks.emplace_back(new char[20000]);
        std::memset(blocks.back().get(), 0x5A, 20000);
    }
    const auto keepFromTrimming = std::make_unique<char[]>(64);
    blocks.clear();
}

TEST(MapImageRegressionTest, TopDownRleSkippedPixelsArePaletteEntryZero)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("topdown.bmp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TopDownRleBitmap());
    file.close();

    constexpr std::int32_t Red = 0x0000FF;
    constexpr std::int32_t Green = 0x00FF00;
    for (int attempt = 0; attempt < 3; ++attempt) {
        DirtyTheHeap();
        platform::MapImage map;
        map.load(path);
        for (int y = 0; y < 71; ++y)
            for (int x = 0; x < 71; ++x) {
                const std::int32_t expected = (y == 0 && x < 2) ? Green : Red;
                ASSERT_EQ(map.colourAt(x, y), expected) << "pixel (" << x << ", " << y << "), read " << attempt;
            }
    }
}

} // namespace
