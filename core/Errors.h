// The one family of failures every program raises, each carrying a fixed error number and its
// reason as data, and the one English wording of a failure (the converter's, which scripts parse).
// The desktop programs word the same data in their own language (platform/ErrorWording).
#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Marks an English text of the core that the desktop programs translate: lupdate reads it as
// QT_TRANSLATE_NOOP (its context the first argument), the core uses it as it stands.
#define HW_TRANSLATABLE(context, text) text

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

// Why a failure happened. Each reason has one English text with its values as %1, %2, ...
// (ReasonEnglish); the desktop programs translate the texts marked HW_TRANSLATABLE (those of the
// converter's command line are English only). Values are numbers as written, the texts a user
// gave, a folder, a text of the program's own that is translated too (a box's name, what an input
// is) or a reason within the reason, as ReasonValueKinds says.
enum class Reason {
    Detail,           // %1 as it stands: words not the program's own (a library's, the system's, a child's)
    System,           // the system's reason for errnoValue (strerror)
    InUse,            // another program holds the file (a sharing or lock violation)
    NotRegularFile,   // a pipe, device or folder where a regular file must be
    ChangedWhileRead, // the file's content moved while it was read whole
    OutputIsInput,    // %1: what the output is ("the map opened"), translated
    // Writing an export (platform/ExportFiles).
    FileExists,       // the target exists and was to be kept
    TargetNotRegular, // the target is a folder, pipe or device
    FolderMissing,    // %1: the folder that should hold the target
    // The matrix file (core/HeightMatrix).
    MatrixFileShort,  // %1 bytes of a file, fewer than %2
    MatrixBytesShort, // a matrix holds %1 bytes, these are %2
    // Texts that are no number (core/NumberConversions).
    NotANumber,      // %1: the text, quoted
    TextOutOfRange,  // %1: the text, quoted
    ValueOutOfRange, // %1: the value, written out
    MustBeFinite,
    MustBeANumber,
    MustBeWithin,    // %1: the range in words
    MustBeWithinNot, // %1: the range in words, %2: the text given
    // The four boxes (core/MatrixBuilder).
    BoxNotANumber,        // %1: the box (translated), %2: its text
    BoxOutOfRange,        // %1: the box (translated), %2: its text
    HeightSpanOutOfRange, // %1: the span
    CellHeightOutOfRange, // %1, %2: the cell's column and row
    // Painting a matrix as a map (core/MapPainting).
    ExtentOutside, // %1, %2: the last column and row
    CellMissed,    // %1: the cell count (1), %2: the step, %3: the cells
    CellsMissed,   // %1: the cell count, %2: the step, %3: the cells
    // Pictures (platform/MapImage, platform/PictureCompleteness).
    PictureNotFound,
    PictureChanged,
    PictureEmpty,
    PictureTooLarge,      // %1: the MiB a picture may take
    PictureTooManyPixels, // %1 x %2: the size its header claims
    NotAPicture,
    CutShortBmpHeader, // %1: bytes
    CutShortHeader,    // %1: bytes, %2: what the header promises
    CutShortPng,       // %1: bytes
    CutShortGif,       // %1: bytes
    CutShortJpeg,      // %1: bytes
    CutShortText,      // %1: bytes
    CutShortRuns,      // %1: bytes (an RLE BMP)
    CutShortNumber,    // %1: bytes (a plain PGM or PPM)
    PngChunkType,      // %1: the chunk's offset
    PngChunkCrc,       // %1: the chunk's type, %2: its offset, as in the PngChunk... below
    PngChunkLength,
    PngChunkSide,
    PngChunkDepth, // %3: the bit depth, %4: the colour type
    PngChunkMethod,
    PngChunkRepeated,
    PngPaletteLength,
    PngUnknownCritical,
    PngNoHeader,
    PngNoPalette,
    PngNoImageData,
    PngDataWindow,
    PngDataDictionary,
    PngDataUnreadable, // %1: zlib's own words
    PngDataUnreadableQuietly,
    PngDataFilter, // %1: the filter type
    PngDataShort,
    PngChunksShortOfRows,
    PngChunksShortOfStream,
    IconImage, // %1: the reason of the icon's first image, a nested reason
    // The converter's command line and its watch (cli/), in the converter's English only.
    OutputNotAFolder, // %1: the output named
    FormatUnknown,    // %1: the output, %2: the extensions there are
    OptionForFormats, // %1: the formats the option applies to
    NotAColour,       // %1: the text
    RampStops,
    PictureKindUnknown, // %1: the suffix
    OneGradientSource,
    TilesNeedCells,       // --tiles with fewer than 2 cells a side
    WrongExtension,       // %1: the file, %2: the extension it needs
    NotASize,             // %1: the text, %2: the largest side
    FillNoMatch,          // %1: the entry
    FillSameColour,       // %1: the entry, %2: the entry of its colour
    FillBorderColour,     // %1: the entry
    PaletteFormatUnknown, // %1: the output
    WatchFiles,           // %1: why (a nested reason)
    WatchSignals,         // %1: the system's words
    WatchFolder,          // %1: the folder, %2: why (a nested reason)
    WatchFolderAlone,     // %1: the folder
    WatchChanges,         // %1: the system's words
    WatchChangesAlone,
    WatchEnd,
    WatchLimit, // %1: what is limited, %2: the limit, %3: its sysctl name, %4: a larger value
    // Elevation data shown through hillwright-import (the viewer).
    ImportMissing,
    ImportMissingBeside, // Windows: no hillwright-import.exe beside the viewer
    ImportTimedOut,      // %1: the source
    ImportFailed,        // %1: the source, %2: the exit code
    ImportFolder,        // %1: the system's words
    // Where the programs keep their files.
    NoHomeUnset, // HOME not set and no home in the user's passwd entry
    NoHomeValue, // %1: HOME's value, of no use as a home folder
};

