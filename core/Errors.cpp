// Error numbers, their descriptions, and the file error that derives its number from errno.
#include "core/Errors.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace core {

const char *ErrorDescription(ErrorNumber number) noexcept
{
    switch (number) {
    case ErrorNumber::Overflow:
        return "Overflow";
    case ErrorNumber::OutOfMemory:
        return "Out of memory";
    case ErrorNumber::SubscriptOutOfRange:
        return "Subscript out of range";
    case ErrorNumber::Internal:
        return "Internal error";
    case ErrorNumber::Conversion:
        return "Type mismatch";
    case ErrorNumber::FileNotFound:
        return "File not found";
    case ErrorNumber::DiskFull:
        return "Disk full";
    case ErrorNumber::PermissionDenied:
        return "Permission denied";
    case ErrorNumber::FileAccess:
        return "Path/File access error";
    case ErrorNumber::PathNotFound:
        return "Path not found";
    case ErrorNumber::InvalidFormat:
        return "Invalid file format";
    }
    return "Unknown error";
}

Error::Error(ErrorNumber number, const std::string &reason) : std::runtime_error(reason), m_number(number) {}

namespace {

// A missing file is "file not found" only when the folder that should hold it exists.
bool parentFolderExists(const std::filesystem::path &path)
{
    std::filesystem::path parent = path.parent_path();
    if (parent.empty())
        return true; // a bare name lives in the current folder
    std::error_code ignored;
    return std::filesystem::is_directory(parent, ignored);
}

ErrorNumber numberFromErrno(const std::filesystem::path &path, int errnoValue)
{
    switch (errnoValue) {
    case ENOENT:
        return parentFolderExists(path) ? ErrorNumber::FileNotFound : ErrorNumber::PathNotFound;
    case ENOTDIR:
        return ErrorNumber::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrorNumber::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
        return ErrorNumber::DiskFull;
    default:
        return ErrorNumber::FileAccess;
    }
}

// "open for writing" reads "Cannot open <path> for writing": the verb goes before the path and
// the rest of the action after it.
std::string fileMessage(const std::filesystem::path &path, const std::string &action, const std::string &reason)
{
    const auto blank = action.find(' ');
    std::string message = "Cannot " + action.substr(0, blank) + " " + path.string();
    if (blank != std::string::npos)
        message += action.substr(blank);
    return message + ": " + reason;
}

} // namespace

FileError::FileError(const std::filesystem::path &path, const std::string &action, int errnoValue)
    : FileError(path, action, errnoValue, numberFromErrno(path, errnoValue), std::strerror(errnoValue))
{
}

FileError::FileError(const std::filesystem::path &path, const std::string &action, int errnoValue, ErrorNumber number,
    const std::string &reason)
    : Error(number, fileMessage(path, action, reason)), m_path(path), m_errno(errnoValue), m_reason(reason)
{
}

FileError FileError::notRegularFile(const std::filesystem::path &path, const std::string &action)
{
    return FileError(path, action, 0, ErrorNumber::FileAccess, "not a regular file");
}

} // namespace core
