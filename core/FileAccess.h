// File access for every reader and writer of the program: an owned descriptor, opening regular
// files only (never waiting on a pipe or a device), and writing a file whole through a rename.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "core/Errors.h"

namespace core {

namespace detail {
// Closes fd; returns 0 or the errno of a failed close.
int closeDescriptor(int fd) noexcept;
} // namespace detail

// Owns one open file descriptor; close() reports the error that the destructor would swallow.
class FileDescriptor final {
public:
    explicit FileDescriptor(int fd = -1) noexcept : m_fd(fd) {}
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    ~FileDescriptor() { reset(); }

    explicit operator bool() const noexcept { return m_fd >= 0; }
    int get() const noexcept { return m_fd; }
    // Closes the descriptor; returns 0 or the errno of a failed close.
    int close() noexcept { return detail::closeDescriptor(std::exchange(m_fd, -1)); }

private:
    void reset() noexcept
    {
        if (m_fd >= 0)
            detail::closeDescriptor(std::exchange(m_fd, -1));
    }
    int m_fd;
};

// Opens path with the given open(2) flags (O_RDONLY, O_RDWR, O_CREAT...) only when it is a
// regular file. A pipe, device or socket is refused before anything could wait on it: it is
// opened non-blocking, checked with fstat on the very descriptor that is returned, and only a
// regular file gets its blocking mode back. Returns the descriptor (close-on-exec).
// Throws FileError naming path and action: the system's reason when the open fails
// ("No such file or directory", "Too many levels of symbolic links", "File name too long"),
// "Is a directory" for a folder, "not a regular file" for anything else that is not a file.
FileDescriptor OpenRegularFile(const std::filesystem::path &path, int flags, FileAction action, mode_t mode = 0666);

// OpenRegularFile for reading only: the one way this program opens a file it reads (a matrix,
// the gradient, a picture, the viewer's followed file). Throws FileError as OpenRegularFile.
FileDescriptor OpenRegularFileForReading(const std::filesystem::path &path);

// Reads the first size bytes of file (opened from path, which errors name) into out, from offset 0
// whatever was read before; returns fewer only when the file ends sooner. Throws FileError.
std::size_t ReadFromStart(
    const FileDescriptor &file, const std::filesystem::path &path, unsigned char *out, std::size_t size);

// A file whose content moved while it was read whole: its size or its modification or change
// time differed between the start and the end of the read, or it held more or fewer bytes than
// it claimed, as when a program saves it in place at that moment. what() reads
// "<path> changed while it was read".
class FileChangedError final : public Error {
public:
    explicit FileChangedError(const std::filesystem::path &path);
};

// What the system tells of a file's content without reading it: its size, modification time
// and change time, in the system's own units. A truncate, a write, a rewrite in place and a
// rename over the file each move at least one of them.
struct FileState {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;
    bool operator==(const FileState &) const = default;
};

// Returns the state of the open file (opened from path, which errors name). Throws FileError.
FileState StateOfOpenFile(const FileDescriptor &file, const std::filesystem::path &path);

// Returns the state of the regular file at path, opened as OpenRegularFileForReading does and
// not read. Throws FileError as OpenRegularFile.
FileState FileStateOf(const std::filesystem::path &path);

// A file's content as one read took it whole, and the state that framed the read.
struct WholeFile {
    std::vector<unsigned char> bytes;
    FileState state;
};

// Reads the whole regular file at path (opened as OpenRegularFileForReading does) into memory,
// as one consistent content: the file's state is taken on the open descriptor before and after
// the read, which must match and must frame exactly the bytes read. A file longer than maxBytes
// is refused before anything is read. Throws FileError (reason "File too large", EFBIG, for a
// file over maxBytes; the system's reason when the open or a read fails) or FileChangedError;
// std::bad_alloc when the bytes do not fit in memory.
WholeFile ReadFileWhole(const std::filesystem::path &path, std::size_t maxBytes);

// Returns the file a write to path lands in: path with every symbolic link of its last part
// followed, so a link stays a link and its target is written; a new file, or the missing end of
// a dangling link, as named. Throws FileError naming path ("open for writing") when a link cannot
// be read, or more than 40 follow one another (a loop).
std::filesystem::path WriteTarget(const std::filesystem::path &path);

// How WriteFileWhole treats the file it writes.
struct WholeFileWrite {
    // Whether an existing file is replaced (false: it is refused with EEXIST, atomically).
    bool replaceExisting = true;
    // Bytes of an existing longer file from this offset on are carried into the new file, so
    // a format whose readers take only its first bytes keeps what follows them; npos: none.
    std::size_t keepTailFrom = static_cast<std::size_t>(-1);
    // Whether the new file is flushed to the disk (fsync) before it takes the old one's place.
    bool sync = false;
};

// Writes bytes as the whole content of the file at path (then the carried tail, see above)
// into a new file in the target's folder that is renamed into place: a reader, or a process
// killed at any moment, sees the old file or the complete new one, never a mix, never an empty
// or zero-filled stand-in. A symbolic link is followed to its final target, which is written
// (the link stays a link); an existing target keeps its permission bits (and owner, where the
// system allows). A target that is a folder, pipe or device is refused and left alone.
// A process killed between linking and renaming the new file (or, on systems without anonymous
// temporary files, during the whole write) can leave it beside the target as
// ".<name>.hwnew~XXXXXX"; the first write of a later process into that folder removes every such
// file that no living writer holds (each holds an flock on its own until the rename). Throws FileError naming path:
// "open for writing" when the new file cannot be made, "write"/"close" when its bytes cannot be stored (ENOSPC, EFBIG),
// "rename" when it cannot take the target's place; nothing of the new file is then left behind.
void WriteFileWhole(
    const std::filesystem::path &path, std::span<const unsigned char> bytes, const WholeFileWrite &how = {});

} // namespace core
