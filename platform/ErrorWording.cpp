// The GUI programs' wording of a failure: one table each for the error numbers, the sentences, the
// system's reasons, the program's own reasons and the words those reasons name.
#include "platform/ErrorWording.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "core/Errors.h"
#include "core/FileNames.h"
#include "platform/FileSystemPath.h"

// Each text of the tables is written twice, in the source language of each program: the window's
// texts are Russian, the viewer's English, and each program's translation (translations/*.ts)
// gives the other language. lupdate takes each program's own texts from here, the window's
// through -tr-function-alias QT_TR_NOOP+=WINDOW_TEXT and the viewer's through VIEWER_TEXT.
#define WINDOW_TEXT(text) text
#define VIEWER_TEXT(text) text

namespace platform {

namespace {

// A text as the window and as the viewer write it.
struct Texts {
    const char *window;
    const char *viewer;
};

// The short description beside an error number.
struct NumberRow {
    core::ErrorNumber number;
    Texts texts;
};

// A sentence of what failed, keyed by the core's English sentence with its file taken out as %1
// and its reason as %2 ("Cannot open %1 for writing: %2"); that key is also the viewer's text.
struct SentenceRow {
    const char *viewer;
    const char *window;
};

// A reason the system gives, by its errno.
struct SystemReasonRow {
    int errnoValue;
    Texts texts;
};

// A reason of the program's own, recognised by the whole of the core's English reason. Each
// group the pattern captures becomes %1, %2, ... of the texts, as its letter in captures says:
// 't' the text as it stands, 'p' a path (native separators), 'w' a word of the Words table.
struct OwnReasonRow {
    const char *pattern;
    const char *captures;
    Texts texts;
};

// A word a reason names (a text box, what an input is), keyed by the core's English word, which
// is also the viewer's text.
struct WordRow {
    const char *viewer;
    const char *window;
};

// Hold the tables, so that lupdate files their texts under two contexts: a reason and a short
// description may read alike in English ("Permission denied") and differ in Russian.
struct ErrorReport {
    Q_DECLARE_TR_FUNCTIONS(ErrorReport)
public:
    static const Texts Heading;
    static const NumberRow Numbers[];
    static const SentenceRow Sentences[];
};

struct ErrorReason {
    Q_DECLARE_TR_FUNCTIONS(ErrorReason)
public:
    static const SystemReasonRow SystemReasons[];
    static const OwnReasonRow OwnReasons[];
    static const WordRow Words[];
};

// The report's first line: the number and its short description.
const Texts ErrorReport::Heading = {WINDOW_TEXT("Ошибка %1: %2"), VIEWER_TEXT("Error %1: %2")};

const NumberRow ErrorReport::Numbers[] = {
    {core::ErrorNumber::InvalidArgument,
        {WINDOW_TEXT("Недопустимый вызов процедуры или аргумент"), VIEWER_TEXT("Invalid procedure call or argument")}},
    {core::ErrorNumber::Overflow, {WINDOW_TEXT("Переполнение"), VIEWER_TEXT("Overflow")}},
    {core::ErrorNumber::OutOfMemory, {WINDOW_TEXT("Недостаточно памяти"), VIEWER_TEXT("Out of memory")}},
    {core::ErrorNumber::SubscriptOutOfRange,
        {WINDOW_TEXT("Индекс вне допустимого диапазона"), VIEWER_TEXT("Subscript out of range")}},
    {core::ErrorNumber::Conversion, {WINDOW_TEXT("Несоответствие типа"), VIEWER_TEXT("Type mismatch")}},
    {core::ErrorNumber::Internal, {WINDOW_TEXT("Внутренняя ошибка"), VIEWER_TEXT("Internal error")}},
    {core::ErrorNumber::FileNotFound, {WINDOW_TEXT("Файл не найден"), VIEWER_TEXT("File not found")}},
    {core::ErrorNumber::DiskFull, {WINDOW_TEXT("Диск заполнен"), VIEWER_TEXT("Disk full")}},
    {core::ErrorNumber::PermissionDenied, {WINDOW_TEXT("Доступ запрещён"), VIEWER_TEXT("Permission denied")}},
    {core::ErrorNumber::FileAccess,
        {WINDOW_TEXT("Ошибка доступа к пути или файлу"), VIEWER_TEXT("Path/File access error")}},
    {core::ErrorNumber::PathNotFound, {WINDOW_TEXT("Путь не найден"), VIEWER_TEXT("Path not found")}},
    {core::ErrorNumber::InvalidFormat, {WINDOW_TEXT("Недопустимый формат файла"), VIEWER_TEXT("Invalid file format")}},
};

const SentenceRow ErrorReport::Sentences[] = {
    {VIEWER_TEXT("Cannot open %1: %2"), WINDOW_TEXT("Не удаётся открыть %1: %2")},
    {VIEWER_TEXT("Cannot open %1 for reading: %2"), WINDOW_TEXT("Не удаётся открыть %1 для чтения: %2")},
    {VIEWER_TEXT("Cannot open %1 for writing: %2"), WINDOW_TEXT("Не удаётся открыть %1 для записи: %2")},
    {VIEWER_TEXT("Cannot read %1: %2"), WINDOW_TEXT("Не удаётся прочитать %1: %2")},
    {VIEWER_TEXT("Cannot write %1: %2"), WINDOW_TEXT("Не удаётся записать %1: %2")},
    {VIEWER_TEXT("Cannot rename %1: %2"), WINDOW_TEXT("Не удаётся заменить %1 новой версией: %2")},
    {VIEWER_TEXT("Cannot close %1: %2"), WINDOW_TEXT("Не удаётся закрыть %1: %2")},
    // The program folder (the data folder standing in for it) that cannot be made.
    {VIEWER_TEXT("Cannot create %1: %2"), WINDOW_TEXT("Не удаётся создать папку %1: %2")},
    {VIEWER_TEXT("Cannot load %1: %2"), WINDOW_TEXT("Не удаётся загрузить %1: %2")},
    {VIEWER_TEXT("Cannot encode the picture: %2"), WINDOW_TEXT("Не удаётся закодировать картинку: %2")},
    // A file and what is wrong with it: "x.mtx holds 3 bytes, ...", "x.bmp changed while ...".
    {VIEWER_TEXT("%1 %2"), WINDOW_TEXT("%1: %2")},
};

const SystemReasonRow ErrorReason::SystemReasons[] = {
    {ENOENT, {WINDOW_TEXT("нет такого файла или папки"), VIEWER_TEXT("No such file or directory")}},
    {ENOTDIR, {WINDOW_TEXT("часть пути — не папка"), VIEWER_TEXT("Not a directory")}},
    {EISDIR, {WINDOW_TEXT("это папка, а не файл"), VIEWER_TEXT("Is a directory")}},
    {EACCES, {WINDOW_TEXT("отказано в доступе"), VIEWER_TEXT("Permission denied")}},
    {EPERM, {WINDOW_TEXT("операция не разрешена"), VIEWER_TEXT("Operation not permitted")}},
    {EROFS, {WINDOW_TEXT("файловая система доступна только для чтения"), VIEWER_TEXT("Read-only file system")}},
    {ENOSPC, {WINDOW_TEXT("на диске не осталось места"), VIEWER_TEXT("No space left on device")}},
#ifdef EDQUOT // a quota is a POSIX notion; Windows reports a full quota as ENOSPC
    {EDQUOT, {WINDOW_TEXT("превышена дисковая квота"), VIEWER_TEXT("Disk quota exceeded")}},
#endif
    {EFBIG, {WINDOW_TEXT("файл слишком велик"), VIEWER_TEXT("File too large")}},
    {ENAMETOOLONG, {WINDOW_TEXT("слишком длинное имя файла"), VIEWER_TEXT("File name too long")}},
    {EMLINK, {WINDOW_TEXT("слишком много ссылок"), VIEWER_TEXT("Too many links")}},
    {ELOOP,
        {WINDOW_TEXT("слишком много уровней символических ссылок"), VIEWER_TEXT("Too many levels of symbolic links")}},
    {ENOMEM, {WINDOW_TEXT("недостаточно памяти"), VIEWER_TEXT("Cannot allocate memory")}},
    {EIO, {WINDOW_TEXT("ошибка ввода-вывода"), VIEWER_TEXT("Input/output error")}},
    {EEXIST, {WINDOW_TEXT("файл уже существует"), VIEWER_TEXT("File exists")}},
    {EMFILE, {WINDOW_TEXT("открыто слишком много файлов"), VIEWER_TEXT("Too many open files")}},
    {ENFILE, {WINDOW_TEXT("в системе открыто слишком много файлов"), VIEWER_TEXT("Too many open files in system")}},
    {EBUSY, {WINDOW_TEXT("устройство или ресурс заняты"), VIEWER_TEXT("Device or resource busy")}},
#ifdef ETXTBSY
    {ETXTBSY, {WINDOW_TEXT("файл занят"), VIEWER_TEXT("Text file busy")}},
#endif
    {ENXIO, {WINDOW_TEXT("нет такого устройства или адреса"), VIEWER_TEXT("No such device or address")}},
    {EINVAL, {WINDOW_TEXT("недопустимый аргумент"), VIEWER_TEXT("Invalid argument")}},
};

const OwnReasonRow ErrorReason::OwnReasons[] = {
    // The matrix file (core/HeightMatrix).
    {"holds (\\d+) bytes, fewer than the (\\d+) of a matrix file", "tt",
        {WINDOW_TEXT("слишком короткий для файла матрицы (%1 из %2 байт)"),
            VIEWER_TEXT("holds %1 bytes, fewer than the %2 of a matrix file")}},
    {"a matrix file holds (\\d+) bytes, these are (\\d+)", "tt",
        {WINDOW_TEXT("слишком мало байт для файла матрицы (%2 из %1)"),
            VIEWER_TEXT("a matrix file holds %1 bytes, these are %2")}},
    // Reading and writing files (core/FileAccess, core/FileIdentity, platform/ExportFiles).
    {"changed while it was read", "",
        {WINDOW_TEXT("файл изменился во время чтения"), VIEWER_TEXT("changed while it was read")}},
    {"not a regular file", "", {WINDOW_TEXT("это не обычный файл"), VIEWER_TEXT("not a regular file")}},
    {"it is not a regular file", "",
        {WINDOW_TEXT("это не обычный файл (папка или устройство)"), VIEWER_TEXT("it is not a regular file")}},
    {"it is (.+); choose another output", "w",
        {WINDOW_TEXT("это %1; выберите другой файл"), VIEWER_TEXT("it is %1; choose another output")}},
    {"the file exists", "", {WINDOW_TEXT("такой файл уже есть"), VIEWER_TEXT("the file exists")}},
    {"the folder (.+) does not exist", "p", {WINDOW_TEXT("папки %1 нет"), VIEWER_TEXT("the folder %1 does not exist")}},
    // Pictures (platform/MapImage, platform/PictureCompleteness).
    {"File not found", "", {WINDOW_TEXT("файл не найден"), VIEWER_TEXT("File not found")}},
    {"the file changed while it was read \\(a save under way\\?\\)", "",
        {WINDOW_TEXT("файл изменился во время чтения (его как раз сохраняют?)"),
            VIEWER_TEXT("the file changed while it was read (a save under way?)")}},
    {"the file is empty", "", {WINDOW_TEXT("файл пуст"), VIEWER_TEXT("the file is empty")}},
    {"the file is larger than the (\\d+) MiB a picture may take", "t",
        {WINDOW_TEXT("файл больше %1 МиБ, допустимых для картинки"),
            VIEWER_TEXT("the file is larger than the %1 MiB a picture may take")}},
    {"the picture claims (\\d+) x (\\d+) pixels, too many to load", "tt",
        {WINDOW_TEXT("по заголовку размер картинки %1 × %2 — слишком много для загрузки"),
            VIEWER_TEXT("the picture claims %1 x %2 pixels, too many to load")}},
    {"not a picture that can be read", "",
        {WINDOW_TEXT("файл не читается как картинка"), VIEWER_TEXT("not a picture that can be read")}},
    {"the file is cut short \\((\\d+) bytes, too short for a BMP header\\)", "t",
        {WINDOW_TEXT("файл обрезан (длина %1 — мало даже для заголовка BMP)"),
            VIEWER_TEXT("the file is cut short (%1 bytes, too short for a BMP header)")}},
    {"the file is cut short \\((\\d+) bytes, its header promises (\\d+)\\)", "tt",
        {WINDOW_TEXT("файл обрезан (длина %1, а заголовок обещает %2)"),
            VIEWER_TEXT("the file is cut short (%1 bytes, its header promises %2)")}},
    {"the file is cut short \\((\\d+) bytes, the PNG ends before its IEND chunk\\)", "t",
        {WINDOW_TEXT("файл обрезан (длина %1, PNG кончается раньше блока IEND)"),
            VIEWER_TEXT("the file is cut short (%1 bytes, the PNG ends before its IEND chunk)")}},
    {"the file is cut short \\((\\d+) bytes, the GIF ends before its trailer\\)", "t",
        {WINDOW_TEXT("файл обрезан (длина %1, GIF кончается без завершающего маркера)"),
            VIEWER_TEXT("the file is cut short (%1 bytes, the GIF ends before its trailer)")}},
    {"the file is cut short \\((\\d+) bytes, the JPEG ends before its EOI marker\\)", "t",
        {WINDOW_TEXT("файл обрезан (длина %1, JPEG кончается раньше маркера EOI)"),
            VIEWER_TEXT("the file is cut short (%1 bytes, the JPEG ends before its EOI marker)")}},
    {"the file is cut short \\((\\d+) bytes, its text ends before the closing \\};\\)", "t",
        {WINDOW_TEXT("файл обрезан (длина %1, текст кончается раньше закрывающих «};»)"),
            VIEWER_TEXT("the file is cut short (%1 bytes, its text ends before the closing };)")}},
    {"the PNG's chunk at byte (\\d+) is damaged \\(its type is not four letters\\)", "t",
        {WINDOW_TEXT("блок PNG на байте %1 повреждён (его тип — не четыре буквы)"),
            VIEWER_TEXT("the PNG's chunk at byte %1 is damaged (its type is not four letters)")}},
    {"the PNG's ([A-Za-z]{4}) chunk at byte (\\d+) is damaged \\(its CRC does not match\\)", "tt",
        {WINDOW_TEXT("блок %1 в PNG на байте %2 повреждён (не сходится CRC)"),
            VIEWER_TEXT("the PNG's %1 chunk at byte %2 is damaged (its CRC does not match)")}},
    // The texts of the four boxes (core/MatrixBuilder).
    {"the (.+) text \"(.*)\" is not a number", "wt",
        {WINDOW_TEXT("текст «%2» в поле «%1» — не число"), VIEWER_TEXT("the %1 text \"%2\" is not a number")}},
    {"the (.+) text \"(.*)\" is out of range", "wt",
        {WINDOW_TEXT("число «%2» в поле «%1» вне допустимого диапазона"),
            VIEWER_TEXT("the %1 text \"%2\" is out of range")}},
    {"the height span (.+) is out of range", "t",
        {WINDOW_TEXT("разница высот %1 вне допустимого диапазона"), VIEWER_TEXT("the height span %1 is out of range")}},
    {"the height at cell \\((\\d+), (\\d+)\\) is out of range", "tt",
        {WINDOW_TEXT("высота в ячейке (%1, %2) вне допустимого диапазона"),
            VIEWER_TEXT("the height at cell (%1, %2) is out of range")}},
    // Elevation data shown through hillwright-import (the viewer).
    {"showing elevation data needs the hillwright-import package, which is not installed \\(apt-get install "
     "hillwright-import\\)",
        "",
        {WINDOW_TEXT("для данных рельефа нужен пакет hillwright-import, а он не установлен (apt-get install "
                     "hillwright-import)"),
            VIEWER_TEXT("showing elevation data needs the hillwright-import package, which is not installed "
                        "(apt-get install hillwright-import)")}},
    {"(.+): the import did not finish in a minute", "p",
        {WINDOW_TEXT("%1: импорт не завершился за минуту"), VIEWER_TEXT("%1: the import did not finish in a minute")}},
    {"(.+): the import failed \\(exit (\\d+)\\)", "pt",
        {WINDOW_TEXT("%1: импорт не удался (код выхода %2)"), VIEWER_TEXT("%1: the import failed (exit %2)")}},
    {"cannot make a temporary folder for the import: (.*)", "t",
        {WINDOW_TEXT("не удаётся создать временную папку для импорта: %1"),
            VIEWER_TEXT("cannot make a temporary folder for the import: %1")}},
};

const WordRow ErrorReason::Words[] = {
    {VIEWER_TEXT("width"), WINDOW_TEXT("ширина")},
    {VIEWER_TEXT("length"), WINDOW_TEXT("длина")},
    {VIEWER_TEXT("minimum height"), WINDOW_TEXT("минимальная высота")},
    {VIEWER_TEXT("maximum height"), WINDOW_TEXT("максимальная высота")},
    {VIEWER_TEXT("the map opened"), WINDOW_TEXT("открытая карта")},
    {VIEWER_TEXT("the file shown"), WINDOW_TEXT("файл, который сейчас показан")},
    {VIEWER_TEXT("the gradient in use"), WINDOW_TEXT("градиент, который сейчас используется")},
};

// The text in program's language: its source text, through the installed translation.
template <typename Context> QString translated(DesktopProgram program, const char *window, const char *viewer)
{
    return Context::tr(program == DesktopProgram::Window ? window : viewer);
}

template <typename Context> QString translated(DesktopProgram program, const Texts &texts)
{
    return translated<Context>(program, texts.window, texts.viewer);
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

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString wordText(DesktopProgram program, const QString &word)
{
    for (const WordRow &row : ErrorReason::Words) {
        if (word == QLatin1String(row.viewer))
            return translated<ErrorReason>(program, row.window, row.viewer);
    }
    return word;
}

// The reason in program's language: the system's by its errno when the core gave the system's
// words, else the program's own by its pattern, else as the core gave it.
QString reasonText(DesktopProgram program, const core::Error &error)
{
    const std::string &reason = error.reason();
    if (error.errnoValue() != 0 && reason == std::strerror(error.errnoValue())) {
        for (const SystemReasonRow &row : ErrorReason::SystemReasons) {
            if (row.errnoValue == error.errnoValue())
                return translated<ErrorReason>(program, row.texts);
        }
        return QString::fromLocal8Bit(reason); // the system's own words, in its own language
    }
    QString text = QString::fromLocal8Bit(reason);
    for (const OwnReasonRow &row : ErrorReason::OwnReasons) {
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(QString::fromUtf8(row.pattern)));
        const QRegularExpressionMatch match = pattern.match(text);
        if (!match.hasMatch())
            continue;
        QStringList values;
        for (int group = 1; group <= match.lastCapturedIndex(); ++group) {
            const QString captured = match.captured(group);
            const char kind = std::size_t(group) <= std::strlen(row.captures) ? row.captures[group - 1] : 't';
            values << (kind == 'p' ? nativePath(captured) : kind == 'w' ? wordText(program, captured) : captured);
        }
        return filledIn(translated<ErrorReason>(program, row.texts), values);
    }
    return text;
}

// The core's sentence with the file's name taken out as %1 and the reason as %2 ("Cannot open %1
// for writing: %2"), or nothing when the sentence does not end in the reason or lacks the name.
std::optional<std::string> sentenceKey(const core::Error &error)
{
    std::string message = error.what();
    const std::string &reason = error.reason();
    if (message.size() < reason.size() || message.compare(message.size() - reason.size(), reason.size(), reason) != 0)
        return std::nullopt;
    message.resize(message.size() - reason.size());
    if (!error.path().empty()) {
        const std::string name = core::PathText(error.path()); // as the core wrote it
        const std::size_t at = message.find(name);
        if (name.empty() || at == std::string::npos)
            return std::nullopt;
        message.replace(at, name.size(), "%1");
    }
    return message + "%2";
}

QString describeOwn(DesktopProgram program, const core::Error &error)
{
    QString reason = reasonText(program, error);
    const QString path = error.path().empty() ? QString() : nativePath(QtPath(error.path()));
    const std::optional<std::string> key = sentenceKey(error);
    if (key && *key == "%2")
        return reason;
    if (key) {
        for (const SentenceRow &row : ErrorReport::Sentences) {
            if (*key == row.viewer)
                return filledIn(translated<ErrorReport>(program, row.window, row.viewer), {path, reason});
        }
    }
    // A sentence of no row: the file and the reason, in any language.
    return path.isEmpty() ? reason : path + QStringLiteral(": ") + reason;
}

QString numberDescription(DesktopProgram program, core::ErrorNumber number)
{
    for (const NumberRow &row : ErrorReport::Numbers) {
        if (row.number == number)
            return translated<ErrorReport>(program, row.texts);
    }
    return QString::fromUtf8(core::ErrorDescription(number));
}

QString heading(DesktopProgram program, const std::exception &error, const QString &text)
{
    const core::ErrorNumber number = core::ErrorNumberOf(error);
    return filledIn(
        translated<ErrorReport>(program, ErrorReport::Heading), {QString::number(static_cast<int>(number)), text});
}

} // namespace

QString DescribeFailure(DesktopProgram program, const std::exception &error)
{
    if (const auto *own = dynamic_cast<const core::Error *>(&error))
        return describeOwn(program, *own);
    if (dynamic_cast<const std::bad_alloc *>(&error) != nullptr)
        return numberDescription(program, core::ErrorNumber::OutOfMemory);
    return QString::fromLocal8Bit(error.what()); // a fault of the program itself, in its developers' words
}

QString ErrorReportText(DesktopProgram program, const std::exception &error)
{
    QString text = heading(program, error, numberDescription(program, core::ErrorNumberOf(error)));
    if (dynamic_cast<const std::bad_alloc *>(&error) == nullptr) {
        const QString described = DescribeFailure(program, error);
        if (!described.isEmpty())
            text += QStringLiteral("\n\n") + described;
    }
    return text;
}

QString ErrorLineText(DesktopProgram program, const std::exception &error)
{
    return heading(program, error, DescribeFailure(program, error));
}

} // namespace platform
