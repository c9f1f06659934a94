// The folder notices of "convert --watch" on Linux: inotify for the folders, signalfd for the end.
#include "cli/MapWatch.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <utility>

#include "core/FileAccess.h"
#include "core/FileNames.h"

namespace cli {

namespace {

// Turns inotify events and the two end signals into the batches the map watch works from. The
// constructor opens one descriptor for folder events and one for signals, watch() and unwatch()
// change the set of folders, and wait() polls both descriptors and drains the folder events into
// one batch. BlockEndSignals has to run first, or SIGINT and SIGTERM take their normal effect
// instead of reaching the signal descriptor. When a system limit is the cause of trouble, the
// message carries its present value and a higher one to set.
constexpr std::uint32_t SaveEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MODIFY;
// The kernel sends IN_IGNORED and IN_UNMOUNT without being asked, so watch() requests only the two
// SELF events while wait() tests for all four.
constexpr std::uint32_t GoneEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

// Shared by BlockEndSignals and the constructor, so the signals blocked are exactly those the
// descriptor reports.
sigset_t endSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// The value of one of the kernel's inotify limits, as /proc/sys/fs/inotify shows it, or "?".
std::string limitValue(const char *name)
{
    std::ifstream file(std::string("/proc/sys/fs/inotify/") + name);
    std::string value;
    return file >> value ? value : std::string("?");
}

// "fs.inotify.<name> = N" and a value to raise it to: usual, or twice N where usual is no more.
std::pair<std::string, std::string> limitAndRaise(const char *name, unsigned long long usual)
{
    // An unreadable limit comes back as "?", which fails to parse and so leads to the usual value.
    // With usual 65536, a limit of 16384 suggests 65536, and a limit of 65536 suggests 131072.
    const std::string value = limitValue(name);
    unsigned long long now = 0;
    const bool read = std::from_chars(value.data(), value.data() + value.size(), now).ec == std::errc();
    return {std::string("fs.inotify.") + name + " = " + value, std::to_string(read && now >= usual ? now * 2 : usual)};
}

// "the system's limit on <what> is reached (fs.inotify.<name> = N); raise it, for example with
// sudo sysctl fs.inotify.<name>=<more than N>"
core::Cause limitAdvice(const std::string &what, const char *name, unsigned long long usual)
{
    const auto [limit, raised] = limitAndRaise(name, usual);
    return {core::Reason::WatchLimit, {what, limit, name, raised}};
}

// The system's own words for errnoValue, as a reason within another.
core::Cause systemSaid(int errnoValue)
{
    return {core::Reason::Detail, {std::strerror(errnoValue)}};
}

} // namespace

int BlockEndSignals() noexcept
{
    const sigset_t set = endSignals();
    // pthread_sigmask returns the error number itself and does not set errno.
    return ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

struct FolderNotices::System {
    core::FileDescriptor inotify;
    core::FileDescriptor signals;
};

FolderNotices::FolderNotices() : m_system(std::make_unique<System>())
{
    // Non-blocking, because wait() reads until nothing is left; a blocking descriptor would hang
    // on the last read.
    m_system->inotify = core::FileDescriptor(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (!m_system->inotify) {
        // Saved at once: building the advice opens a file under /proc, which can overwrite errno.
        const int error = errno;
        throw WatchError(core::Within(core::Reason::WatchFiles,
            error == EMFILE ? limitAdvice("inotify instances", "max_user_instances", 1024) : systemSaid(error)));
    }
    const sigset_t set = endSignals();
    m_system->signals = core::FileDescriptor(::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!m_system->signals)
        throw WatchError({core::Reason::WatchSignals, {std::strerror(errno)}});
}

// Defined here because unique_ptr needs the complete System to delete it, and the header only
// declares that type.
FolderNotices::~FolderNotices() = default;

int FolderNotices::watch(const std::filesystem::path &folder)
{
    // IN_ONLYDIR makes the call fail for a path that is not a folder. Adding a folder already
    // watched returns its existing number, so two paths to one folder share a watch.
    const int number = ::inotify_add_watch(
        m_system->inotify.get(), folder.c_str(), SaveEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    if (number < 0) {
        const int error = errno; // before the message is built
        throw WatchError(core::Within(core::Reason::WatchFolder,
            error == ENOSPC ? limitAdvice("watched folders", "max_user_watches", 524288) : systemSaid(error),
            {core::PathText(folder)}));
    }
    return number;
}

// The result is ignored since the kernel may have dropped the watch already. A removal that
// succeeds queues IN_IGNORED, which wait() later reports as FolderGone; MapWatch no longer holds
// the number by then, so it matches no folder.
void FolderNotices::unwatch(int folder) noexcept
{
    (void)::inotify_rm_watch(m_system->inotify.get(), folder);
}

FolderNotices::Batch FolderNotices::wait(std::optional<std::chrono::milliseconds> timeout)
{
    Batch batch;
    std::array<pollfd, 2> waits{{{m_system->inotify.get(), POLLIN, 0}, {m_system->signals.get(), POLLIN, 0}}};
    // No timeout becomes -1, which poll takes as waiting without end; a negative one is raised to
    // 0 so that it cannot mean the same.
    const int ms = timeout ? static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, timeout->count())) : -1;
    if (::poll(waits.data(), waits.size(), ms) < 0) {
        // An interrupted wait looks like a timeout; the caller works out its next deadline and
        // waits again.
        if (errno == EINTR)
            return batch;
        throw WatchError({core::Reason::WatchChanges, {std::strerror(errno)}});
    }
    // The end signal comes first: folder events pending at that moment are left unread.
    if (waits[1].revents & POLLIN) {
        batch.ended = true; // SIGINT or SIGTERM: the caller ends with success
        return batch;
    }
    if (!(waits[0].revents & POLLIN))
        return batch;
    // Aligned because the bytes are read in place as inotify_event, and sized for at least 64
    // events with the longest names.
    alignas(inotify_event) std::array<char, 64 * (sizeof(inotify_event) + NAME_MAX + 1)> buffer;
    while (true) {
        const ssize_t got = ::read(m_system->inotify.get(), buffer.data(), buffer.size());
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer.data() + at);
            // Records vary in length: len counts the name with its padding, and is 0 for events on
            // the folder itself.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // Tested first, as an overflow event belongs to no folder and carries no usable
            // number.
            if (event->mask & IN_Q_OVERFLOW) {
                batch.overflowed = true;
            } else if (event->mask & GoneEvents) {
                batch.notices.push_back({Change::FolderGone, event->wd, {}});
            } else if (event->len > 0 && (event->mask & SaveEvents)) {
                // A file only created or modified may still be being written, so it counts as
                // Written and gets the longer quiet time.
                const bool closed = (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) != 0;
                batch.notices.push_back({closed ? Change::Closed : Change::Written, event->wd, event->name});
            }
        }
    }
    return batch;
}

std::string FolderNotices::overflowAdvice() const
{
    const auto [limit, raised] = limitAndRaise("max_queued_events", 65536);
    return "more changes came at once than the system queues (" + limit +
        "): every map is looked at again and only those whose bytes changed are converted; to keep up, raise "
        "it, for example with sudo sysctl fs.inotify.max_queued_events=" +
        raised;
}

} // namespace cli
