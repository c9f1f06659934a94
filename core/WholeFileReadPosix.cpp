// Reading a file whole as one consistent content, in its POSIX form: fstat on the open descriptor
// before and after the read frames the bytes.
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "core/FileAccess.h"

namespace fs = std::filesystem;

namespace core {

namespace {

// What changes when a file is written: its size, modification time and change time (a truncate,
// a write or an in-place rewrite each move at least one of them).
bool sameState(const struct stat &a, const struct stat &b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
        a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

} // namespace

std::vector<unsigned char> readFileWhole(const fs::path &path, std::size_t maxBytes)
{
    const FileDescriptor file = OpenRegularFileForReading(path);
    struct stat before {};
    if (::fstat(file.get(), &before) != 0)
        throw FileError(path, "read", errno);
    if (before.st_size < 0 || static_cast<unsigned long long>(before.st_size) > maxBytes)
        throw FileError(path, "read", EFBIG);
    const auto size = static_cast<std::size_t>(before.st_size);
    // One byte more than the file claims: a file that grew meanwhile fills it.
    std::vector<unsigned char> bytes(size + 1);
    const std::size_t got = ReadFromStart(file, path, bytes.data(), bytes.size());
    struct stat after {};
    if (::fstat(file.get(), &after) != 0)
        throw FileError(path, "read", errno);
    if (got != size || !sameState(before, after))
        throw FileChangedError(path);
    bytes.pop_back();
    return bytes;
}

} // namespace core
