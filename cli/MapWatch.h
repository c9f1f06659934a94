// Following map files on disk for "convert --watch": one call per finished save whose bytes are
// new, until a signal ends it.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/FileAccess.h"
#include "core/FileIdentity.h"

namespace cli {

// Blocks SIGINT and SIGTERM in this thread, and so in every thread it starts later, so that the
// watcher takes them as events. Call it before any other thread exists. Returns 0 or an errno.
int BlockEndSignals() noexcept;

// A folder or the end signals that cannot be watched; what() is the whole sentence, with what to
// raise when a system limit is the reason.
class WatchError final : public core::Error {
public:
    explicit WatchError(const core::Cause &cause) : core::Error(core::ErrorNumber::FileAccess, cause) {}
};

// The system's notices of changes in folders, as the watch needs them; one form per system
// (MapWatchPosix.cpp: inotify and signalfd).
class FolderNotices final {
public:
    enum class Change {
        Closed,     // a file was closed after writing, or renamed or linked into the folder
        Written,    // a file was written and is still open
        FolderGone, // the folder itself was deleted or moved away: it is no longer watched
    };
    struct Notice {
        Change change;
        int folder; // as watch() returned it
        std::string name;
    };
    struct Batch {
        std::vector<Notice> notices;
        bool overflowed = false; // notices were lost: every map must be looked at again
        bool ended = false;      // SIGINT or SIGTERM arrived
    };

    // Throws WatchError.
    FolderNotices();
    ~FolderNotices();
    FolderNotices(const FolderNotices &) = delete;
    FolderNotices &operator=(const FolderNotices &) = delete;

    // Starts watching the folder; returns its number (one folder under two names gives one number).
    // Throws WatchError naming the folder and why ("No such file or directory", or the limit to
    // raise).
    int watch(const std::filesystem::path &folder);
    // Stops watching a folder; one already gone is no error.
    void unwatch(int folder) noexcept;
    // Waits up to timeout (none: for ever) for notices or an end signal; an empty batch when the
    // time ran out. Throws WatchError when waiting fails.
    Batch wait(std::optional<std::chrono::milliseconds> timeout);
    // What to tell a user whose changes overflowed the system's queue: which limit, how to raise it.
    std::string overflowAdvice() const;

private:
    struct System;
    std::unique_ptr<System> m_system;
};

// One read of a watched map: its bytes as one read took them whole, or why they could not be read.
struct MapContent {
    std::optional<core::WholeFile> file;
    std::exception_ptr failure; // when there is no file

    // Returns the bytes read; rethrows the read's failure when there are none.
    const std::vector<unsigned char> &bytes() const;
};

// Reads a map's file whole (as the conversion wants it read); throws the reason it cannot.
using MapReader = std::function<core::WholeFile(const std::filesystem::path &)>;

// Watches the folders holding the maps (and, for a map named through a symbolic link, the folder
// it points into, followed when the link is pointed elsewhere), so that a map written in place
// and one replaced by a rename (as most editors save) are both seen, and a map that is missing
// for a moment is seen again when it comes back. A folder that is deleted or moved away is said
// so on stderr and watched again as soon as one stands at its path again.
class MapWatch final {
public:
    // How long a map must be left alone after its last change before it is converted: a burst of
    // writes gives one conversion. After a close or a rename the save is most likely whole, so
    // that wait is short; a write still open waits longer.
    static constexpr std::chrono::milliseconds QuietAfterClose{20};
    static constexpr std::chrono::milliseconds QuietAfterWrite{120};
    // How often a folder that is gone is looked for.
    static constexpr std::chrono::milliseconds LostFolderPoll{250};
    // How often each watched folder's path, and where each linked map leads, are looked at again:
    // a folder above a watched one moved away or replaced, or a link along a map's way pointed
    // elsewhere, sends no notice of its own.
    static constexpr std::chrono::milliseconds PathCheckPoll{1000};

    // Starts watching the maps' folders; read takes a map's bytes for each turn. Throws
    // WatchError naming the folder and the reason when one cannot be watched.
    MapWatch(const std::vector<std::string> &maps, MapReader read);
    MapWatch(const MapWatch &) = delete;
    MapWatch &operator=(const MapWatch &) = delete;

    // Reads maps[i] once for each of its settled changes and calls convert(i, content) with what
    // the read gave, the bytes or why there are none, unless they are the bytes it last converted
    // (convert returns whether it converted; the conversion decodes those very bytes, so they are
    // what its matrix holds). Goes on until SIGINT or SIGTERM arrives (blocked beforehand with
    // BlockEndSignals), then returns. The first time, every map is converted. A map saved during
    // its turn is read again once it is quiet. Throws WatchError when waiting fails.
    // firstPassDone is called once every map has had its first turn.
    void run(const std::function<bool(std::size_t, const MapContent &)> &convert,
        const std::function<void()> &firstPassDone = {});

private:
    // What a map's file was when it was last converted: its size and times, and its bytes' hash.
    struct Fingerprint {
        core::FileState state;
        std::uint64_t hash = 0;
    };
    struct Map {
        std::filesystem::path named;  // as given
        std::filesystem::path target; // where a save lands: the link's target, or named
        std::optional<Fingerprint> converted;
        std::optional<std::chrono::steady_clock::time_point> due;
        bool recheck = false; // due after lost notices: unchanged size and times suffice
    };
    struct Folder {
        std::filesystem::path path;
        int number = -1;                               // -1 while the folder is gone
        core::FileIdentity identity;                   // of the folder watched, while it is
        std::multimap<std::string, std::size_t> names; // file name in it -> map
    };

    // Registers map index's file at file: its folder is watched for saves of its name.
    void follow(const std::filesystem::path &file, std::size_t index);
    void unfollow(const std::filesystem::path &file, std::size_t index);
    // Re-reads where a map named through a symbolic link points; follows a new target.
    void resolve(std::size_t index);
    void take(const FolderNotices::Batch &batch);
    void lookForLostFolders();
    // Every PathCheckPoll: a folder whose path now names another folder, or none, is gone (and
    // so watched again where it stands now); a linked map that leads elsewhere is due.
    void lookForMovedPaths();
    void convertDue(const std::function<bool(std::size_t, const MapContent &)> &convert);

    MapReader m_read;
    FolderNotices m_notices;
    std::vector<Map> m_maps;
    std::vector<Folder> m_folders;
    bool m_toldOverflow = false;
    std::chrono::steady_clock::time_point m_nextPathCheck{};
};

} // namespace cli
