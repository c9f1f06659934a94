// Helpers shared by the platform tests: colour values, surface comparison, memory figures.
#pragma once

#include <QFile>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

#include "core/MatrixBuilder.h"
#include "platform/MapImage.h"

namespace platform_tests {

inline constexpr int Side = 71;

// A colour as colour-at reports it: red in the low byte, then green, then blue.
inline std::int32_t ColourOf(QRgb rgb)
{
    return std::int32_t(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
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
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") reads " +
                       std::to_string(actual) + ", expected " + std::to_string(expected);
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
                       std::to_string(first.colourAt(x, y)) + " against " +
                       std::to_string(second.colourAt(x, y));
            }
        }
    }
    return {};
}

struct VirtualMemory {
    std::int64_t size = 0; // bytes mapped now
    std::int64_t peak = 0; // most bytes ever mapped
};

// The current and peak virtual size from /proc/self/status; nothing where that is unavailable.
// A call that allocated n bytes leaves the peak at least n above the size measured before it.
inline std::optional<VirtualMemory> ReadVirtualMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    std::optional<std::int64_t> size;
    std::optional<std::int64_t> peak;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const std::int64_t kilobytes = line.mid(7).trimmed().split(' ').value(0).toLongLong();
        if (line.startsWith("VmSize:"))
            size = kilobytes * 1024;
        else if (line.startsWith("VmPeak:"))
            peak = kilobytes * 1024;
    }
    if (!size || !peak)
        return std::nullopt;
    return VirtualMemory{*size, *peak};
}

} // namespace platform_tests
