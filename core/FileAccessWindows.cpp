// File access, the Windows form: regular files only, opened in binary mode by their UTF-16
// names, and whole-file writes through a temporary file renamed into place.
#include "core/FileAccess.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <fcntl.h>
#include <io.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/LongPaths.h"
#include "core/TemporaryFiles.h"

namespace fs = std::filesystem;

namespace core {

namespace detail {

int closeDescriptor(int fd) noexcept
{
    return ::_close(fd) == 0 ? 0 : errno;
}

} // namespace detail

namespace {

// The errno that stands for a Windows error in the messages and error numbers every form shares.
int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    default:
        return EIO;
    }
}

// The failure of an operation on path that Windows refused with error: a file another program
// holds open without sharing it, or with a part of it locked, is in use (the fault is not in the
// permissions); any other error stands for its errno.
FileError refusalOf(const fs::path &path, FileAction action, DWORD error)
{
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        return FileError(path, action, Reason::InUse);
    return FileError(path, action, errnoOf(error));
}

// The name every call here gives Windows for path: the "\\?\" form once the full path is too long
// for the system's own limit (core/LongPaths), so long paths work whatever the system allows.
std::wstring systemName(const fs::path &path)
{
    std::error_code error;
    const fs::path current = path.is_absolute() ? fs::path() : fs::current_path(error);
    return ExtendedLengthPath(path.native(), current.native());
}

// The longest name of one file or folder that Windows' file systems keep (NTFS, exFAT, FAT's long
// names), in UTF-16 units.
constexpr std::size_t MaxNameLength = 255;

bool hasOverlongName(const fs::path &path)
{
    return std::any_of(
        path.begin(), path.end(), [](const fs::path &part) { return part.native().size() > MaxNameLength; });
}

// Throws the error of an operation on path (opened under the name opened) that Windows failed with
// error. A name too long for any file system reads as such, whatever the layer below made of it
// (an invalid name on Windows, no such file under Wine); a missing folder on the way is told
// apart from a missing file, as the POSIX form does.
[[noreturn]] void throwError(const fs::path &path, FileAction action, DWORD error, const fs::path &opened)
{
    const bool notFound = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
    if (error == ERROR_FILENAME_EXCED_RANGE || (notFound && hasOverlongName(opened)))
        throw FileError(path, action, ENAMETOOLONG);
    if (error == ERROR_PATH_NOT_FOUND)
        throw FileError(path, action, ENOENT, ErrorNumber::PathNotFound);
    throw refusalOf(path, action, error);
}

[[noreturn]] void throwLastError(const fs::path &path, FileAction action)
{
    throwError(path, action, ::GetLastError(), path);
}

// Whether path names a device rather than a file: its last part is one of the names Windows gives
// its devices in every folder ("CON", "nul.mtx", "COM1"...), or it lies in the named pipes' space
// ("\\.\pipe\x"). Opening such a name reaches the device or connects to the pipe's server (taking
// the instance a client of its own waits for), never a file.
bool isDeviceName(const fs::path &path)
{
    std::wstring whole = path.native();
    for (wchar_t &c : whole)
        c = c == L'/' ? L'\\' : static_cast<wchar_t>(std::towupper(c));
    if (whole.starts_with(L"\\\\.\\PIPE\\") || whole.starts_with(L"\\\\?\\PIPE\\"))
        return true;
    std::wstring stem = path.filename().native();
    stem = stem.substr(0, stem.find(L'.'));
    while (!stem.empty() && (stem.back() == L' ' || stem.back() == L':'))
        stem.pop_back();
    for (wchar_t &c : stem)
        c = static_cast<wchar_t>(std::towupper(c));
    static const std::set<std::wstring> Devices = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    if (Devices.count(stem) != 0)
        return true;
    return stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) && stem[3] >= L'1' &&
        stem[3] <= L'9';
}

// Throws the error for something at path that exists but is no regular file.
[[noreturn]] void refuseNonRegular(const fs::path &path, FileAction action, bool folder)
{
    if (folder)
        throw FileError(path, action, EISDIR);
    throw FileError::notRegularFile(path, action);
}

