// An owned POSIX file descriptor and positioned reads, for the core's two file formats.
#include "core/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

#include "core/Errors.h"

namespace core::detail {

int closeDescriptor(int fd) noexcept
{
    return ::close(fd) == 0 ? 0 : errno;
}

// Reads up to size bytes from offset 0 on; fewer only at the end of the file.
std::size_t readAtMost(const FileDescriptor &file, const std::filesystem::path &path, unsigned char *out,
                       std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(file.get(), out + done, size - done, static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(path, "read", errno);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

} // namespace core::detail
