// The error reports of both GUI programs in both languages: each kind of failure, raised where it
// is seen, reaches the window and the viewer with its number, its file in the system's spelling
// and its reason in the language chosen. The Russian comes from the error reports' catalogue
// (translations/hillwright-errors_ru.ts) that each program installs beside its own, so a text
// missing from it, or a program that does not load it, fails here.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "core/Errors.h"
#include "core/FileAccess.h"
#include "core/FileIdentity.h"
#include "core/HeightMatrix.h"
#include "core/MatrixBuilder.h"
#include "platform/ErrorWording.h"
#include "platform/ExportFiles.h"
#include "platform/FileSystemPath.h"
#include "platform/Languages.h"
#include "platform/MapImage.h"
#include "tests/support/InProcessBuild.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/Pictures.h"
#include "tests/support/SymbolicLinks.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::DesktopProgram;
using platform::Language;

// How a file of the test looks in a report.
QString Shown(const fs::path &path)
{
    return QDir::toNativeSeparators(platform::QtPath(path));
}

void WriteBytes(const fs::path &path, const QByteArray &bytes)
{
    QFile file(platform::QtPath(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

class ErrorReportsTest : public ::testing::Test {
protected:
    fs::path file(const std::string &name) const { return m_folder / name; }

    // The failure raise throws, caught as the programs catch it; the failure when it throws none.
    static std::exception_ptr caught(const std::function<void()> &raise)
    {
        try {
            raise();
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    testsupport::TempFolder m_folder;
};

TEST_F(ErrorReportsTest, EachKindInBothProgramsAndBothLanguages)
{
    // A file of 100 bytes, a map picture and a BMP cut after its first rows.
    WriteBytes(file("short.mtx"), QByteArray(100, '\0'));
    const fs::path map = platform::FileSystemPath(testsupport::WriteMap(
        platform::QtPath(file("map.bmp")), testsupport::Side, testsupport::Side, testsupport::RampGreys));
    const QByteArray bmp = testsupport::BmpBytes(4, 4, 0, {0, 0xFFFFFF}, QByteArray(16, '\1'));
    WriteBytes(file("cut.bmp"), bmp.left(bmp.size() - 6));
    WriteBytes(file("empty.bmp"), {});
    // An icon whose first image is a PNG that begins with IEND, not IHDR: a reason within a reason.
    const QByteArray noHeaderPng = QByteArray::fromHex("89504e470d0a1a0a0000000049454e44ae426082");
    WriteBytes(file("icon.ico"),
        QByteArray::fromHex("000001000100") + QByteArray::fromHex("10100000010020") + QByteArray::fromHex("00") +
            QByteArray::fromHex("14000000") + QByteArray::fromHex("16000000") + noHeaderPng);
#ifdef _WIN32
    const testsupport::NamedPipe pipe;
    ASSERT_TRUE(pipe.made());
    const fs::path pipeName = pipe.path();
#else
    ASSERT_EQ(::mkfifo(file("pipe.mtx").c_str(), 0600), 0);
    fs::create_symlink("loop.mtx", file("loop.mtx"));
    const fs::path pipeName = file("pipe.mtx");
#endif
    fs::create_directory(file("temp.mtx"));
    const fs::path tooLong = file(std::string(300, 'n') + ".mtx");

    struct Row {
        const char *what;
        std::function<void()> raise;
        fs::path path; // %1 of the reports
        QString other; // %2 of the reports
        const char *russian;
        const char *english;
    };
    const auto texts = [](std::string width, std::string length) {
        core::TextFields fields;
        fields.width = std::move(width);
        fields.length = std::move(length);
        return fields;
    };
    const Row rows[] = {
        {"a matrix file cut short", [&] { core::ReadMatrixFile(file("short.mtx")); }, file("short.mtx"), {},
            "Ошибка 321: Недопустимый формат файла\n\n%1: слишком короткий для файла матрицы (100 из 20180 байт)",
            "Error 321: Invalid file format\n\n%1 holds 100 bytes, fewer than the 20180 of a matrix file"},
        {"a matrix file that is not there", [&] { core::ReadMatrixFile(file("none.mtx")); }, file("none.mtx"), {},
            "Ошибка 53: Файл не найден\n\nНе удаётся открыть %1 для чтения: нет такого файла или папки",
            "Error 53: File not found\n\nCannot open %1 for reading: No such file or directory"},
        {"a folder on the way that is not there",
            [&] { core::WriteMatrixFile(core::HeightMatrix{}, file("maps") / "hill.mtx"); }, file("maps") / "hill.mtx",
            {}, "Ошибка 76: Путь не найден\n\nНе удаётся открыть %1 для записи: нет такого файла или папки",
            "Error 76: Path not found\n\nCannot open %1 for writing: No such file or directory"},
        // Windows tells a file on the way as a folder that is not there.
        {"a file where a folder belongs", [&] { core::ReadMatrixFile(file("short.mtx") / "x.mtx"); },
            file("short.mtx") / "x.mtx", {},
#ifdef _WIN32
            "Ошибка 76: Путь не найден\n\nНе удаётся открыть %1 для чтения: нет такого файла или папки",
            "Error 76: Path not found\n\nCannot open %1 for reading: No such file or directory"},
#else
            "Ошибка 76: Путь не найден\n\nНе удаётся открыть %1 для чтения: часть пути — не папка",
            "Error 76: Path not found\n\nCannot open %1 for reading: Not a directory"},
#endif
        {"a folder where the matrix goes", [&] { core::WriteMatrixFile(core::HeightMatrix{}, file("temp.mtx")); },
            file("temp.mtx"), {},
            "Ошибка 75: Ошибка доступа к пути или файлу\n\nНе удаётся открыть %1 для записи: это папка, а не файл",
            "Error 75: Path/File access error\n\nCannot open %1 for writing: Is a directory"},
        {"a pipe named as a matrix", [&] { core::ReadMatrixFile(pipeName); }, pipeName, {},
            "Ошибка 75: Ошибка доступа к пути или файлу\n\nНе удаётся открыть %1 для чтения: это не обычный файл",
            "Error 75: Path/File access error\n\nCannot open %1 for reading: not a regular file"},
        {"a name too long", [&] { core::WriteMatrixFile(core::HeightMatrix{}, tooLong); }, tooLong, {},
            "Ошибка 75: Ошибка доступа к пути или файлу\n\nНе удаётся открыть %1 для записи: слишком длинное имя "
            "файла",
            "Error 75: Path/File access error\n\nCannot open %1 for writing: File name too long"},
        {"a link to itself", [&] { core::ReadMatrixFile(file("loop.mtx")); }, file("loop.mtx"), {},
            "Ошибка 75: Ошибка доступа к пути или файлу\n\nНе удаётся открыть %1 для чтения: слишком много уровней "
            "символических ссылок",
            "Error 75: Path/File access error\n\nCannot open %1 for reading: Too many levels of symbolic links"},
        // Root passes every permission check and no disk fills on demand: these are raised as the
        // file access raises them when the system refuses.
        {"permission denied",
            [&] { throw core::FileError(file("hill.mtx"), core::FileAction::OpenForWriting, EACCES); },
            file("hill.mtx"), {}, "Ошибка 70: Доступ запрещён\n\nНе удаётся открыть %1 для записи: отказано в доступе",
            "Error 70: Permission denied\n\nCannot open %1 for writing: Permission denied"},
        // Windows tells a file another program holds open so (a sharing or lock violation).
        {"a file in use",
            [&] { throw core::FileError(file("hill.mtx"), core::FileAction::OpenForWriting, core::Reason::InUse); },
            file("hill.mtx"), {},
            "Ошибка 75: Ошибка доступа к пути или файлу\n\nНе удаётся открыть %1 для записи: файл занят другой "
            "программой",
            "Error 75: Path/File access error\n\nCannot open %1 for writing: in use by another program"},
        {"a full disk", [&] { throw core::FileError(file("hill.mtx"), core::FileAction::Write, ENOSPC); },
            file("hill.mtx"), {}, "Ошибка 61: Диск заполнен\n\nНе удаётся записать %1: на диске не осталось места",
            "Error 61: Disk full\n\nCannot write %1: No space left on device"},
        {"a read-only file system", [&] { throw core::FileError(file("hill.mtx"), core::FileAction::Rename, EROFS); },
            file("hill.mtx"), {},
            "Ошибка 70: Доступ запрещён\n\nНе удаётся заменить %1 новой версией: файловая система доступна только "
            "для чтения",
            "Error 70: Permission denied\n\nCannot rename %1: Read-only file system"},
        {"a system reason of no row: the system's own words",
            [&] { throw core::FileError(file("hill.mtx"), core::FileAction::Rename, EXDEV); }, file("hill.mtx"),
            QString::fromLocal8Bit(std::strerror(EXDEV)),
            "Ошибка 75: Ошибка доступа к пути или файлу\n\nНе удаётся заменить %1 новой версией: %2",
            "Error 75: Path/File access error\n\nCannot rename %1: %2"},
        {"a file changed while it was read", [&] { throw core::FileChangedError(file("map.bmp")); }, file("map.bmp"),
            {}, "Ошибка 75: Ошибка доступа к пути или файлу\n\n%1: файл изменился во время чтения",
            "Error 75: Path/File access error\n\n%1 changed while it was read"},
        {"a picture cut short", [&] { platform::ReadPicture(platform::QtPath(file("cut.bmp"))); }, file("cut.bmp"), {},
            "Ошибка 321: Недопустимый формат файла\n\nНе удаётся загрузить %1: файл обрезан (длина 72, а заголовок "
            "обещает 78)",
            "Error 321: Invalid file format\n\nCannot load %1: the file is cut short (72 bytes, its header promises "
            "78)"},
        {"an empty picture", [&] { platform::ReadPicture(platform::QtPath(file("empty.bmp"))); }, file("empty.bmp"), {},
            "Ошибка 321: Недопустимый формат файла\n\nНе удаётся загрузить %1: файл пуст",
            "Error 321: Invalid file format\n\nCannot load %1: the file is empty"},
        {"an icon whose first image is damaged", [&] { platform::ReadPicture(platform::QtPath(file("icon.ico"))); },
            file("icon.ico"), {},
            "Ошибка 321: Недопустимый формат файла\n\nНе удаётся загрузить %1: первое изображение значка: PNG не "
            "начинается с блока IHDR",
            "Error 321: Invalid file format\n\nCannot load %1: the icon's first image: the PNG does not begin with its "
            "IHDR chunk"},
        {"a picture that is not there", [&] { platform::ReadPicture(platform::QtPath(file("none.bmp"))); },
            file("none.bmp"), {}, "Ошибка 53: Файл не найден\n\nНе удаётся загрузить %1: файл не найден",
            "Error 53: File not found\n\nCannot load %1: File not found"},
        {"an output that is the map opened",
            [&] {
                const core::ReadFile inputs[] = {{map, "the map opened"}};
                core::RefuseOutputOverInput(map, inputs);
            },
            map, {},
            "Ошибка 75: Ошибка доступа к пути или файлу\n\nНе удаётся записать %1: это открытая карта; выберите "
            "другой файл",
            "Error 75: Path/File access error\n\nCannot write %1: it is the map opened; choose another output"},
        {"an export into a folder that is not there",
            [&] { platform::WriteFileWhole(platform::QtPath(file("no") / "relief.png"), QByteArray("png")); },
            file("no") / "relief.png", Shown(file("no")),
            "Ошибка 76: Путь не найден\n\nНе удаётся записать %1: папки %2 нет",
            "Error 76: Path not found\n\nCannot write %1: the folder %2 does not exist"},
        {"a width that is no number", [&] { testsupport::MatrixFileOf(map, texts("abc", "2000")); }, {}, {},
            "Ошибка 13: Несоответствие типа\n\nтекст «abc» в поле «ширина» — не число",
            "Error 13: Type mismatch\n\nthe width text \"abc\" is not a number"},
        {"a length too large", [&] { testsupport::MatrixFileOf(map, texts("2000", "1e20")); }, {}, {},
            "Ошибка 6: Переполнение\n\nчисло «1e20» в поле «длина» вне допустимого диапазона",
            "Error 6: Overflow\n\nthe length text \"1e20\" is out of range"},
        {"memory running out", [] { throw std::bad_alloc(); }, {}, {}, "Ошибка 7: Недостаточно памяти",
            "Error 7: Out of memory"},
        {"a fault of the program, in its developers' words", [] { throw std::out_of_range("cell (71, 0)"); }, {}, {},
            "Ошибка 9: Индекс вне допустимого диапазона\n\ncell (71, 0)",
            "Error 9: Subscript out of range\n\ncell (71, 0)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        if (!testsupport::SymbolicLinksMade && row.path == file("loop.mtx"))
            continue; // testsupport::NoSymbolicLinks
        const std::exception_ptr failure = caught(row.raise);
        ASSERT_TRUE(failure) << "nothing was thrown";
        const auto expected = [&row](const char *text) {
            return QString::fromUtf8(text)
                .replace(QStringLiteral("%1"), row.path.empty() ? QString() : Shown(row.path))
                .replace(QStringLiteral("%2"), row.other);
        };
        const auto report = [&failure](DesktopProgram program) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception &error) {
                return platform::ErrorReportText(program, error);
            }
        };
        // Each program in the texts' English, then in each translation.
        for (const DesktopProgram program : {DesktopProgram::Window, DesktopProgram::Viewer}) {
            SCOPED_TRACE(program == DesktopProgram::Window ? "window" : "viewer");
            EXPECT_EQ(report(program), expected(row.english));
            {
                const platform::Translations english(program, Language::English);
                EXPECT_EQ(report(program), expected(row.english));
            }
            {
                const platform::Translations russian(program, Language::Russian);
                EXPECT_EQ(report(program), expected(row.russian));
            }
        }
    }
}

// The viewer's status bar carries the same in one line.
TEST_F(ErrorReportsTest, OneLineForTheStatusBar)
{
    WriteBytes(file("short.mtx"), QByteArray(3, '\0'));
    try {
        core::ReadMatrixFile(file("short.mtx"));
        FAIL() << "a 3-byte matrix was read";
    } catch (const core::Error &error) {
        EXPECT_EQ(platform::ErrorLineText(DesktopProgram::Viewer, error),
            QStringLiteral("Error 321: %1 holds 3 bytes, fewer than the 20180 of a matrix file")
                .arg(Shown(file("short.mtx"))));
        const platform::Translations russian(DesktopProgram::Viewer, Language::Russian);
        EXPECT_EQ(platform::ErrorLineText(DesktopProgram::Viewer, error),
            QStringLiteral("Ошибка 321: %1: слишком короткий для файла матрицы (3 из 20180 байт)")
                .arg(Shown(file("short.mtx"))));
    }
}

} // namespace
