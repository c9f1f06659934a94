// The folder notices of "convert --watch" on Windows: ReadDirectoryChangesW for the folders, the
// console handler for the end (Ctrl+C, Ctrl+Break, the console closed).
#include "cli/MapWatch.h"
#include "core/FileNames.h"

#include <windows.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace cli {

namespace {

// Set by the console handler; the watch's wait wakes on it.
HANDLE endEvent()
{
    // A manual-reset event, so once set it stays set and later waits return at once too. It is
    // made on the first call, and each call gives the same handle, null if it could not be made;
    // BlockEndSignals and the constructor check for that.
    static const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

// Windows runs a console handler on a thread of its own, so it does no more than set the event;
// the thread in wait() does the rest.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        ::SetEvent(endEvent());
        return TRUE; // the watch returns, and the program ends with success
    default:
        return FALSE;
    }
}

// File names cover files created, deleted and renamed; last write and size cover changed contents,
// which wait() reports as Change::Written.
constexpr DWORD NoticeFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;

} // namespace

int BlockEndSignals() noexcept
{
    // The event is made before the handler is registered, so the handler finds it there. If it
    // cannot be made, the handler is not registered at all.
    return endEvent() != nullptr && ::SetConsoleCtrlHandler(onConsoleEvent, TRUE) ? 0 : EINVAL;
}

struct FolderNotices::System {
    // While a request is outstanding the system writes into pending and buffer, so a Folder must
    // not move in memory. That is why the vector holds pointers: when it grows, the Folder objects
    // stay where they are.
    struct Folder {
        std::filesystem::path path;
        HANDLE handle = INVALID_HANDLE_VALUE;
        HANDLE event = nullptr;
        OVERLAPPED pending{};
        // ReadDirectoryChangesW demands a buffer aligned to DWORD.
        alignas(DWORD) std::array<unsigned char, 64 * 1024> buffer{};
    };
    std::vector<std::unique_ptr<Folder>> folders; // by number; null once unwatched

    // Asks for the folder's next notices; false when the folder is gone.
    static bool ask(Folder &folder)
    {
        // Clears what the last request left, then puts the event back, since the clearing wipes
        // hEvent too.
        folder.pending = OVERLAPPED{};
        folder.pending.hEvent = folder.event;
        // The call returns at once and the event is set when notices arrive. FALSE leaves
        // subfolders out.
        return ::ReadDirectoryChangesW(folder.handle, folder.buffer.data(), static_cast<DWORD>(folder.buffer.size()),
                   FALSE, NoticeFilter, nullptr, &folder.pending, nullptr) != 0;
    }
    static void close(Folder &folder)
    {
        if (folder.handle != INVALID_HANDLE_VALUE) {
            ::CancelIo(folder.handle);
            ::CloseHandle(folder.handle);
        }
        if (folder.event != nullptr)
            ::CloseHandle(folder.event);
        // With both handles cleared, a second close does nothing.
        folder.handle = INVALID_HANDLE_VALUE;
        folder.event = nullptr;
    }
};

FolderNotices::FolderNotices() : m_system(std::make_unique<System>())
{
    if (endEvent() == nullptr)
        throw WatchError({core::Reason::WatchEnd, {}});
}

FolderNotices::~FolderNotices()
{
    for (auto &folder : m_system->folders)
        if (folder)
            System::close(*folder);
}

int FolderNotices::watch(const std::filesystem::path &folder)
{
    auto watched = std::make_unique<System::Folder>();
    watched->path = folder;
    // A folder opens only with FILE_FLAG_BACKUP_SEMANTICS, and FILE_FLAG_OVERLAPPED keeps ask()
    // from blocking. The sharing flags let other programs write, rename and delete while the watch
    // runs.
    watched->handle =
        ::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (watched->handle == INVALID_HANDLE_VALUE)
        throw WatchError(core::Within(
            core::Reason::WatchFolder, {core::Reason::Detail, {std::strerror(ENOENT)}}, {core::PathText(folder)}));
    watched->event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (watched->event == nullptr || !System::ask(*watched)) {
        System::close(*watched);
        throw WatchError({core::Reason::WatchFolderAlone, {core::PathText(folder)}});
    }
    m_system->folders.push_back(std::move(watched));
    // The number is the index in folders. Unwatching empties a slot without erasing it, so the
    // numbers of other folders hold.
    return static_cast<int>(m_system->folders.size() - 1);
}

