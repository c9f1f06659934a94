// The folder watch behind "convert --watch": inotify for the maps' folders, signalfd for the end.
#include "cli/MapWatch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "core/Errors.h"

namespace cli {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t SaveEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MODIFY;

// "<what>: <system reason>", of the folder concerned when there is one.
core::Error systemError(const std::string &what, int error, const std::filesystem::path &path = {})
{
    const std::string reason = std::strerror(error);
    return core::Error(
        core::ErrorNumberOfErrno(error), core::ErrorFields{path, error, reason, what + ": " + reason, {}});
}

sigset_t endSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

int blockEndSignals() noexcept
{
    const sigset_t set = endSignals();
    return ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

MapWatch::MapWatch(const std::vector<std::string> &maps) : m_mapCount(maps.size())
{
    m_inotify = core::FileDescriptor(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (!m_inotify)
        throw systemError("cannot watch files", errno);
    const sigset_t set = endSignals();
    m_signals = core::FileDescriptor(::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!m_signals)
        throw systemError("cannot wait for signals", errno);
    for (std::size_t i = 0; i < maps.size(); ++i) {
        // A map named through a symbolic link is saved where the link points: both places are
        // watched (the link itself may be replaced too).
        const std::filesystem::path map(maps[i]);
        std::error_code ignored;
        const std::filesystem::path target = std::filesystem::weakly_canonical(map, ignored);
        watch(map, i);
        if (!target.empty() && std::filesystem::is_symlink(map, ignored))
            watch(target, i);
    }
}

void MapWatch::watch(const std::filesystem::path &file, std::size_t index)
{
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // The same folder, however it is named, gives the same descriptor.
    const int descriptor = ::inotify_add_watch(m_inotify.get(), folder.c_str(), SaveEvents | IN_ONLYDIR);
    if (descriptor < 0) {
        const int error = errno; // before the message is built
        throw systemError("cannot watch the folder " + folder.string(), error, folder);
    }
    auto found =
        std::find_if(m_folders.begin(), m_folders.end(), [&](const Folder &f) { return f.descriptor == descriptor; });
    if (found == m_folders.end())
        found = m_folders.insert(m_folders.end(), Folder{descriptor, {}});
    found->names.emplace_back(file.filename().string(), index);
}

void MapWatch::run(const std::function<void(std::size_t)> &changed)
{
    std::vector<std::optional<Clock::time_point>> due(m_mapCount);
    alignas(inotify_event) std::array<char, 64 * (sizeof(inotify_event) + NAME_MAX + 1)> buffer;
    while (true) {
        // Wait for an event, or until the earliest settled change is due.
        int timeout = -1;
        const Clock::time_point now = Clock::now();
        for (const auto &when : due) {
            if (!when)
                continue;
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*when - now).count();
            const int ms = wait < 0 ? 0 : static_cast<int>(wait);
            timeout = timeout < 0 ? ms : std::min(timeout, ms);
        }
        std::array<pollfd, 2> waits{{{m_inotify.get(), POLLIN, 0}, {m_signals.get(), POLLIN, 0}}};
        if (::poll(waits.data(), waits.size(), timeout) < 0) {
            if (errno == EINTR)
                continue;
            throw systemError("cannot wait for changes", errno);
        }
        if (waits[1].revents & POLLIN)
            return; // SIGINT or SIGTERM: the caller ends with success
        if (waits[0].revents & POLLIN) {
            while (true) {
                const ssize_t got = ::read(m_inotify.get(), buffer.data(), buffer.size());
                if (got <= 0)
                    break;
                for (ssize_t at = 0; at < got;) {
                    const auto *event = reinterpret_cast<const inotify_event *>(buffer.data() + at);
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                    const Clock::time_point when = Clock::now();
                    if (event->mask & IN_Q_OVERFLOW) {
                        // Events were lost: look at every map again.
                        for (auto &d : due)
                            d = when + QuietAfterWrite;
                        continue;
                    }
                    if (event->len == 0 || !(event->mask & SaveEvents))
                        continue;
                    const std::string name(event->name);
                    for (const Folder &folder : m_folders) {
                        if (folder.descriptor != event->wd)
                            continue;
                        for (const auto &[file, index] : folder.names) {
                            if (file == name)
                                due[index] = when +
                                    ((event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) ? QuietAfterClose
                                                                                    : QuietAfterWrite);
                        }
                    }
                }
            }
        }
        const Clock::time_point after = Clock::now();
        for (std::size_t i = 0; i < due.size(); ++i) {
            if (due[i] && *due[i] <= after) {
                due[i].reset();
                changed(i);
            }
        }
    }
}

} // namespace cli
