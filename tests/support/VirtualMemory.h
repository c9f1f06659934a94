// The process's virtual memory figures and a cap on them, for tests that a reader refuses what it
// would not fit and that running out of memory is told as such.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <optional>
#ifndef _WIN32
#include <sys/resource.h>
#endif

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

// Lets this process map at most headroom bytes more than it maps now (the soft RLIMIT_AS, as
// `ulimit -v` sets it) for as long as it lives, so that a larger allocation fails as it would on a
// machine out of memory; the limit in force before comes back afterwards. Not for a sanitizer
// build, whose shadow memory does not fit under such a limit.
#ifdef _WIN32
// Windows has no such limit for a process of its own: never active there.
class MemoryLimit final {
public:
    explicit MemoryLimit(std::int64_t) {}
    bool active() const noexcept { return false; }
};
#else
class MemoryLimit final {
public:
    explicit MemoryLimit(std::int64_t headroom)
    {
        const std::optional<VirtualMemory> now = ReadVirtualMemory();
        if (!now || ::getrlimit(RLIMIT_AS, &m_saved) != 0)
            return;
        rlimit limited = m_saved;
        limited.rlim_cur = static_cast<rlim_t>(now->size + headroom);
        if (m_saved.rlim_max != RLIM_INFINITY && limited.rlim_cur > m_saved.rlim_max)
            return;
        m_active = ::setrlimit(RLIMIT_AS, &limited) == 0;
    }
    ~MemoryLimit()
    {
        if (m_active)
            ::setrlimit(RLIMIT_AS, &m_saved);
    }
    MemoryLimit(const MemoryLimit &) = delete;
    MemoryLimit &operator=(const MemoryLimit &) = delete;

    // Whether the limit is in force.
    bool active() const noexcept { return m_active; }

private:
    rlimit m_saved{};
    bool m_active = false;
};
#endif

} // namespace testsupport
