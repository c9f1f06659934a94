// Failure kinds raised by the height-matrix core, each carrying a fixed error number.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace core {

// The fixed table of error numbers that the program reports to its users.
enum class ErrorNumber : int {
    Overflow = 6,            // a number too large for its destination
    OutOfMemory = 7,         // memory ran out
    SubscriptOutOfRange = 9, // an index outside its table (a check that should never fire)
    Conversion = 13,         // a text that is no number
    Internal = 51,           // any other unexpected failure
    FileNotFound = 53,       // a file to read does not exist
    DiskFull = 61,           // the file system has no room left
    PermissionDenied = 70,   // access to the file is refused
    FileAccess = 75,         // any other failure to open, read, write or close a file
    PathNotFound = 76,       // a folder on the path does not exist
    InvalidFormat = 321,     // a file that is too short or otherwise not of its format
};

// Returns the short description shown beside an error number, e.g. "Type mismatch" for 13.
const char *ErrorDescription(ErrorNumber number) noexcept;

// Base of every failure the core raises; what() is a plain-words reason.
class Error : public std::runtime_error {
public:
    Error(ErrorNumber number, const std::string &reason);
    ErrorNumber number() const noexcept { return m_number; }

private:
    ErrorNumber m_number;
};

// A text that cannot be read as a number.
class ConversionError final : public Error {
public:
    explicit ConversionError(const std::string &reason) : Error(ErrorNumber::Conversion, reason) {}
};

// A number outside the range of its destination.
class OverflowError final : public Error {
public:
    explicit OverflowError(const std::string &reason) : Error(ErrorNumber::Overflow, reason) {}
};

// A file that cannot be opened, read, written or closed. The number follows from the
// system's errno; what() reads "Cannot <action> <path>: <system reason>". The first word of a
// longer action goes before the path, the rest after it: "open for writing" gives
// "Cannot open /x/y.mtx for writing: No such file or directory".
class FileError final : public Error {
public:
    FileError(const std::filesystem::path &path, const std::string &action, int errnoValue);
    // A path that names something other than a regular file (a pipe, a device, a socket) where
    // only a regular file will do: reason "not a regular file", number FileAccess, errno 0.
    static FileError notRegularFile(const std::filesystem::path &path, const std::string &action);

    const std::filesystem::path &path() const noexcept { return m_path; }
    // The system's errno, or 0 when the reason is not the system's.
    int errnoValue() const noexcept { return m_errno; }
    // The reason alone, without the action and the path: "No such file or directory".
    const std::string &reason() const noexcept { return m_reason; }

private:
    FileError(const std::filesystem::path &path, const std::string &action, int errnoValue, ErrorNumber number,
        const std::string &reason);

    std::filesystem::path m_path;
    int m_errno;
    std::string m_reason;
};

// Bytes that do not hold what their format demands (e.g. a short matrix). Of a named file,
// what() reads "<path> <reason>": "x.mtx holds 3 bytes, fewer than the 20180 of a matrix file".
class FormatError final : public Error {
public:
    // Bytes of no named file: what() is the reason.
    explicit FormatError(const std::string &reason) : Error(ErrorNumber::InvalidFormat, reason), m_reason(reason) {}
    FormatError(const std::filesystem::path &path, const std::string &reason)
        : Error(ErrorNumber::InvalidFormat, path.string() + " " + reason), m_path(path), m_reason(reason)
    {
    }

    // The file, or empty when the bytes came from no named file.
    const std::filesystem::path &path() const noexcept { return m_path; }
    // The reason alone, without the path: "holds 3 bytes, fewer than the 20180 of a matrix file".
    const std::string &reason() const noexcept { return m_reason; }

private:
    std::filesystem::path m_path;
    std::string m_reason;
};

} // namespace core
