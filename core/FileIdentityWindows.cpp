// The Windows form of a file's identity: its volume serial number and file index.
#include "core/FileIdentity.h"

#include <windows.h>

#include "core/LongPaths.h"

namespace core::detail {

std::optional<FileIdentity> existingIdentity(const std::filesystem::path &path)
{
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder too; no access is asked for, only its identity.
    std::error_code error;
    const std::filesystem::path current =
        path.is_absolute() ? std::filesystem::path() : std::filesystem::current_path(error);
    const std::wstring name = ExtendedLengthPath(path.native(), current.native()); // core/LongPaths
    const HANDLE file = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    if (!known)
        return std::nullopt;
    FileIdentity identity;
    identity.exists = true;
    identity.device = info.dwVolumeSerialNumber;
    identity.inode = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return identity;
}

bool isSymbolicLink(const std::filesystem::path &path)
{
    std::error_code error;
    return std::filesystem::is_symlink(path, error);
}

} // namespace core::detail
