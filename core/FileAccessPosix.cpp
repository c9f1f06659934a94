// File access, the POSIX form: regular files only, whole-file writes through a rename.
#include "core/FileAccess.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Errors.h"
#include "core/TemporaryFiles.h"

namespace fs = std::filesystem;

namespace core {

namespace detail {

int closeDescriptor(int fd) noexcept
{
    return ::close(fd) == 0 ? 0 : errno;
}

} // namespace detail

namespace {

// Throws the error for something at path that exists but is no regular file.
[[noreturn]] void refuseNonRegular(const fs::path &path, FileAction action, mode_t mode)
{
    if (S_ISDIR(mode))
        throw FileError(path, action, EISDIR);
    throw FileError::notRegularFile(path, action);
}

// Throws the error of an open of path that failed with errnoValue. ENOENT is a missing file or a
// missing folder on its path: an open that would have created the file says the folder is
// missing, and otherwise whether the file's own folder exists tells the two apart.
[[noreturn]] void refuseOpen(const fs::path &path, FileAction action, int flags, int errnoValue)
{
    if (errnoValue != ENOENT)
        throw FileError(path, action, errnoValue);
    bool folderMissing = (flags & O_CREAT) != 0;
    if (!folderMissing && !path.parent_path().empty()) {
        struct stat folder {};
        folderMissing = ::stat(path.parent_path().c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode);
    }
    throw FileError(path, action, errnoValue, folderMissing ? ErrorNumber::PathNotFound : ErrorNumber::FileNotFound);
}

} // namespace

FileDescriptor OpenRegularFile(const fs::path &path, int flags, FileAction action, mode_t mode)
{
    // A look before the open spares a device the open itself (some act on being opened); the
    // fstat after it decides, on the descriptor that is kept, so a swap in between changes nothing.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        refuseNonRegular(path, action, info.st_mode);

    FileDescriptor file(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode));
    if (!file)
        refuseOpen(path, action, flags, errno);
    if (::fstat(file.get(), &info) != 0)
        throw FileError(path, action, errno);
    if (!S_ISREG(info.st_mode))
        refuseNonRegular(path, action, info.st_mode);
    const int status = ::fcntl(file.get(), F_GETFL);
    if (status < 0 || ::fcntl(file.get(), F_SETFL, status & ~O_NONBLOCK) != 0)
        throw FileError(path, action, errno);
    return file;
}