// What was being done to the file when the failure happened: the sentence around the reason.
enum class FileAction {
    None,           // the reason alone
    Open,           // "Cannot open <path>: <reason>"
    OpenForReading, // "Cannot open <path> for reading: <reason>"
    OpenForWriting, // "Cannot open <path> for writing: <reason>"
    Read,           // "Cannot read <path>: <reason>"
    Write,          // "Cannot write <path>: <reason>"
    Rename,         // "Cannot rename <path>: <reason>"
    Close,          // "Cannot close <path>: <reason>"
    Create,         // "Cannot create <path>: <reason>", a folder
    Load,           // "Cannot load <path>: <reason>", a picture; after the name "cannot read the picture: ..."
    Export,         // "Cannot write <path>: <reason>"; after the name "cannot write: <reason>"
    Encode,         // "Cannot encode the picture: <reason>", of no file
    Named,          // "<path> <reason>": what is wrong with a file
    Option,         // "<option>: <reason>": an option of the command line, path() empty
};

// What the kinds of ReasonValueKinds mean.
inline constexpr char ValueAsIs = 't';    // a number or a text as it stands
inline constexpr char ValuePath = 'p';    // a file or folder, shown in the system's spelling
inline constexpr char ValueOwnText = 'w'; // a text of the program's own, translated (HW_TRANSLATABLE "ErrorReason")
inline constexpr char ValueReason = 'r';  // a reason of its own, worded as one; always the last value

// Returns the reason's English text, its values as %1, %2, ... ("the folder %1 does not exist");
// System: "%1", the system's text being the value.
const char *ReasonEnglish(Reason reason) noexcept;

// Returns the kind of each value of the reason, one letter a value ("wt"; see ValueAsIs).
const char *ReasonValueKinds(Reason reason) noexcept;

// Returns the action's English sentence: the file as %1, the reason as %2, the option as %3.
const char *ActionEnglish(FileAction action) noexcept;

// A reason with its values: what a check returns before anyone knows the file.
struct Cause {
    Reason reason = Reason::Detail;
    std::vector<std::string> values;
};

// Returns the cause of outer whose values are before, then inner, worded as a reason of its own
// ("the icon's first image: <inner>"); outer's kinds end in ValueReason.
Cause Within(Reason outer, const Cause &inner, std::vector<std::string> before = {});

// A reason's values split at a nested reason (ValueReason): the values before it, and the nested
// cause, which the reason's text shows as its last value.
struct SplitCause {
    std::vector<std::string> values;
    std::optional<Cause> nested;
};
SplitCause SplitNested(Reason reason, const std::vector<std::string> &values);

