// The GUI programs' wording of a failure, rendered from the error's data: its number, the action
// around its reason, the reason's text and values. The English texts are the core's (marked
// HW_TRANSLATABLE there) and the system's reasons below; the installed translation gives them in
// the language chosen.
#include "platform/ErrorWording.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "core/Errors.h"
#include "platform/FileSystemPath.h"

namespace platform {

namespace {

// The contexts the translations file the texts under: a reason and a short description may read
// alike in English ("Permission denied") and differ in another language.
constexpr const char *ReportContext = "ErrorReport";
constexpr const char *ReasonContext = "ErrorReason";

// A reason the system gives, by its errno, in the words of the GNU C library.
struct SystemReasonRow {
    int errnoValue;
    const char *english;
};

const SystemReasonRow SystemReasons[] = {
    {ENOENT, QT_TRANSLATE_NOOP("ErrorReason", "No such file or directory")},
    {ENOTDIR, QT_TRANSLATE_NOOP("ErrorReason", "Not a directory")},
    {EISDIR, QT_TRANSLATE_NOOP("ErrorReason", "Is a directory")},
    {EACCES, QT_TRANSLATE_NOOP("ErrorReason", "Permission denied")},
    {EPERM, QT_TRANSLATE_NOOP("ErrorReason", "Operation not permitted")},
    {EROFS, QT_TRANSLATE_NOOP("ErrorReason", "Read-only file system")},
    {ENOSPC, QT_TRANSLATE_NOOP("ErrorReason", "No space left on device")},
#ifdef EDQUOT // a quota is a POSIX notion; Windows reports a full quota as ENOSPC
    {EDQUOT, QT_TRANSLATE_NOOP("ErrorReason", "Disk quota exceeded")},
#endif
    {EFBIG, QT_TRANSLATE_NOOP("ErrorReason", "File too large")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("ErrorReason", "File name too long")},
    {EMLINK, QT_TRANSLATE_NOOP("ErrorReason", "Too many links")},
    {ELOOP, QT_TRANSLATE_NOOP("ErrorReason", "Too many levels of symbolic links")},
    {ENOMEM, QT_TRANSLATE_NOOP("ErrorReason", "Cannot allocate memory")},
    {EIO, QT_TRANSLATE_NOOP("ErrorReason", "Input/output error")},
    {EEXIST, QT_TRANSLATE_NOOP("ErrorReason", "File exists")},
    {EMFILE, QT_TRANSLATE_NOOP("ErrorReason", "Too many open files")},
    {ENFILE, QT_TRANSLATE_NOOP("ErrorReason", "Too many open files in system")},
    {EBUSY, QT_TRANSLATE_NOOP("ErrorReason", "Device or resource busy")},
#ifdef ETXTBSY
    {ETXTBSY, QT_TRANSLATE_NOOP("ErrorReason", "Text file busy")},
#endif
    {ENXIO, QT_TRANSLATE_NOOP("ErrorReason", "No such device or address")},
    {EINVAL, QT_TRANSLATE_NOOP("ErrorReason", "Invalid argument")},
};

QString translated(const char *context, const char *english)
{
    return QCoreApplication::translate(context, english);
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// text with %1, %2, ... replaced by values in one pass, so that a value holding "%2" stays as it is.
QString filledIn(const QString &text, const QStringList &values)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('%') && i + 1 < text.size() && text[i + 1] >= QLatin1Char('1') &&
            text[i + 1] <= QLatin1Char('9') && text[i + 1].digitValue() <= values.size()) {
            result += values[text[i + 1].digitValue() - 1];
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// A reason of the program's own in the language chosen: its text with its values, each as its
// kind says (a nested reason worded the same way).
QString ownReasonText(core::Reason reason, const std::vector<std::string> &allValues)
{
    const core::SplitCause split = core::SplitNested(reason, allValues);
    const char *kinds = core::ReasonValueKinds(reason);
    QStringList values;
    for (std::size_t i = 0; i < split.values.size(); ++i) {
        const QString value = QString::fromStdString(split.values[i]);
        const char kind = i < std::strlen(kinds) ? kinds[i] : core::ValueAsIs;
        if (kind == core::ValuePath)
            values << nativePath(value);
        else if (kind == core::ValueOwnText)
            values << translated(ReasonContext, split.values[i].c_str());
        else
            values << value;
    }
    if (split.nested)
        values << ownReasonText(split.nested->reason, split.nested->values);
    const char *english = core::ReasonEnglish(reason);
    // A text that is its value alone (a library's words) has no translation to look up.
    return filledIn(
        std::strcmp(english, "%1") == 0 ? QStringLiteral("%1") : translated(ReasonContext, english), values);
}

// The reason in the language chosen: the system's by its errno (the system's own words for an
// errno of no row), else the program's own.
QString reasonText(const core::Error &error)
{
    if (error.reasonCode() == core::Reason::System) {
        for (const SystemReasonRow &row : SystemReasons) {
            if (row.errnoValue == error.errnoValue())
                return translated(ReasonContext, row.english);
        }
        return QString::fromLocal8Bit(std::strerror(error.errnoValue()));
    }
    return ownReasonText(error.reasonCode(), error.values());
}

QString describeOwn(const core::Error &error)
{
    QString reason = reasonText(error);
    // An option of the converter's command line is no file: the reason says it all.
    if (error.action() == core::FileAction::None || error.action() == core::FileAction::Option)
        return reason;
    const QString path = error.path().empty() ? QString() : nativePath(QtPath(error.path()));
    return filledIn(translated(ReportContext, core::ActionEnglish(error.action())), {path, reason});
}

QString numberDescription(core::ErrorNumber number)
{
    return translated(ReportContext, core::ErrorDescription(number));
}

QString heading(const std::exception &error, const QString &text)
{
    const core::ErrorNumber number = core::ErrorNumberOf(error);
    return filledIn(
        QCoreApplication::translate("ErrorReport", "Error %1: %2"), {QString::number(static_cast<int>(number)), text});
}

} // namespace

QString DescribeFailure(DesktopProgram, const std::exception &error)
{
    if (const auto *own = dynamic_cast<const core::Error *>(&error))
        return describeOwn(*own);
    if (dynamic_cast<const std::bad_alloc *>(&error) != nullptr)
        return numberDescription(core::ErrorNumber::OutOfMemory);
    return QString::fromLocal8Bit(error.what()); // a fault of the program itself, in its developers' words
}

QString ErrorReportText(DesktopProgram program, const std::exception &error)
{
    QString text = heading(error, numberDescription(core::ErrorNumberOf(error)));
    if (dynamic_cast<const std::bad_alloc *>(&error) == nullptr) {
        const QString described = DescribeFailure(program, error);
        if (!described.isEmpty())
            text += QStringLiteral("\n\n") + described;
    }
    return text;
}

QString ErrorLineText(DesktopProgram program, const std::exception &error)
{
    return heading(error, DescribeFailure(program, error));
}

} // namespace platform
