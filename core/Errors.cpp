// Error numbers, their descriptions, the error family's fields and the one wording of a failure.
#include "core/Errors.h"
#include "core/FileNames.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

namespace core {

// Turns failures into numbers and words for the user. The constructors settle the texts when an
// error is made: a file error composes its sentence from action, path and reason, and completed
// fills in whatever was left empty. DescribeError and ErrorNumberOf later look at the dynamic type
// of an exception, so standard library failures pass through them as well as the program's own.
const char *ErrorDescription(ErrorNumber number) noexcept
{
    switch (number) {
    case ErrorNumber::InvalidArgument:
        return "Invalid procedure call or argument";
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
    // Reached only by a value outside the enumeration, for example one cast from an int. With no
    // default above, compilers can warn about an enumerator that lacks a case.
    return "Unknown error";
}

ErrorNumber ErrorNumberOfErrno(int errnoValue) noexcept
{
    switch (errnoValue) {
    case ENOENT:
        return ErrorNumber::FileNotFound;
    case ENOTDIR:
        return ErrorNumber::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrorNumber::PermissionDenied;
    case ENOSPC:
#ifdef EDQUOT // a quota is a POSIX notion; Windows reports a full quota as ENOSPC
    case EDQUOT:
#endif
        return ErrorNumber::DiskFull;
    // Takes in 0 as well, so a failure without a system reason also counts as FileAccess.
    default:
        return ErrorNumber::FileAccess;
    }
}

std::string LowerFirst(std::string text)
{
    // A capital followed by another capital is taken for an abbreviation: "PNG data" stays, while
    // "File" and "A file" are lowered. The casts are needed because isupper and tolower are
    // undefined for negative char values.
    if (!text.empty() && std::isupper(static_cast<unsigned char>(text[0])) &&
        !(text.size() > 1 && std::isupper(static_cast<unsigned char>(text[1]))))
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

namespace {

// The fields as Error keeps them: the message defaults to the reason, the words after a name to
// the message with its first letter lowered.
ErrorFields completed(ErrorFields fields)
{
    // The message must be settled first, since the words after a name are derived from it.
    if (fields.message.empty())
        fields.message = fields.reason;
    if (fields.afterName.empty())
        fields.afterName = LowerFirst(fields.message);
    return fields;
}

// "open for writing" reads "Cannot open <path> for writing": the verb goes before the path and
// the rest of the action after it.
std::string fileMessage(const std::filesystem::path &path, const std::string &action, const std::string &reason)
{
    // For "open for writing" the blank is at 4, giving "open" and " for writing", which keeps its
    // own blank. For "read" there is none, and the first substr takes the whole word.
    const auto blank = action.find(' ');
    std::string message = "Cannot " + action.substr(0, blank) + " " + PathText(path);
    // Without this test, substr(npos) would throw std::out_of_range for an action of one word.
    if (blank != std::string::npos)
        message += action.substr(blank);
    return message + ": " + reason;
}

} // namespace

Error::Error(ErrorNumber number, const std::string &reason) : Error(number, ErrorFields{{}, 0, reason, {}, {}}) {}

// The base class is built before the members, so it reads the message before fields is moved from.
// It falls back to the reason by the same rule as completed, which keeps what() and the stored
// message alike.
Error::Error(ErrorNumber number, ErrorFields fields)
    : std::runtime_error(fields.message.empty() ? fields.reason : fields.message),
      m_number(number),
      m_fields(completed(std::move(fields)))
{
}

std::string DescribeError(const std::exception &error, Wording wording)
{
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return wording == Wording::AfterName ? own->afterName() : std::string(own->what());
    // In a whole sentence even std::bad_alloc keeps its library text, so this test stands before
    // the one for memory.
    if (wording == Wording::Whole)
        return error.what();
    if (dynamic_cast<const std::bad_alloc *>(&error) != nullptr)
        return "out of memory";
    return LowerFirst(error.what());
}

// The casts are made on pointers, so a mismatch gives null instead of throwing, as noexcept
// requires.
ErrorNumber ErrorNumberOf(const std::exception &error) noexcept
{
    // Failures of the standard library itself are the only ones that are no core::Error.
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return own->number();
    if (dynamic_cast<const std::bad_alloc *>(&error) != nullptr)
        return ErrorNumber::OutOfMemory;
    if (dynamic_cast<const std::out_of_range *>(&error) != nullptr)
        return ErrorNumber::SubscriptOutOfRange;
    return ErrorNumber::Internal;
}

FileError::FileError(const std::filesystem::path &path, const std::string &action, int errnoValue)
    : FileError(path, action, errnoValue, ErrorNumberOfErrno(errnoValue), std::strerror(errnoValue))
{
}

FileError::FileError(const std::filesystem::path &path, const std::string &action, int errnoValue, ErrorNumber number)
    : FileError(path, action, errnoValue, number, std::strerror(errnoValue))
{
}

// The other constructors end here. Reason is a std::string, so the text from strerror has been
// copied before the message is put together.
FileError::FileError(const std::filesystem::path &path, const std::string &action, int errnoValue, ErrorNumber number,
    const std::string &reason)
    : Error(number, ErrorFields{path, errnoValue, reason, fileMessage(path, action, reason), {}})
{
}

FileError FileError::notRegularFile(const std::filesystem::path &path, const std::string &action)
{
    // Gives its own reason because the text strerror has for 0 would not describe a failure.
    return FileError(path, action, 0, ErrorNumber::FileAccess, "not a regular file");
}

// Sets the words after the name itself, as the message starts with the path. For x.mtx and "holds
// 3 bytes", the message is "x.mtx holds 3 bytes" and the words after the name are "holds 3 bytes".
FormatError::FormatError(const std::filesystem::path &path, const std::string &reason)
    : Error(ErrorNumber::InvalidFormat, ErrorFields{path, 0, reason, PathText(path) + " " + reason, LowerFirst(reason)})
{
}

} // namespace core