void FolderNotices::unwatch(int folder) noexcept
{
    if (folder >= 0 && static_cast<std::size_t>(folder) < m_system->folders.size() && m_system->folders[folder]) {
        System::close(*m_system->folders[folder]);
        m_system->folders[folder].reset();
    }
}

FolderNotices::Batch FolderNotices::wait(std::optional<std::chrono::milliseconds> timeout)
{
    // The two vectors run in step, with the end event first under number -1. With folders 0 and 2
    // watched and 1 unwatched, numbers is {-1, 0, 2}, so waking on position 2 means folder 2.
    std::vector<HANDLE> events{endEvent()};
    std::vector<int> numbers{-1};
    for (std::size_t i = 0; i < m_system->folders.size() && events.size() < MAXIMUM_WAIT_OBJECTS; ++i) {
        if (m_system->folders[i]) {
            events.push_back(m_system->folders[i]->event);
            numbers.push_back(static_cast<int>(i));
        }
    }
    const DWORD ms = timeout ? static_cast<DWORD>(timeout->count()) : INFINITE;
    // Any one event ends the wait. If several are set the lowest position is returned, so the end
    // comes before waiting notices.
    const DWORD woke = ::WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), FALSE, ms);
    Batch batch;
    if (woke == WAIT_TIMEOUT)
        return batch;
    if (woke == WAIT_FAILED)
        throw WatchError({core::Reason::WatchChangesAlone, {}});
    if (woke == WAIT_OBJECT_0) {
        batch.ended = true;
        return batch;
    }
    const int number = numbers[woke - WAIT_OBJECT_0];
    System::Folder &folder = *m_system->folders[number];
    DWORD got = 0;
    const bool done = ::GetOverlappedResult(folder.handle, &folder.pending, &got, FALSE) != 0;
    ::ResetEvent(folder.event);
    if (!done) {
        batch.notices.push_back({Change::FolderGone, number, {}});
        // This destroys what the reference folder names, so nothing may use it afterwards.
        unwatch(number);
        return batch;
    }
    if (got == 0) {
        batch.overflowed = true; // more notices than the buffer held
    } else {
        for (DWORD at = 0;;) {
            const auto *notice = reinterpret_cast<const FILE_NOTIFY_INFORMATION *>(folder.buffer.data() + at);
            // The name has no terminating null and its length counts bytes: "a.bmp" comes as 10
            // and gives 5 characters.
            const std::wstring name(notice->FileName, notice->FileNameLength / sizeof(wchar_t));
            const bool arrived = notice->Action == FILE_ACTION_ADDED || notice->Action == FILE_ACTION_RENAMED_NEW_NAME;
            if (arrived || notice->Action == FILE_ACTION_MODIFIED)
                batch.notices.push_back(
                    {arrived ? Change::Closed : Change::Written, number, core::PathText(std::filesystem::path(name))});
            if (notice->NextEntryOffset == 0)
                break;
            // The offset counts from the current entry, not from the start of the buffer; 0 marks
            // the last one.
            at += notice->NextEntryOffset;
        }
    }
    // Asked again only after the buffer has been read, because the new request writes into the
    // same buffer.
    if (!System::ask(folder)) {
        batch.notices.push_back({Change::FolderGone, number, {}});
        unwatch(number);
    }
    return batch;
}

std::string FolderNotices::overflowAdvice() const
{
    return "more changes came at once than the watch could hold; every map is looked at again";
}

} // namespace cli
