// The process's virtual memory figures, for tests that a reader refuses what it would not fit.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <optional>

namespace testsupport {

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

} // namespace testsupport
