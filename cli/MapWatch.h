// Following map files on disk for "convert --watch": one call per finished save, until a signal ends it.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/FileAccess.h"

namespace cli {

// Blocks SIGINT and SIGTERM in this thread, and so in every thread it starts later, so that the
// watcher takes them as events. Call it before any other thread exists. Returns 0 or an errno.
int blockEndSignals() noexcept;

// Watches the folders holding the maps (and, for a map named through a symbolic link, the folder
// it points into), so that a map written in place and one replaced by a rename (as most editors
// save) are both seen, and a map that is missing for a moment is seen again when it comes back.
class MapWatch final {
public:
    // How long a map must be left alone after its last change before it is converted: a burst of
    // writes gives one conversion. After a close or a rename the save is most likely whole, so
    // that wait is short; a write still open waits longer.
    static constexpr std::chrono::milliseconds QuietAfterClose{20};
    static constexpr std::chrono::milliseconds QuietAfterWrite{120};

    // Starts watching the maps' folders. Throws core::Error naming the folder and the
    // system's reason when one cannot be watched.
    explicit MapWatch(const std::vector<std::string> &maps);
    MapWatch(const MapWatch &) = delete;
    MapWatch &operator=(const MapWatch &) = delete;

    // Calls changed(i) once for each settled change of maps[i] until SIGINT or SIGTERM arrives
    // (blocked beforehand with blockEndSignals), then returns. Throws core::Error when
    // waiting fails.
    void run(const std::function<void(std::size_t)> &changed);

private:
    // Watches file's folder for saves of file, reported as map index.
    void watch(const std::filesystem::path &file, std::size_t index);

    struct Folder {
        int descriptor;
        std::vector<std::pair<std::string, std::size_t>> names; // file name in it, map index
    };
    core::FileDescriptor m_inotify;
    core::FileDescriptor m_signals;
    std::vector<Folder> m_folders;
    std::size_t m_mapCount = 0;
};

} // namespace cli
