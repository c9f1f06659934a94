// The POSIX form of a file's identity: its device and inode numbers.
#include "core/FileIdentity.h"

#include <sys/stat.h>

namespace core::detail {

std::optional<FileIdentity> existingIdentity(const std::filesystem::path &path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    FileIdentity identity;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    return identity;
}

bool isSymbolicLink(const std::filesystem::path &path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace core::detail