// Every handle this program opens lets others read, write, rename and delete the file, as a
// POSIX descriptor does: a viewer following a matrix never stops its writer replacing it.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Owns a Windows handle.
class Handle final {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) noexcept : m_handle(handle) {}
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle()
    {
        if (*this)
            ::CloseHandle(m_handle);
    }
    explicit operator bool() const noexcept { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE get() const noexcept { return m_handle; }
    HANDLE release() noexcept { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }

private:
    HANDLE m_handle;
};

// Whether an open handle is a regular file on a disk (not a device, pipe, console or folder);
// sets folder when it is a folder.
bool isRegularFile(HANDLE handle, bool &folder)
{
    folder = false;
    if (::GetFileType(handle) != FILE_TYPE_DISK)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        return false;
    folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return !folder;
}

// Moves size bytes at offset through a handle, in chunks one call takes (a DWORD of bytes each):
// step(from, chunk, at) moves chunk bytes from byte from of the buffer at the file position at,
// and returns how many it moved. Returns the bytes moved, fewer than size once a step moved none.
template <typename Step> std::size_t transferAt(std::size_t size, std::uint64_t offset, Step step)
{
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED at{};
        const std::uint64_t position = offset + done;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        const DWORD moved = step(done, chunk, at);
        if (moved == 0)
            break;
        done += moved;
    }
    return done;
}

// Writes size bytes at offset through handle; throws FileError naming path.
void writeAt(HANDLE handle, const fs::path &path, const unsigned char *bytes, std::size_t size, std::uint64_t offset)
{
    const std::size_t done = transferAt(size, offset, [&](std::size_t from, DWORD chunk, OVERLAPPED &at) {
        DWORD written = 0;
        if (!::WriteFile(handle, bytes + from, chunk, &written, &at))
            throwLastError(path, FileAction::Write);
        return written;
    });
    if (done < size)
        throw FileError(path, FileAction::Write, ENOSPC); // no progress: the device takes no more
}

// Reads up to size bytes at offset through handle; fewer only at the end of the file.
std::size_t readAt(HANDLE handle, const fs::path &path, unsigned char *out, std::size_t size, std::uint64_t offset)
{
    return transferAt(size, offset, [&](std::size_t from, DWORD chunk, OVERLAPPED &at) {
        DWORD got = 0;
        if (!::ReadFile(handle, out + from, chunk, &got, &at)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                return DWORD{0};
            throwLastError(path, FileAction::Read);
        }
        return got;
    });
}

} // namespace

