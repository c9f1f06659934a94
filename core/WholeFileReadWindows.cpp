// Reading a file whole as one consistent content, in its Windows form: the size and the write
// and change times of the open handle, before and after the read, frame the bytes.
#include <windows.h>

#include <cerrno>
#include <io.h>

#include "core/FileAccess.h"

namespace fs = std::filesystem;

namespace core {

namespace {

// What changes when a file is written: its size, its last write time and its change time.
struct FileState {
    LARGE_INTEGER size{};
    LARGE_INTEGER written{};
    LARGE_INTEGER changed{};
    bool operator==(const FileState &other) const
    {
        return size.QuadPart == other.size.QuadPart && written.QuadPart == other.written.QuadPart &&
            changed.QuadPart == other.changed.QuadPart;
    }
};

FileState stateOf(const FileDescriptor &file, const fs::path &path)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.get()));
    FILE_BASIC_INFO basic{};
    FileState state;
    if (!::GetFileSizeEx(handle, &state.size) ||
        !::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
        throw FileError(path, "read", EIO);
    state.written = basic.LastWriteTime;
    state.changed = basic.ChangeTime;
    return state;
}

} // namespace

std::vector<unsigned char> readFileWhole(const fs::path &path, std::size_t maxBytes)
{
    const FileDescriptor file = OpenRegularFileForReading(path);
    const FileState before = stateOf(file, path);
    if (before.size.QuadPart < 0 || static_cast<unsigned long long>(before.size.QuadPart) > maxBytes)
        throw FileError(path, "read", EFBIG);
    const auto size = static_cast<std::size_t>(before.size.QuadPart);
    // One byte more than the file claims: a file that grew meanwhile fills it.
    std::vector<unsigned char> bytes(size + 1);
    const std::size_t got = ReadFromStart(file, path, bytes.data(), bytes.size());
    if (got != size || !(stateOf(file, path) == before))
        throw FileChangedError(path);
    bytes.pop_back();
    return bytes;
}

} // namespace core
