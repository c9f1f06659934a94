// Map pictures for the tests of the Qt layers: colour values as the surface reports them, painted
// BMP files, hand-made BMP bytes, and comparisons of a map image with its picture.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/HeightMatrix.h"
#include "core/MatrixBuilder.h"
#include "platform/MapImage.h"

namespace testsupport {

inline constexpr int Side = core::MatrixSide;

// A colour as colour-at reports it: red in the low byte, then green, then blue.
inline std::int32_t ColourOf(QRgb rgb)
{
    return std::int32_t(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

// The colour of pixel (x, y) of a painted map.
using Painter = std::function<QRgb(int x, int y)>;

// Greys of the shipped ramp, so that each pixel finds a gradient index, and no pixel of the
// border colour; two patterns that differ at almost every pixel.
inline QRgb RampGreys(int x, int y)
{
    const int v = (3 * x + 2 * y) % 256;
    return qRgb(v, v, v);
}
inline QRgb OtherGreys(int x, int y)
{
    const int v = 255 - (x + 5 * y) % 200;
    return qRgb(v, v, v);
}

// Writes a width x height 24-bit BMP painted by paint and returns its path.
inline QString WriteMap(const QString &path, int width, int height, const Painter &paint)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, paint(x, y));
    EXPECT_TRUE(image.save(path, "BMP")) << path.toStdString();
    return path;
}

// Returns the whole content of the file at path; empty when it cannot be read.
inline QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes bytes as the whole content of the file at path and returns the path.
inline QString WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
    return path;
}

// The bytes of an 8-bit BMP with a BITMAPINFOHEADER: width x height pixels (a negative height
// stores the rows top-down), compression 0 (none) or 1 (RLE8), the palette given as colour-at
// values (0x00BBGGRR), then data as the pixel bytes.
inline QByteArray BmpBytes(
    int width, int height, std::uint32_t compression, const std::vector<std::int32_t> &palette, const QByteArray &data)
{
    const int headers = 14 + 40;
    const int offset = headers + 4 * int(palette.size());
    QByteArray bytes(offset, '\0');
    auto put32 = [&bytes](int at, std::uint32_t value) { qToLittleEndian(value, bytes.data() + at); };
    auto put16 = [&bytes](int at, std::uint16_t value) { qToLittleEndian(value, bytes.data() + at); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, std::uint32_t(offset + data.size()));
    put32(10, std::uint32_t(offset));
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    put16(26, 1);
    put16(28, 8);
    put32(30, compression);
    put32(34, std::uint32_t(data.size()));
    put32(38, 2835);
    put32(42, 2835);
    put32(46, std::uint32_t(palette.size()));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::uint32_t colour = std::uint32_t(palette[i]);
        // Stored blue, green, red, 0: the little-endian 32-bit value 0x00RRGGBB.
        put32(headers + 4 * int(i), ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF));
    }
    return bytes + data;
}

// A BMP header claiming 16000 x 16000 pixels (1 GB decoded, within what Qt's BMP reader
// accepts from a header) with almost no data behind it.
inline QByteArray HugeBmp()
{
    QByteArray bytes(54 + 1024, '\0');
    auto put32 = [&bytes](int offset, std::uint32_t value) { qToLittleEndian(value, bytes.data() + offset); };
    auto put16 = [&bytes](int offset, std::uint16_t value) { qToLittleEndian(value, bytes.data() + offset); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, std::uint32_t(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 16000);
    put32(22, 16000);
    put16(26, 1);
    put16(28, 24);
    return bytes;
}

// The bits per pixel that a saved BMP file declares; -1 when it cannot be read.
inline int BmpBitCount(const QString &path)
{
    const QByteArray header = ReadAll(path).left(30);
    return header.size() < 30 ? -1 : qFromLittleEndian<quint16>(header.constData() + 28);
}

// Names the first pixel where the map image is not the picture's top-left corner
// over the border colour; empty when every pixel is as expected.
inline std::string DifferenceFrom(const platform::MapImage &map, const QImage &picture)
{
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            const bool covered = x < picture.width() && y < picture.height();
            const std::int32_t expected = covered ? ColourOf(picture.pixel(x, y)) : core::BorderColour;
            const std::int32_t actual = map.colourAt(x, y);
            if (actual != expected) {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") reads " + std::to_string(actual) +
                    ", expected " + std::to_string(expected);
            }
        }
    }
    return {};
}

// The first pixel where two map images differ; empty when they are the same.
inline std::string DifferenceBetween(const platform::MapImage &first, const platform::MapImage &second)
{
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            if (first.colourAt(x, y) != second.colourAt(x, y)) {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") reads " +
                    std::to_string(first.colourAt(x, y)) + " against " + std::to_string(second.colourAt(x, y));
            }
        }
    }
    return {};
}

} // namespace testsupport
