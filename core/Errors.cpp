// Error numbers, their descriptions, the reasons' English texts and the one English wording of a
// failure. The texts marked HW_TRANSLATABLE are also the desktop programs' source texts.
#include "core/Errors.h"
#include "core/FileNames.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace core {

// Words a failure in English by filling templates: a reason's text takes the values the error
// carries, then an action's sentence takes the path, that worded reason and the option. The Error
// constructors build the sentence and hand it to std::runtime_error, while the number, reason and
// details stay in the object for reason() and afterName() to word again. One reason can wrap
// another: Within flattens the pair into a single list of strings, and SplitNested separates them
// by the kinds in the reason's row. At the catching end DescribeError and ErrorNumberOf take a
// std::exception and use dynamic_cast to tell an Error from a library failure.
const char *ErrorDescription(ErrorNumber number) noexcept
{
    switch (number) {
    case ErrorNumber::InvalidArgument:
        return HW_TRANSLATABLE("ErrorReport", "Invalid procedure call or argument");
    case ErrorNumber::Overflow:
        return HW_TRANSLATABLE("ErrorReport", "Overflow");
    case ErrorNumber::OutOfMemory:
        return HW_TRANSLATABLE("ErrorReport", "Out of memory");
    case ErrorNumber::SubscriptOutOfRange:
        return HW_TRANSLATABLE("ErrorReport", "Subscript out of range");
    case ErrorNumber::Internal:
        return HW_TRANSLATABLE("ErrorReport", "Internal error");
    case ErrorNumber::Conversion:
        return HW_TRANSLATABLE("ErrorReport", "Type mismatch");
    case ErrorNumber::FileNotFound:
        return HW_TRANSLATABLE("ErrorReport", "File not found");
    case ErrorNumber::DiskFull:
        return HW_TRANSLATABLE("ErrorReport", "Disk full");
    case ErrorNumber::PermissionDenied:
        return HW_TRANSLATABLE("ErrorReport", "Permission denied");
    case ErrorNumber::FileAccess:
        return HW_TRANSLATABLE("ErrorReport", "Path/File access error");
    case ErrorNumber::PathNotFound:
        return HW_TRANSLATABLE("ErrorReport", "Path not found");
    case ErrorNumber::InvalidFormat:
        return HW_TRANSLATABLE("ErrorReport", "Invalid file format");
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new number without a text. A value outside the cases ends here.
    return "Unknown error";
}

// Sorts the system's many error codes into the few numbers the programs report. The exact cause is
// not lost, since a FileError also keeps errnoValue and words its reason from that.
ErrorNumber ErrorNumberOfErrno(int errnoValue) noexcept
{
    switch (errnoValue) {
    case ENOENT:
        return ErrorNumber::FileNotFound;
    case ENOTDIR:
        return ErrorNumber::PathNotFound;
    case EACCES:
    case EPERM:
    // A read-only file system counts as a refusal of permission, like the two codes above.
    case EROFS:
        return ErrorNumber::PermissionDenied;
    case ENOSPC:
#ifdef EDQUOT // a quota is a POSIX notion; Windows reports a full quota as ENOSPC
    case EDQUOT:
#endif
        return ErrorNumber::DiskFull;
    // Also takes 0, so a failure that left no code still gets a number.
    default:
        return ErrorNumber::FileAccess;
    }
}

// Fits a text into the middle of a sentence: "File not found" becomes "file not found". Two
// capitals at the start mark an abbreviation, so "PNG data" stays as it is, while "A file" becomes
// "a file" because its second character is a space. An empty text is returned unchanged.
std::string LowerFirst(std::string text)
{
    // The casts matter: std::isupper and std::tolower are undefined for negative values other than
    // EOF, and a byte of a UTF-8 text is negative where char is signed.
    if (!text.empty() && std::isupper(static_cast<unsigned char>(text[0])) &&
        !(text.size() > 1 && std::isupper(static_cast<unsigned char>(text[1]))))
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// Replaces %1 to %9 in one pass from left to right. Inserted values are not scanned again, so a
// path that contains "%2" comes out untouched. A placeholder may occur twice, and one without a
// value stays as written: "must be %1, not %2" with the single value "odd" gives "must be odd, not
// %2". Only one digit is read, so "%10" is the first value followed by a 0.
std::string FilledIn(const std::string &text, const std::vector<std::string> &values)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The '\0' stands in after the last character, so a '%' at the very end fails the digit
        // test and is copied.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '%' && next >= '1' && next <= '9' && std::size_t(next - '0') <= values.size()) {
            // The digit counts from 1 and the index from 0. With three values "%3" passes the test
            // above (3 <= 3) and reads index 2, the last one.
            result += values[std::size_t(next - '1')];
            // Skips the digit; the loop's own step skips the '%'.
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

namespace {

// A reason's English text and the kinds of its values (see ValueAsIs).
struct ReasonRow {
    // The key rowOf searches for; if a reason had two rows, the first would win.
    Reason reason;
    // A template for FilledIn, in which %1 is the first value. The values an error carries must
    // come in this order.
    const char *english;
    // One letter a value, in the order of %1, %2 and so on, so a letter's position is also its
    // value's index. ValueReason has to be the last letter of its row, because SplitNested gives
    // everything from that position on to the nested reason.
    const char *kinds;
};

// The one table of the reasons' English texts; the desktop programs translate these texts.
constexpr ReasonRow Reasons[] = {
    {Reason::Detail, "%1", "t"},
    {Reason::System, "%1", "t"},
    {Reason::InUse, HW_TRANSLATABLE("ErrorReason", "in use by another program"), ""},
    {Reason::NotRegularFile, HW_TRANSLATABLE("ErrorReason", "not a regular file"), ""},
    {Reason::ChangedWhileRead, HW_TRANSLATABLE("ErrorReason", "changed while it was read"), ""},
    {Reason::OutputIsInput, HW_TRANSLATABLE("ErrorReason", "it is %1; choose another output"), "w"},
    {Reason::FileExists, HW_TRANSLATABLE("ErrorReason", "the file exists"), ""},
    {Reason::TargetNotRegular, HW_TRANSLATABLE("ErrorReason", "it is not a regular file"), ""},
    {Reason::FolderMissing, HW_TRANSLATABLE("ErrorReason", "the folder %1 does not exist"), "p"},
    {Reason::MatrixFileShort, HW_TRANSLATABLE("ErrorReason", "holds %1 bytes, fewer than the %2 of a matrix file"),
        "tt"},
    {Reason::MatrixBytesShort, HW_TRANSLATABLE("ErrorReason", "a matrix file holds %1 bytes, these are %2"), "tt"},
    {Reason::NotANumber, "%1 is not a number", "t"},
    {Reason::TextOutOfRange, "%1 is out of range", "t"},
    {Reason::ValueOutOfRange, "the value %1 is out of range", "t"},
    {Reason::MustBeFinite, "must be finite", ""},
    {Reason::MustBeANumber, "must be a number", ""},
    {Reason::MustBeWithin, "must be %1", "t"},
    {Reason::MustBeWithinNot, "must be %1, not %2", "tt"},
    {Reason::BoxNotANumber, HW_TRANSLATABLE("ErrorReason", "the %1 text \"%2\" is not a number"), "wt"},
    {Reason::BoxOutOfRange, HW_TRANSLATABLE("ErrorReason", "the %1 text \"%2\" is out of range"), "wt"},
    {Reason::HeightSpanOutOfRange, HW_TRANSLATABLE("ErrorReason", "the height span %1 is out of range"), "t"},
    {Reason::CellHeightOutOfRange, HW_TRANSLATABLE("ErrorReason", "the height at cell (%1, %2) is out of range"), "tt"},
    {Reason::ExtentOutside, "the extent (last column %1, last row %2) lies outside 0..70", "tt"},
    {Reason::CellMissed, "%1 cell holds a height these texts cannot give (at the closest step, %2): %3", "ttt"},
    {Reason::CellsMissed, "%1 cells hold heights these texts cannot give (at the closest step, %2): %3", "ttt"},
    {Reason::PictureNotFound, HW_TRANSLATABLE("ErrorReason", "File not found"), ""},
    {Reason::PictureChanged, HW_TRANSLATABLE("ErrorReason", "the file changed while it was read (a save under way?)"),
        ""},
    {Reason::PictureEmpty, HW_TRANSLATABLE("ErrorReason", "the file is empty"), ""},
    {Reason::PictureTooLarge, HW_TRANSLATABLE("ErrorReason", "the file is larger than the %1 MiB a picture may take"),
        "t"},
    {Reason::PictureTooManyPixels,
        HW_TRANSLATABLE("ErrorReason", "the picture claims %1 x %2 pixels, too many to load"), "tt"},
    {Reason::NotAPicture, HW_TRANSLATABLE("ErrorReason", "not a picture that can be read"), ""},
    {Reason::CutShortBmpHeader,
        HW_TRANSLATABLE("ErrorReason", "the file is cut short (%1 bytes, too short for a BMP header)"), "t"},
    {Reason::CutShortHeader, HW_TRANSLATABLE("ErrorReason", "the file is cut short (%1 bytes, its header promises %2)"),
        "tt"},
    {Reason::CutShortPng,
        HW_TRANSLATABLE("ErrorReason", "the file is cut short (%1 bytes, the PNG ends before its IEND chunk)"), "t"},
    {Reason::CutShortGif,
        HW_TRANSLATABLE("ErrorReason", "the file is cut short (%1 bytes, the GIF ends before its trailer)"), "t"},
    {Reason::CutShortJpeg,
        HW_TRANSLATABLE("ErrorReason", "the file is cut short (%1 bytes, the JPEG ends before its EOI marker)"), "t"},
    {Reason::CutShortText,
        HW_TRANSLATABLE("ErrorReason", "the file is cut short (%1 bytes, its text ends before the closing };)"), "t"},
    {Reason::PngChunkType,
        HW_TRANSLATABLE("ErrorReason", "the PNG's chunk at byte %1 is damaged (its type is not four letters)"), "t"},
    {Reason::PngChunkCrc,
        HW_TRANSLATABLE("ErrorReason", "the PNG's %1 chunk at byte %2 is damaged (its CRC does not match)"), "tt"},
    {Reason::CutShortRuns,
        HW_TRANSLATABLE("ErrorReason", "the file is cut short (%1 bytes, its runs end before the end of the bitmap)"),
        "t"},
    {Reason::CutShortNumber,
        HW_TRANSLATABLE("ErrorReason", "the file is cut short (%1 bytes, its text ends inside a number)"), "t"},
    {Reason::PngChunkLength,
        HW_TRANSLATABLE("ErrorReason", "the PNG's %1 chunk at byte %2 is damaged (its length is not 13)"), "tt"},
    {Reason::PngChunkSide,
        HW_TRANSLATABLE("ErrorReason", "the PNG's %1 chunk at byte %2 is damaged (a side of 0 or over 1000000 pixels)"),
        "tt"},
    {Reason::PngChunkDepth,
        HW_TRANSLATABLE("ErrorReason", "the PNG's %1 chunk at byte %2 is damaged (bit depth %3 with colour type %4)"),
        "tttt"},
    {Reason::PngChunkMethod,
        HW_TRANSLATABLE("ErrorReason",
            "the PNG's %1 chunk at byte %2 is damaged (an unknown compression, filter or interlace method)"),
        "tt"},
    {Reason::PngChunkRepeated,
        HW_TRANSLATABLE("ErrorReason", "the PNG's %1 chunk at byte %2 is damaged (a second one)"), "tt"},
    {Reason::PngPaletteLength,
        HW_TRANSLATABLE(
            "ErrorReason", "the PNG's %1 chunk at byte %2 is damaged (its length is not 1 to 256 colours of 3 bytes)"),
        "tt"},
    {Reason::PngUnknownCritical,
        HW_TRANSLATABLE(
            "ErrorReason", "the PNG's %1 chunk at byte %2 is critical and of a kind the reader does not know"),
        "tt"},
    {Reason::PngNoHeader, HW_TRANSLATABLE("ErrorReason", "the PNG does not begin with its IHDR chunk"), ""},
    {Reason::PngNoPalette,
        HW_TRANSLATABLE("ErrorReason", "the PNG's palette (its PLTE chunk) is missing before its image data"), ""},
    {Reason::PngNoImageData, HW_TRANSLATABLE("ErrorReason", "the PNG holds no image data (no IDAT chunk before IEND)"),
        ""},
    {Reason::PngDataWindow,
        HW_TRANSLATABLE(
            "ErrorReason", "the PNG's image data is damaged (its compressed stream claims a window over 32 KiB)"),
        ""},
    {Reason::PngDataDictionary,
        HW_TRANSLATABLE(
            "ErrorReason", "the PNG's image data is damaged (its compressed stream asks for a preset dictionary)"),
        ""},
    {Reason::PngDataUnreadable, HW_TRANSLATABLE("ErrorReason", "the PNG's image data is damaged (%1)"), "t"},
    {Reason::PngDataUnreadableQuietly,
        HW_TRANSLATABLE("ErrorReason", "the PNG's image data is damaged (its compressed stream is unreadable)"), ""},
    {Reason::PngDataFilter,
        HW_TRANSLATABLE("ErrorReason", "the PNG's image data is damaged (a row of the unknown filter type %1)"), "t"},
    {Reason::PngDataShort,
        HW_TRANSLATABLE("ErrorReason", "the PNG's image data is damaged (it ends before the last row)"), ""},
    {Reason::PngChunksShortOfRows,
        HW_TRANSLATABLE("ErrorReason", "the PNG's image data is damaged (its IDAT chunks end before the last row)"),
        ""},
    {Reason::PngChunksShortOfStream,
        HW_TRANSLATABLE(
            "ErrorReason", "the PNG's image data is damaged (its IDAT chunks end before its compressed stream)"),
        ""},
    {Reason::IconImage, HW_TRANSLATABLE("ErrorReason", "the icon's first image: %1"), "r"},
    {Reason::OutputNotAFolder, "with several maps it must name an existing folder: %1", "t"},
    {Reason::FormatUnknown, "cannot tell the format from \"%1\"; name it %2, or give --format", "tt"},
    {Reason::OptionForFormats, "applies to the %1 format only", "t"},
    {Reason::NotAColour, "\"%1\" is not a colour #rrggbb", "t"},
    {Reason::RampStops, "give 2 to 256 colours separated by ':'", ""},
    {Reason::PictureKindUnknown, "cannot write pictures of the kind \"%1\"", "t"},
    {Reason::OneGradientSource, "give exactly one of --grey, --ramp, --from or --show", ""},
    {Reason::TilesNeedCells, "needs --cells of 2 or more on each side: neighbours share a column or row", ""},
    {Reason::WrongExtension, "\"%1\" must be a %2 file", "tt"},
    {Reason::NotASize, "\"%1\" is not WIDTHxHEIGHT with sides 1 to %2", "tt"},
    {Reason::FillNoMatch, "entry %1 has a non-zero top byte, so no pixel matches it", "t"},
    {Reason::FillSameColour, "entry %1 has the colour of entry %2, so its pixels convert as index %2", "tt"},
    {Reason::FillBorderColour, "entry %1 is the border colour (magenta), which ends the map", "t"},
    {Reason::PaletteFormatUnknown, "\"%1\" names no palette format: give it .gpl, .pal, .act or .txt", "t"},
    {Reason::WatchFiles, "cannot watch files: %1", "r"},
    {Reason::WatchSignals, "cannot wait for signals: %1", "t"},
    {Reason::WatchFolder, "cannot watch the folder %1: %2", "tr"},
    {Reason::WatchFolderAlone, "cannot watch the folder %1", "t"},
    {Reason::WatchChanges, "cannot wait for changes: %1", "t"},
    {Reason::WatchChangesAlone, "cannot wait for changes", ""},
    {Reason::WatchEnd, "cannot wait for the end of the watch", ""},
    {Reason::WatchLimit,
        "the system's limit on %1 is reached (%2); raise it, for example with sudo sysctl fs.inotify.%3=%4", "tttt"},
    {Reason::ImportMissing,
        HW_TRANSLATABLE("ErrorReason",
            "showing elevation data needs the hillwright-import package, which is not installed (apt-get install "
            "hillwright-import)"),
        ""},
    {Reason::ImportMissingBeside,
        HW_TRANSLATABLE("ErrorReason",
            "showing elevation data needs hillwright-import.exe beside hillwright-view.exe, which this copy does not "
            "have"),
        ""},
    {Reason::ImportTimedOut, HW_TRANSLATABLE("ErrorReason", "%1: the import did not finish in a minute"), "p"},
    {Reason::ImportFailed, HW_TRANSLATABLE("ErrorReason", "%1: the import failed (exit %2)"), "pt"},
    {Reason::ImportFolder, HW_TRANSLATABLE("ErrorReason", "cannot make a temporary folder for the import: %1"), "t"},
    {Reason::NoHomeUnset,
        HW_TRANSLATABLE("ErrorReason",
            "there is no home folder for the data folder: HOME is not set and the user's passwd entry names no "
            "usable home; set HOME or XDG_DATA_HOME to an absolute folder"),
        ""},
    {Reason::NoHomeValue,
        HW_TRANSLATABLE("ErrorReason",
            "there is no home folder for the data folder: HOME is \"%1\"; set HOME or XDG_DATA_HOME to an absolute "
            "folder"),
        "t"},
};

// Searches row by row, so the order of the table is free except for its first row, the fallback
// below.
const ReasonRow &rowOf(Reason reason) noexcept
{
    for (const ReasonRow &row : Reasons) {
        if (row.reason == reason)
            return row;
    }
    // A reason without a row is worded as the first row, Detail, whose text "%1" shows the first
    // value alone. Another row put in front would change that fallback.
    return Reasons[0];
}

std::string pathText(const std::filesystem::path &path)
{
    return PathText(path);
}

} // namespace

// The pointer leads to a string literal, which lives as long as the program, so it can be kept
// without a copy.
const char *ReasonEnglish(Reason reason) noexcept
{
    return rowOf(reason).english;
}

const char *ReasonValueKinds(Reason reason) noexcept
{
    return rowOf(reason).kinds;
}

// In these templates the placeholders have fixed meanings, set by the order in which
// englishSentence passes them: %1 is the path, %2 the worded reason and %3 the option. Read with
// the path a.mtx and NotRegularFile gives "Cannot read a.mtx: not a regular file".
const char *ActionEnglish(FileAction action) noexcept
{
    switch (action) {
    case FileAction::None:
        // Shows the reason alone; a path or option in the details does not appear.
        return "%2";
    case FileAction::Open:
        return HW_TRANSLATABLE("ErrorReport", "Cannot open %1: %2");
    case FileAction::OpenForReading:
        return HW_TRANSLATABLE("ErrorReport", "Cannot open %1 for reading: %2");
    case FileAction::OpenForWriting:
        return HW_TRANSLATABLE("ErrorReport", "Cannot open %1 for writing: %2");
    case FileAction::Read:
        return HW_TRANSLATABLE("ErrorReport", "Cannot read %1: %2");
    case FileAction::Write:
    // Export shares Write's sentence here and differs only in afterName, which has a shorter
    // wording for it.
    case FileAction::Export:
        return HW_TRANSLATABLE("ErrorReport", "Cannot write %1: %2");
    case FileAction::Rename:
        return HW_TRANSLATABLE("ErrorReport", "Cannot rename %1: %2");
    case FileAction::Close:
        return HW_TRANSLATABLE("ErrorReport", "Cannot close %1: %2");
    case FileAction::Create:
        return HW_TRANSLATABLE("ErrorReport", "Cannot create %1: %2");
    case FileAction::Load:
        return HW_TRANSLATABLE("ErrorReport", "Cannot load %1: %2");
    case FileAction::Encode:
        // Has no %1, so a path in the details is not shown.
        return HW_TRANSLATABLE("ErrorReport", "Cannot encode the picture: %2");
    case FileAction::Named:
        // A file and what is wrong with it: "x.mtx holds 3 bytes, ...", "x.bmp changed while ...".
        return HW_TRANSLATABLE("ErrorReport", "%1 %2");
    case FileAction::Option:
        // The option takes the place of the file name: "--x" with MustBeFinite gives "--x: must be
        // finite".
        return "%3: %2";
    }
    return "%2";
}

// Packs a reason and the one it wraps into one flat list: the values of before, the inner reason's
// number as text, then the inner values. The number must land at the position of ValueReason in
// outer's kinds, so before holds exactly as many values as letters precede it: none when it is the
// first letter, one when it is the second.
Cause Within(Reason outer, const Cause &inner, std::vector<std::string> before)
{
    Cause cause{outer, std::move(before)};
    cause.values.push_back(std::to_string(static_cast<int>(inner.reason)));
    // If inner wraps a reason itself, its values already contain that reason's number, so wrapping
    // works to further depths without extra code.
    cause.values.insert(cause.values.end(), inner.values.begin(), inner.values.end());
    return cause;
}

// The reverse of Within: takes the nested reason and its values out of the flat list. The values
// come back whole, with no nested cause, when the reason's kinds have no ValueReason or when the
// list is too short to reach it.
SplitCause SplitNested(Reason reason, const std::vector<std::string> &values)
{
    const std::string kinds = ReasonValueKinds(reason);
    const std::size_t at = kinds.find(ValueReason);
    if (at == std::string::npos || at >= values.size())
        return {values, std::nullopt};
    const auto nested = values.begin() + static_cast<std::ptrdiff_t>(at);
    // The empty Cause{} gives nested a value to hold, which the two lines below then fill in.
    SplitCause split{std::vector<std::string>(values.begin(), nested), Cause{}};
    // Expects the decimal text that Within wrote; std::stoi throws on a text that does not start
    // with a number.
    split.nested->reason = static_cast<Reason>(std::stoi(*nested));
    // Everything after the number belongs to the nested reason, including the number of one nested
    // deeper, which the next split finds.
    split.nested->values.assign(nested + 1, values.end());
    return split;
}

namespace {

// Words the innermost reason first and passes its text outward as one more value. It therefore
// fills the placeholder after those of the values ahead of it: with one value in front it becomes
// %2. The recursion ends because each level uses up at least the string with the number.
std::string englishOf(Reason reason, const std::vector<std::string> &values)
{
    SplitCause split = SplitNested(reason, values);
    if (split.nested)
        split.values.push_back(englishOf(split.nested->reason, split.nested->values));
    return FilledIn(ReasonEnglish(reason), split.values);
}

std::string englishReason(Reason reason, const ErrorDetails &details)
{
    // System's text comes from the stored errnoValue, not from the values. Returning a std::string
    // copies it at once, before a later strerror call can overwrite the buffer.
    if (reason == Reason::System)
        return std::strerror(details.errnoValue);
    return englishOf(reason, details.values);
}

std::string englishSentence(Reason reason, const ErrorDetails &details)
{
    // All three values are passed each time, empty ones included, so a placeholder in an action's
    // template never stays unfilled. Their order is what gives %1, %2 and %3 their meaning there.
    return FilledIn(ActionEnglish(details.action),
        {details.path.empty() ? std::string() : pathText(details.path), englishReason(reason, details),
            details.option});
}

// Values already in details are replaced, not added to: the ones that count are those that belong
// to the cause's reason.
ErrorDetails withValues(ErrorDetails details, const Cause &cause)
{
    details.values = cause.values;
    return details;
}

} // namespace

// The base class is initialised before the members, so the sentence is built while details is
// still whole; only then is it moved into m_details.
Error::Error(ErrorNumber number, Reason reason, ErrorDetails details)
    : std::runtime_error(englishSentence(reason, details)),
      m_number(number),
      m_reason(reason),
      m_details(std::move(details))
{
}

Error::Error(ErrorNumber number, const Cause &cause, ErrorDetails details)
    : Error(number, cause.reason, withValues(std::move(details), cause))
{
}

// Words the reason again from the kept details, without the action or path that what() puts around
// it. A system failure uses the stored errno value, so later changes of errno have no effect.
std::string Error::reason() const
{
    return englishReason(m_reason, m_details);
}

// The wording for a caller that has already printed the file's name. Load, Export and Encode
// replace the sentence with a short one that leaves out the path, None and most Named failures
// give the reason alone, and the rest fall through to the whole sentence.
std::string Error::afterName() const
{
    switch (m_details.action) {
    case FileAction::Load:
        // The reason now follows a colon, so its capital goes: PictureNotFound gives "cannot read
        // the picture: file not found".
        return "cannot read the picture: " + LowerFirst(reason());
    case FileAction::Export:
        // Unlike its neighbours this keeps the reason's capital, as what() does.
        return "cannot write: " + reason();
    case FileAction::Encode:
        return "cannot encode the picture: " + LowerFirst(reason());
    case FileAction::None:
        return LowerFirst(reason());
    case FileAction::Named:
        // A matrix cut short reads on after its name; a file that changed names itself again.
        if (m_reason != Reason::ChangedWhileRead)
            return LowerFirst(reason());
        break;
    default:
        break;
    }
    // Here the path stays in the text: "Cannot open a.mtx: ..." becomes "cannot open a.mtx: ...".
    return LowerFirst(what());
}

std::string DescribeError(const std::exception &error, Wording wording)
{
    // Matches FileError and FormatError too, which derive from Error. Error has to be asked first,
    // since only it can word itself without the path; other exceptions offer just their what().
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return wording == Wording::AfterName ? own->afterName() : std::string(own->what());
    if (wording == Wording::Whole)
        return error.what();
    // The what() of std::bad_alloc is up to the library and often just the type's name, so the
    // wording after a name uses plain words.
    if (dynamic_cast<const std::bad_alloc *>(&error) != nullptr)
        return "out of memory";
    return LowerFirst(error.what());
}

ErrorNumber ErrorNumberOf(const std::exception &error) noexcept
{
    // Failures of the standard library itself are the only ones that are no core::Error.
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return own->number();
    // Also covers std::bad_array_new_length, which derives from std::bad_alloc.
    if (dynamic_cast<const std::bad_alloc *>(&error) != nullptr)
        return ErrorNumber::OutOfMemory;
    // The type that checked access such as std::vector::at throws for a bad index.
    if (dynamic_cast<const std::out_of_range *>(&error) != nullptr)
        return ErrorNumber::SubscriptOutOfRange;
    return ErrorNumber::Internal;
}

// Derives the number from the same errno value that later gives the text, so the two agree: ENOENT
// gives FileNotFound together with the system's own words for it.
FileError::FileError(const std::filesystem::path &path, FileAction action, int errnoValue)
    : FileError(path, action, errnoValue, ErrorNumberOfErrno(errnoValue))
{
}

// For a caller that picks the number itself; the text still comes from errnoValue. The values stay
// empty because System does not read them.
FileError::FileError(const std::filesystem::path &path, FileAction action, int errnoValue, ErrorNumber number)
    : Error(number, Reason::System, ErrorDetails{action, path, errnoValue, {}, {}})
{
}

// Carries no values, so it suits reasons whose text has no placeholder; a "%1" would show up
// literally in the message. The errno value of 0 is not read as long as the reason is not System.
FileError::FileError(const std::filesystem::path &path, FileAction action, Reason reason)
    : Error(ErrorNumber::FileAccess, reason, ErrorDetails{action, path, 0, {}, {}})
{
}

FileError FileError::notRegularFile(const std::filesystem::path &path, FileAction action)
{
    return FileError(path, action, Reason::NotRegularFile);
}

// Without a path the sentence is the reason alone, so the reason's text has to read as a complete
// message. The values go in the order of its placeholders.
FormatError::FormatError(Reason reason, std::vector<std::string> values)
    : Error(ErrorNumber::InvalidFormat, reason, ErrorDetails{FileAction::None, {}, 0, std::move(values), {}})
{
}

// Named joins the path and the reason with just a space, so the reason's text must continue the
// file's name: MatrixFileShort with "3" and "20" gives "x.mtx holds 3 bytes, fewer than the 20 of
// a matrix file".
FormatError::FormatError(const std::filesystem::path &path, Reason reason, std::vector<std::string> values)
    : Error(ErrorNumber::InvalidFormat, reason, ErrorDetails{FileAction::Named, path, 0, std::move(values), {}})
{
}

} // namespace core