FileDescriptor OpenRegularFile(const fs::path &path, int flags, FileAction action, mode_t)
{
    // A look before the open spares a device the open itself; the check after it decides, on the
    // handle that is kept, so a swap in between changes nothing.
    if (isDeviceName(path))
        throw FileError::notRegularFile(path, action);
    const DWORD attributes = ::GetFileAttributesW(systemName(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw FileError(path, action, EISDIR);

    DWORD access = GENERIC_READ;
    if ((flags & O_ACCMODE) == O_WRONLY)
        access = GENERIC_WRITE;
    else if ((flags & O_ACCMODE) == O_RDWR)
        access = GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    if ((flags & O_CREAT) && (flags & O_EXCL))
        disposition = CREATE_NEW;
    else if ((flags & O_CREAT) && (flags & O_TRUNC))
        disposition = CREATE_ALWAYS;
    else if (flags & O_CREAT)
        disposition = OPEN_ALWAYS;
    else if (flags & O_TRUNC)
        disposition = TRUNCATE_EXISTING;
    Handle file(::CreateFileW(
        systemName(path).c_str(), access, ShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        throwLastError(path, action);
    bool folder = false;
    if (!isRegularFile(file.get(), folder))
        refuseNonRegular(path, action, folder);
    // Binary always: the C runtime's text mode would turn bytes 0x0A into 0x0D 0x0A.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_BINARY | (flags & O_APPEND));
    if (fd < 0)
        throw FileError(path, action, EMFILE);
    file.release();
    return FileDescriptor(fd);
}

std::size_t ReadFromStart(const FileDescriptor &file, const fs::path &path, unsigned char *out, std::size_t size)
{
    return readAt(reinterpret_cast<HANDLE>(::_get_osfhandle(file.get())), path, out, size, 0);
}

fs::path WriteTarget(const fs::path &path)
{
    return detail::followLinks(path, [&path](const fs::path &at) -> std::optional<fs::path> {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(at, error);
        if (status.type() == fs::file_type::not_found)
            return std::nullopt; // a new file, or the missing end of a dangling link
        if (error)
            throw FileError(path, FileAction::OpenForWriting, error.value() == 0 ? EIO : ENOENT);
        if (status.type() != fs::file_type::symlink)
            return std::nullopt;
        fs::path next = fs::read_symlink(at, error);
        if (error)
            throw FileError(path, FileAction::OpenForWriting, EIO);
        return next;
    });
}

namespace {

using detail::isTemporaryName;
using detail::temporaryName;

// A writer holds its new file open without letting others delete it, from its creation until the
// rename, so a temporary file that can be deleted belongs to no living writer: a killed one left
// it. The first write of this process into a folder removes such leftovers, once per folder.
void removeLeftovers(const fs::path &folder)
{
    if (!detail::firstWriteInto(folder))
        return;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (isTemporaryName(entry->path().filename()) && entry->is_regular_file(error))
            (void)::DeleteFileW(systemName(entry->path()).c_str()); // refused while a writer holds it
    }
}

// The new file while it is written, under a temporary name beside the target; removed unless it
// takes the target's place.
class NewFile final {
public:
    NewFile(const fs::path &path, const fs::path &target) : m_path(path)
    {
        for (int attempt = 0; !m_file; ++attempt) {
            m_name = temporaryName(target);
            // DELETE access: the rename goes through this handle; no FILE_SHARE_DELETE: nobody
            // removes the file while this writer lives.
            m_file = std::make_unique<Handle>(
                ::CreateFileW(systemName(m_name).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!*m_file) {
                const DWORD error = ::GetLastError();
                m_file.reset();
                if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100)
                    throwError(path, FileAction::OpenForWriting, error, m_name);
            }
        }
    }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;
    ~NewFile()
    {
        if (m_name.empty())
            return;
        FILE_DISPOSITION_INFO remove{TRUE};
        if (!::SetFileInformationByHandle(m_file->get(), FileDispositionInfo, &remove, sizeof remove)) {
            m_file.reset();
            ::DeleteFileW(systemName(m_name).c_str());
        }
    }

    HANDLE handle() const noexcept { return m_file->get(); }

    // Copies the bytes of the file at source from offset on to the same offsets of the new file.
    void copyTail(const FileDescriptor &source, std::uint64_t offset)
    {
        const HANDLE from = reinterpret_cast<HANDLE>(::_get_osfhandle(source.get()));
        std::vector<unsigned char> buffer(65536);
        for (;;) {
            const std::size_t got = readAt(from, m_path, buffer.data(), buffer.size(), offset);
            if (got == 0)
                return;
            writeAt(handle(), m_path, buffer.data(), got, offset);
            offset += got;
        }
    }

    // Gives the new file the target's name: replacing it, or only where no file is (EEXIST).
    // The rename goes through the open handle, so no other process can take the file between
    // the last write and the rename.
    void putInPlace(const fs::path &target, bool replace)
    {
        const std::wstring name = ExtendedLengthPath(fs::absolute(target).native(), L"");
        std::vector<unsigned char> block(sizeof(FILE_RENAME_INFO) + (name.size() + 1) * sizeof(wchar_t));
        auto *rename = reinterpret_cast<FILE_RENAME_INFO *>(block.data());
        rename->RootDirectory = nullptr;
        rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
        std::memcpy(rename->FileName, name.c_str(), (name.size() + 1) * sizeof(wchar_t));

        // With POSIX semantics first (Windows 10 on NTFS): the old file goes even while a reader
        // (a viewer following it) has it open, as on POSIX. The flags word sits where the older
        // form keeps its ReplaceIfExists byte.
        // The names the headers give only for Windows 10 and later.
        constexpr auto RenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22); // FileRenameInfoEx
        constexpr DWORD ReplaceIfExistsFlag = 0x1;                                // FILE_RENAME_FLAG_REPLACE_IF_EXISTS
        constexpr DWORD PosixSemanticsFlag = 0x2;                                 // FILE_RENAME_FLAG_POSIX_SEMANTICS
        const DWORD flags = PosixSemanticsFlag | (replace ? ReplaceIfExistsFlag : 0);
        std::memcpy(block.data(), &flags, sizeof flags);
        if (::SetFileInformationByHandle(handle(), RenameInfoEx, rename, static_cast<DWORD>(block.size()))) {
            m_name.clear();
            m_file.reset();
            return;
        }
        // Else the older rename, which a target open elsewhere refuses; readers hold a file only
        // while they read it, so a refusal is tried again for about a second.
        const DWORD cleared = 0;
        std::memcpy(block.data(), &cleared, sizeof cleared);
        rename->ReplaceIfExists = replace ? TRUE : FALSE;
        DWORD error = 0;
        for (int attempt = 0;; ++attempt) {
            if (::SetFileInformationByHandle(handle(), FileRenameInfo, rename, static_cast<DWORD>(block.size()))) {
                m_name.clear();
                m_file.reset();
                return;
            }
            error = ::GetLastError();
            if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 100)
                break;
            ::Sleep(10);
        }
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            throw FileError(m_path, FileAction::OpenForWriting, EEXIST);
        if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED && error != ERROR_CALL_NOT_IMPLEMENTED)
            throw refusalOf(m_path, FileAction::Rename, error);
        // A file system without renames through a handle: by name, once the file is closed.
        m_file.reset();
        if (!::MoveFileExW(
                systemName(m_name).c_str(), systemName(target).c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
            const DWORD moveError = ::GetLastError();
            ::DeleteFileW(systemName(m_name).c_str());
            m_name.clear();
            if (!replace && (moveError == ERROR_FILE_EXISTS || moveError == ERROR_ALREADY_EXISTS))
                throw FileError(m_path, FileAction::OpenForWriting, EEXIST);
            throw refusalOf(m_path, FileAction::Rename, moveError);
        }
        m_name.clear();
    }

private:
    const fs::path &m_path; // as the caller named it, for messages
    std::unique_ptr<Handle> m_file;
    fs::path m_name;
};

} // namespace

void WriteFileWhole(const fs::path &path, std::span<const unsigned char> bytes, const WholeFileWrite &how)
{
    const fs::path target = WriteTarget(path);
    if (isDeviceName(target))
        throw FileError::notRegularFile(path, FileAction::OpenForWriting);

    // The old file, if any: its kind, and its tail when one is carried over.
    const DWORD attributes = ::GetFileAttributesW(systemName(target).c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw FileError(path, FileAction::OpenForWriting, EISDIR);
    if (exists && !how.replaceExisting)
        throw FileError(path, FileAction::OpenForWriting, EEXIST);
    // A file marked read-only is one its owner keeps from being written: Windows refuses to
    // replace it, and so does this writer on every file system (Wine's would let the rename by).
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        throw FileError(path, FileAction::OpenForWriting, EACCES);
    FileDescriptor old;
    std::uint64_t oldSize = 0;
    if (exists) {
        old = OpenRegularFile(target, O_RDONLY, FileAction::OpenForWriting); // refuses what is no regular file
        LARGE_INTEGER size{};
        if (::GetFileSizeEx(reinterpret_cast<HANDLE>(::_get_osfhandle(old.get())), &size))
            oldSize = static_cast<std::uint64_t>(size.QuadPart);
    }
    const bool carryTail = exists && how.keepTailFrom != static_cast<std::size_t>(-1) && oldSize > how.keepTailFrom;

    removeLeftovers(target.parent_path().empty() ? fs::path(".") : target.parent_path());
    NewFile file(path, target);
    writeAt(file.handle(), path, bytes.data(), bytes.size(), 0);
    if (carryTail)
        file.copyTail(old, how.keepTailFrom);
    old = FileDescriptor();
    if (how.sync && !::FlushFileBuffers(file.handle()))
        throwLastError(path, FileAction::Write);
    file.putInPlace(target, how.replaceExisting);
}

FileState StateOfOpenFile(const FileDescriptor &file, const fs::path &path)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.get()));
    LARGE_INTEGER size{};
    FILE_BASIC_INFO basic{};
    if (!::GetFileSizeEx(handle, &size) || !::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
        throw FileError(path, FileAction::Read, EIO);
    FileState state;
    state.size = static_cast<std::uint64_t>(size.QuadPart);
    state.modified = basic.LastWriteTime.QuadPart;
    state.changed = basic.ChangeTime.QuadPart;
    return state;
}

} // namespace core
