// The one family of failures every program raises, each carrying a fixed error number, and the
// one wording of a failure for a person.
#pragma once

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace core {

// The fixed table of error numbers that the program reports to its users.
enum class ErrorNumber : int {
    InvalidArgument = 5,     // a value given to a command (an option, texts for a matrix) it cannot take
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

// Returns the number of a failure the system gave as errnoValue, from errnoValue alone: ENOENT
// is FileNotFound (a site that knows a folder is missing passes PathNotFound itself), ENOTDIR
// PathNotFound, EACCES/EPERM/EROFS PermissionDenied, ENOSPC/EDQUOT DiskFull, anything else
// FileAccess.
ErrorNumber ErrorNumberOfErrno(int errnoValue) noexcept;

// What a failure carries besides its number.
struct ErrorFields {
    std::filesystem::path path; // the file it concerns, as it was named; empty when none
    int errnoValue = 0;         // the system's error number, 0 when the reason is not the system's
    std::string reason;         // why, in plain words, without the path: "No such file or directory"
    std::string message;        // what(): the whole sentence naming the file; empty: the reason
    std::string afterName;      // how it reads after its file's name; empty: what(), first letter lowered
};

// Base of every failure the programs raise. Besides its number it carries the file it concerns,
// the system's errno and the plain reason; what() is the whole sentence, as a log or a message
// box shows it ("Cannot open /x/y.mtx for writing: No such file or directory"). DescribeError
// words it for a person.
class Error : public std::runtime_error {
public:
    // A failure of no file and no system reason: what() and reason() are both reason.
    Error(ErrorNumber number, const std::string &reason);
    Error(ErrorNumber number, ErrorFields fields);

    ErrorNumber number() const noexcept { return m_number; }
    // The file, or empty when the failure concerns no named file.
    const std::filesystem::path &path() const noexcept { return m_fields.path; }
    // The system's errno, or 0 when the reason is not the system's.
    int errnoValue() const noexcept { return m_fields.errnoValue; }
    // The reason alone, without the action and the path: "No such file or directory".
    const std::string &reason() const noexcept { return m_fields.reason; }
    // The words that follow the file's name in a message that names it already ("map.bmp: <these>"):
    // "cannot read the picture: file not found".
    const std::string &afterName() const noexcept { return m_fields.afterName; }

private:
    ErrorNumber m_number;
    ErrorFields m_fields;
};

// How DescribeError words a failure.
enum class Wording {
    Whole,     // the whole sentence, naming the file: what() ("Cannot load m.bmp: File not found")
    AfterName, // to follow the file's name, first letter lower: "cannot read the picture: file not found"
};

// Words any failure for a person: a core::Error as its fields say, std::bad_alloc as "out of
// memory" after a name (its what() otherwise), anything else by its what(). The one place the
// converter, the window's error report and the viewer take their words from.
std::string DescribeError(const std::exception &error, Wording wording = Wording::Whole);

// Returns the number a failure is reported with: a core::Error's own, OutOfMemory for
// std::bad_alloc, SubscriptOutOfRange for std::out_of_range, Internal for anything else.
ErrorNumber ErrorNumberOf(const std::exception &error) noexcept;

// Returns text with its first letter lowered so it reads on after "file: " ("File not found"
// becomes "file not found"); an abbreviation ("PNG ...") keeps its case.
std::string LowerFirst(std::string text);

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

// A file that cannot be opened, read, written or closed. what() reads "Cannot <action> <path>:
// <system reason>". The first word of a longer action goes before the path, the rest after it:
// "open for writing" gives "Cannot open /x/y.mtx for writing: No such file or directory". The
// number is decided by the thrower, where the failure is seen; no file is looked at here.
class FileError final : public Error {
public:
    // The number follows from errnoValue alone (ErrorNumberOfErrno).
    FileError(const std::filesystem::path &path, const std::string &action, int errnoValue);
    // The number as the thrower decided it (PathNotFound for an ENOENT whose folder is missing).
    FileError(const std::filesystem::path &path, const std::string &action, int errnoValue, ErrorNumber number);
    // A path that names something other than a regular file (a pipe, a device, a socket) where
    // only a regular file will do: reason "not a regular file", number FileAccess, errno 0.
    static FileError notRegularFile(const std::filesystem::path &path, const std::string &action);

private:
    FileError(const std::filesystem::path &path, const std::string &action, int errnoValue, ErrorNumber number,
        const std::string &reason);
};

// Bytes that do not hold what their format demands (e.g. a short matrix). Of a named file,
// what() reads "<path> <reason>": "x.mtx holds 3 bytes, fewer than the 20180 of a matrix file".
class FormatError final : public Error {
public:
    // Bytes of no named file: what() is the reason.
    explicit FormatError(const std::string &reason) : Error(ErrorNumber::InvalidFormat, reason) {}
    FormatError(const std::filesystem::path &path, const std::string &reason);
};

} // namespace core
