// The map watch behind "convert --watch": which maps are due, whether their bytes changed, and
// which folders to watch; the system's notices come from FolderNotices.
#include "cli/MapWatch.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "cmdline/CommandSupport.h"
#include "core/FileAccess.h"
#include "core/FileNames.h"

namespace fs = std::filesystem;

namespace cli {

namespace {

using Clock = std::chrono::steady_clock;

// 64-bit FNV-1a: enough to tell one save of a map from another.
std::uint64_t hashOf(const std::vector<unsigned char> &bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char byte : bytes)
        hash = (hash ^ byte) * 0x100000001b3ull;
    return hash;
}

fs::path folderOf(const fs::path &file)
{
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

constexpr const char *FolderGone =
    "the folder is gone (deleted or moved away); its maps are watched again once a folder stands at this path";

// Where a save of the map named so lands: a symbolic link's final target, else the name itself.
fs::path saveTarget(const fs::path &named)
{
    std::error_code error;
    if (!fs::is_symlink(named, error))
        return named;
    const fs::path target = fs::weakly_canonical(named, error);
    return error || target.empty() ? named : target;
}

} // namespace

const std::vector<unsigned char> &MapContent::bytes() const
{
    if (!file)
        std::rethrow_exception(failure);
    return file->bytes;
}

MapWatch::MapWatch(const std::vector<std::string> &maps, MapReader read) : m_read(std::move(read))
{
    m_maps.resize(maps.size());
    for (std::size_t i = 0; i < maps.size(); ++i) {
        // A map named through a symbolic link is saved where the link points: both places are
        // watched (the link itself may be replaced too).
        Map &map = m_maps[i];
        map.named = core::PathFromText(maps[i]);
        map.target = saveTarget(map.named);
        follow(map.named, i);
        if (map.target != map.named)
            follow(map.target, i);
    }
}

void MapWatch::follow(const fs::path &file, std::size_t index)
{
    const fs::path folder = folderOf(file);
    auto found = std::find_if(m_folders.begin(), m_folders.end(), [&](const Folder &f) { return f.path == folder; });
    if (found == m_folders.end()) {
        const int number = m_notices.watch(folder);
        found = m_folders.insert(m_folders.end(), Folder{folder, number, core::IdentityOf(folder), {}});
    }
    found->names.emplace(core::PathText(file.filename()), index);
}

void MapWatch::unfollow(const fs::path &file, std::size_t index)
{
    const fs::path folder = folderOf(file);
    for (Folder &f : m_folders) {
        if (f.path != folder)
            continue;
        const auto [first, last] = f.names.equal_range(core::PathText(file.filename()));
        for (auto entry = first; entry != last; ++entry) {
            if (entry->second == index) {
                f.names.erase(entry);
                break;
            }
        }
    }
}

void MapWatch::resolve(std::size_t index)
{
    Map &map = m_maps[index];
    const fs::path target = saveTarget(map.named);
    if (target == map.target)
        return;
    if (map.target != map.named)
        unfollow(map.target, index);
    map.target = target;
    if (target != map.named) {
        try {
            follow(target, index);
        } catch (const WatchError &error) {
            cmdline::PrintError(core::PathText(map.named), error.what());
        }
    }
}

void MapWatch::take(const FolderNotices::Batch &batch)
{
    const Clock::time_point now = Clock::now();
    if (batch.overflowed) {
        if (!m_toldOverflow)
            cmdline::PrintError("--watch", m_notices.overflowAdvice());
        m_toldOverflow = true;
        for (Map &map : m_maps) {
            if (!map.due) {
                map.due = now + QuietAfterWrite;
                map.recheck = true;
            }
        }
    }
    for (const FolderNotices::Notice &notice : batch.notices) {
        for (Folder &folder : m_folders) {
            if (folder.number != notice.folder)
                continue;
            if (notice.change == FolderNotices::Change::FolderGone) {
                m_notices.unwatch(folder.number);
                folder.number = -1;
                cmdline::PrintError(core::PathText(folder.path), FolderGone);
                continue;
            }
            const auto [first, last] = folder.names.equal_range(notice.name);
            for (auto entry = first; entry != last; ++entry) {
                Map &map = m_maps[entry->second];
                map.due = now + (notice.change == FolderNotices::Change::Closed ? QuietAfterClose : QuietAfterWrite);
                map.recheck = false;
            }
        }
    }
}

void MapWatch::lookForLostFolders()
{
    for (Folder &folder : m_folders) {
        if (folder.number >= 0)
            continue;
        try {
            folder.number = m_notices.watch(folder.path);
        } catch (const WatchError &) {
            continue; // not back yet
        }
        folder.identity = core::IdentityOf(folder.path);
        cmdline::PrintError(core::PathText(folder.path), "the folder is back; watching it again");
        // Its maps may have changed while it was away.
        for (const auto &[name, index] : folder.names) {
            m_maps[index].due = Clock::now() + QuietAfterClose;
            m_maps[index].recheck = false;
        }
    }
}

void MapWatch::lookForMovedPaths()
{
    const Clock::time_point now = Clock::now();
    if (now < m_nextPathCheck)
        return;
    m_nextPathCheck = now + PathCheckPoll;
    for (Folder &folder : m_folders) {
        if (folder.number < 0 || core::IdentityOf(folder.path) == folder.identity)
            continue;
        // The folder watched went with a folder above it; another, or none, stands at its path.
        const int number = std::exchange(folder.number, -1);
        if (std::none_of(m_folders.begin(), m_folders.end(), [number](const Folder &f) { return f.number == number; }))
            m_notices.unwatch(number);
        cmdline::PrintError(core::PathText(folder.path), FolderGone);
    }
    for (Map &map : m_maps) {
        if (map.target != map.named && saveTarget(map.named) != map.target) {
            map.due = now + QuietAfterClose; // its turn follows the link anew
            map.recheck = false;
        }
    }
}

void MapWatch::convertDue(const std::function<bool(std::size_t, const MapContent &)> &convert)
{
    const Clock::time_point now = Clock::now();
    for (std::size_t i = 0; i < m_maps.size(); ++i) {
        Map &map = m_maps[i];
        if (!map.due || *map.due > now)
            continue;
        map.due.reset();
        const bool recheck = std::exchange(map.recheck, false);
        resolve(i);
        // Lost notices make every map due: one whose size and times stand as converted is not
        // even read again.
        if (recheck && map.converted) {
            try {
                if (core::FileStateOf(map.named) == map.converted->state)
                    continue;
            } catch (const std::exception &) {
                // missing or unreadable: its turn says why
            }
        }
        // The map is read once for its turn: its bytes are hashed, and the conversion decodes
        // those same bytes, so the fingerprint kept is that of the matrix written.
        MapContent content;
        try {
            content.file = m_read(map.named);
        } catch (...) {
            content.failure = std::current_exception(); // the conversion says why
        }
        std::optional<Fingerprint> read;
        if (content.file)
            read = Fingerprint{content.file->state, hashOf(content.file->bytes)};
        if (read && map.converted && read->state.size == map.converted->state.size &&
            read->hash == map.converted->hash) {
            map.converted = read; // the same bytes (touched, or saved unchanged): its matrix stands
            continue;
        }
        // A save during the turn (one that made the read fail, or one after it) brings notices
        // of its own: the map is due again once it is quiet. A failed conversion leaves the last
        // matrix, and so its fingerprint, as they were.
        if (convert(i, content) && read)
            map.converted = read;
    }
}

void MapWatch::run(
    const std::function<bool(std::size_t, const MapContent &)> &convert, const std::function<void()> &firstPassDone)
{
    for (Map &map : m_maps)
        map.due = Clock::now();
    m_nextPathCheck = Clock::now() + PathCheckPoll;
    convertDue(convert);
    if (firstPassDone)
        firstPassDone();
    while (true) {
        // Wait for a notice, until the earliest settled change is due, or until it is time to look
        // for a folder that is gone or at the paths.
        std::optional<Clock::time_point> next = m_nextPathCheck;
        for (const Map &map : m_maps)
            if (map.due && (!next || *map.due < *next))
                next = map.due;
        if (std::any_of(m_folders.begin(), m_folders.end(), [](const Folder &f) { return f.number < 0; })) {
            const Clock::time_point poll = Clock::now() + LostFolderPoll;
            if (!next || poll < *next)
                next = poll;
        }
        std::optional<std::chrono::milliseconds> timeout;
        if (next)
            timeout = std::max(
                std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now()));
        const FolderNotices::Batch batch = m_notices.wait(timeout);
        if (batch.ended)
            return;
        take(batch);
        lookForMovedPaths();
        lookForLostFolders();
        convertDue(convert);
    }
}

} // namespace cli