namespace {

// Reads up to size bytes of file from offset on into out, as many as there are before its end;
// returns how many. An interrupted read goes on; a failed one is FileError "read" naming path.
std::size_t readAt(int file, const fs::path &path, unsigned char *out, std::size_t size, off_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(file, out + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(path, FileAction::Read, errno);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

} // namespace

std::size_t ReadFromStart(const FileDescriptor &file, const fs::path &path, unsigned char *out, std::size_t size)
{
    return readAt(file.get(), path, out, size, 0);
}

fs::path WriteTarget(const fs::path &path)
{
    return detail::followLinks(path, [&path](const fs::path &at) -> std::optional<fs::path> {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return std::nullopt; // a new file, or the missing end of a dangling link
            throw FileError(path, FileAction::OpenForWriting, errno);
        }
        if (!S_ISLNK(info.st_mode))
            return std::nullopt;
        std::array<char, 4096> link{};
        const ssize_t length = ::readlink(at.c_str(), link.data(), link.size());
        if (length < 0)
            throw FileError(path, FileAction::OpenForWriting, errno);
        if (static_cast<std::size_t>(length) == link.size())
            throw FileError(path, FileAction::OpenForWriting, ENAMETOOLONG);
        return fs::path(std::string(link.data(), static_cast<std::size_t>(length)));
    });
}

namespace {

using detail::isTemporaryName;
using detail::temporaryName;

// A writer holds an exclusive flock on its new file from its creation until the rename, so a
// temporary file whose lock can be taken belongs to no living writer: a killed one left it. The
// first write of this process into a folder removes such leftovers (once per folder).
void removeLeftovers(const fs::path &folder)
{
    if (!detail::firstWriteInto(folder))
        return;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (!isTemporaryName(entry->path().filename()))
            continue;
        const FileDescriptor file(::open(entry->path().c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        struct stat leftover {};
        if (file && ::fstat(file.get(), &leftover) == 0 && S_ISREG(leftover.st_mode) &&
            ::flock(file.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(entry->path().c_str());
    }
}

// Whether anonymous temporary files can be linked into a folder by their descriptor.
bool procFdAvailable()
{
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

std::string procFdPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// The new file while it is written: anonymous (O_TMPFILE) where the file system has them, so a
// killed writer leaves nothing; otherwise a named temporary file. Either is made with mode 0666
// less the umask, as a plain new file would be. Removed unless kept.
class NewFile final {
public:
    NewFile(const fs::path &path, const fs::path &target) : m_path(path)
    {
        const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
#ifdef O_TMPFILE
        if (procFdAvailable()) {
            m_file = FileDescriptor(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
            if (m_file) {
                holdLock();
                return;
            }
            // Only a file system without anonymous files goes on to a named one.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                refuseOpen(path, FileAction::OpenForWriting, O_CREAT, errno);
        }
#endif
        for (int attempt = 0; !m_file; ++attempt) {
            m_name = temporaryName(target);
            m_file = FileDescriptor(::open(m_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (!m_file && (errno != EEXIST || attempt == 100))
                refuseOpen(path, FileAction::OpenForWriting, O_CREAT, errno);
        }
        holdLock();
    }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;
    ~NewFile()
    {
        if (!m_name.empty())
            ::unlink(m_name.c_str());
    }

    int fd() const noexcept
    {
        return m_file.get();
    }

    void writeAt(const unsigned char *bytes, std::size_t size, off_t offset)
    {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t written = ::pwrite(fd(), bytes + done, size - done, offset + static_cast<off_t>(done));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                throw FileError(m_path, FileAction::Write, errno);
            }
            if (written == 0)
                throw FileError(m_path, FileAction::Write, ENOSPC); // no progress: the device takes no more
            done += static_cast<std::size_t>(written);
        }
    }

    // Copies the bytes of source from offset on to the same offsets of the new file.
    void copyTail(const FileDescriptor &source, off_t offset)
    {
        std::array<unsigned char, 65536> buffer;
        for (;;) {
            const std::size_t got = readAt(source.get(), m_path, buffer.data(), buffer.size(), offset);
            if (got == 0)
                return;
            writeAt(buffer.data(), got, offset);
            offset += static_cast<off_t>(got);
        }
    }

    // Gives the new file the target's name: replacing it, or only where no file is (EEXIST).
    // targetExisted says whether the target was there when the write began.
    void putInPlace(const fs::path &target, bool replace, bool targetExisted)
    {
        if (m_name.empty()) {
            // Where no file is, the anonymous file takes the target's name at once; nothing can
            // be left behind then. Otherwise it needs a temporary name first.
            const std::string self = procFdPath(fd());
            if (!(replace && targetExisted)) {
                if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                    closeOrThrow(target);
                    return;
                }
                if (errno != EEXIST || !replace)
                    throw FileError(m_path, FileAction::OpenForWriting, errno);
            }
            for (int attempt = 0;; ++attempt) {
                m_name = temporaryName(target);
                if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, m_name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                    break;
                const int error = errno;
                m_name.clear();
                if (error != EEXIST || attempt == 100)
                    throw FileError(m_path, FileAction::Write, error);
            }
        }
        closeOrThrow({});
        if (replace) {
            // Swapping the two names replaces the target as atomically as a rename over it, and
            // spares the flush that ext4 (auto_da_alloc) starts on a rename over an existing
            // file: about a millisecond per output, most of a batch's time. The old file then
            // has the temporary name, and goes with it.
            if (::renameat2(AT_FDCWD, m_name.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
                ::unlink(m_name.c_str());
            } else if (::rename(m_name.c_str(), target.c_str()) != 0) {
                throw FileError(m_path, FileAction::Rename, errno);
            }
        } else if (::renameat2(AT_FDCWD, m_name.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
            // Without that rename, a hard link refuses an existing target as atomically.
            if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
                throw FileError(m_path, FileAction::OpenForWriting, errno);
            if (::link(m_name.c_str(), target.c_str()) != 0)
                throw FileError(m_path, FileAction::OpenForWriting, errno);
            ::unlink(m_name.c_str());
        }
        m_name.clear();
    }

private:
    // Takes the flock that tells removeLeftovers() a living writer owns the file, on a second
    // descriptor of the same open file, so that it lasts past the close that checks for late
    // write errors until the rename is done (or this object ends).
    void holdLock()
    {
        m_lock = FileDescriptor(::fcntl(m_file.get(), F_DUPFD_CLOEXEC, 0));
        if (m_lock)
            (void)::flock(m_lock.get(), LOCK_EX); // a new file: nobody else can hold it
    }

    // Closes the new file; a failed close (a late write error) removes what was linked in.
    void closeOrThrow(const fs::path &linked)
    {
        if (const int error = m_file.close(); error != 0) {
            if (!linked.empty())
                ::unlink(linked.c_str());
            throw FileError(m_path, FileAction::Close, error);
        }
    }

    const fs::path &m_path; // as the caller named it, for messages
    FileDescriptor m_file;
    FileDescriptor m_lock; // the same open file, holding the flock until the rename is done
    fs::path m_name;       // empty while the file is anonymous
};

} // namespace

void WriteFileWhole(const fs::path &path, std::span<const unsigned char> bytes, const WholeFileWrite &how)
{
    const fs::path target = WriteTarget(path);

    // The old file, if any: its kind, mode and owner, and its tail when one is carried over.
    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        refuseNonRegular(path, FileAction::OpenForWriting, old.st_mode);
    if (exists && !how.replaceExisting)
        throw FileError(path, FileAction::OpenForWriting, EEXIST);
    FileDescriptor tailSource;
    const bool carryTail = exists && how.keepTailFrom != static_cast<std::size_t>(-1) &&
        old.st_size > static_cast<off_t>(how.keepTailFrom);
    if (carryTail)
        tailSource = OpenRegularFile(target, O_RDONLY, FileAction::Read);

    removeLeftovers(target.parent_path().empty() ? fs::path(".") : target.parent_path());
    NewFile file(path, target);
    if (exists) {
        // The owner first: a change of owner clears set-user-ID bits that the mode then restores.
        // Only root may give a file away: a refusal leaves the new file the writer's, as it may.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(file.fd(), old.st_uid, old.st_gid) != 0)
            errno = 0;
        ::fchmod(file.fd(), old.st_mode & 07777);
    }
    file.writeAt(bytes.data(), bytes.size(), 0);
    if (carryTail)
        file.copyTail(tailSource, static_cast<off_t>(how.keepTailFrom));
    if (how.sync && ::fsync(file.fd()) != 0)
        throw FileError(path, FileAction::Write, errno);
    file.putInPlace(target, how.replaceExisting, exists);
}

FileState StateOfOpenFile(const FileDescriptor &file, const fs::path &path)
{
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        throw FileError(path, FileAction::Read, errno);
    constexpr std::int64_t Nano = 1000000000;
    FileState state;
    state.size = static_cast<std::uint64_t>(status.st_size);
    state.modified = std::int64_t{status.st_mtim.tv_sec} * Nano + status.st_mtim.tv_nsec;
    state.changed = std::int64_t{status.st_ctim.tv_sec} * Nano + status.st_ctim.tv_nsec;
    return state;
}

} // namespace core