// What a failure carries besides its number.
struct ErrorDetails {
    FileAction action = FileAction::None; // the sentence around the reason
    std::filesystem::path path;           // the file it concerns, as it was named; empty when none
    int errnoValue = 0;                   // the system's error number, 0 when the reason is not the system's
    std::vector<std::string> values;      // the reason's values, %1, %2, ... of its text
    std::string option;                   // FileAction::Option: the option's name
};

// Base of every failure the programs raise: its number, its reason and the reason's values, what
// was being done to which file and the system's errno. what() is the English sentence, as a log
// or the converter shows it ("Cannot open /x/y.mtx for writing: No such file or directory").
class Error : public std::runtime_error {
public:
    Error(ErrorNumber number, Reason reason, ErrorDetails details = {});
    Error(ErrorNumber number, const Cause &cause, ErrorDetails details = {});

    ErrorNumber number() const noexcept { return m_number; }
    // Why: the reason's enumerator; values() are its values.
    Reason reasonCode() const noexcept { return m_reason; }
    FileAction action() const noexcept { return m_details.action; }
    // The file, or empty when the failure concerns no named file.
    const std::filesystem::path &path() const noexcept { return m_details.path; }
    // The system's errno, or 0 when the reason is not the system's.
    int errnoValue() const noexcept { return m_details.errnoValue; }
    const std::vector<std::string> &values() const noexcept { return m_details.values; }
    const std::string &option() const noexcept { return m_details.option; }
    // The English reason alone, without the action and the path: "No such file or directory".
    std::string reason() const;
    // The English words that follow the file's name in a message that names it already
    // ("map.bmp: <these>"): "cannot read the picture: file not found".
    std::string afterName() const;

private:
    ErrorNumber m_number;
    Reason m_reason;
    ErrorDetails m_details;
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

// Returns text with %1, %2, ... replaced by values in one pass, so that a value holding "%2"
// stays as it is.
std::string FilledIn(const std::string &text, const std::vector<std::string> &values);

// A text that cannot be read as a number.
class ConversionError final : public Error {
public:
    explicit ConversionError(Reason reason, std::vector<std::string> values = {})
        : Error(ErrorNumber::Conversion, reason, ErrorDetails{{}, {}, 0, std::move(values), {}})
    {
    }
};

// A number outside the range of its destination.
class OverflowError final : public Error {
public:
    explicit OverflowError(Reason reason, std::vector<std::string> values = {})
        : Error(ErrorNumber::Overflow, reason, ErrorDetails{{}, {}, 0, std::move(values), {}})
    {
    }
};

// A file that cannot be opened, read, written or closed. what() reads "Cannot <action> <path>:
// <reason>": "Cannot open /x/y.mtx for writing: No such file or directory". The number is decided
// by the thrower, where the failure is seen; no file is looked at here.
class FileError final : public Error {
public:
    // The system's reason; the number follows from errnoValue alone (ErrorNumberOfErrno).
    FileError(const std::filesystem::path &path, FileAction action, int errnoValue);
    // The number as the thrower decided it (PathNotFound for an ENOENT whose folder is missing).
    FileError(const std::filesystem::path &path, FileAction action, int errnoValue, ErrorNumber number);
    // A reason of the program's own (InUse, NotRegularFile), errno 0, number FileAccess.
    FileError(const std::filesystem::path &path, FileAction action, Reason reason);
    // A path that names something other than a regular file (a pipe, a device, a socket) where
    // only a regular file will do: reason NotRegularFile, number FileAccess, errno 0.
    static FileError notRegularFile(const std::filesystem::path &path, FileAction action);
};

// Bytes that do not hold what their format demands (e.g. a short matrix). Of a named file,
// what() reads "<path> <reason>": "x.mtx holds 3 bytes, fewer than the 20180 of a matrix file".
class FormatError final : public Error {
public:
    // Bytes of no named file: what() is the reason.
    FormatError(Reason reason, std::vector<std::string> values);
    FormatError(const std::filesystem::path &path, Reason reason, std::vector<std::string> values);
};

} // namespace core
