// Every kind of failure, raised where it really arises (a missing file, a pipe, a folder, a picture
// cut short, memory running out, a bad text, a matrix file that is none, a paint that cannot be
// exact, an output that is an input), reaches the user of each program that can meet it: the
// converter and the viewer with a line on stderr and their exit code, the window with its error
// report (number, native path, reason). One table of faults, each driven through all three.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "ScriptedToolkit.h"
#include "core/Errors.h"
#include "core/HeightMatrix.h"
#include "platform/Languages.h"
#include "tests/support/Pictures.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SmallExtentMatrix.h"
#include "tests/support/SymbolicLinks.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualMemory.h"
#include "ui/MapWindow.h"
#include "ui/WindowLayout.h"
#include "ui/WindowOptions.h"

namespace uitest {
namespace {

namespace fs = std::filesystem;
using core::ErrorNumber;
using Kind = ScriptedToolkit::Dialog::Kind;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SanitizedBuild = true; // a sanitizer's shadow memory does not fit under a memory limit
#else
constexpr bool SanitizedBuild = false;
#endif
#ifdef _WIN32
constexpr bool MemoryLimits = false; // Windows has no `ulimit -v` for a process or its children
#else
constexpr bool MemoryLimits = true;
#endif

// What a program does with the fault.
enum class Outcome {
    Reported,  // fails, telling the user
    Ignored,   // the window's open: a file that is no readable picture ends the command quietly
    Converts,  // no failure at all: the matrix (or the snapshot) is written
    CannotMeet // the program reads no such file and takes no such text
};

// The converter or the viewer: its command line (names relative to the case's folder, where it
// runs), the exit code, and what the stderr line must carry: the file it names (empty: none) and
// a part of the reason.
struct ProgramUse {
    Outcome outcome = Outcome::CannotMeet;
    std::vector<std::string> args{};
    int exitCode = 1;
    const char *subject = "";
    const char *reason = "";
};

// The window over the case's folder as its program folder: started (Start), given the command-line
// word file (Options), or started with map.bmp open, text typed into box, and then told to open
// file, to save under the name file (empty: a build that fails asks for none) or to preview. The
// report must carry the error number, the file (made a native full path; empty: none) and a part
// of the reason; a usage error, the option and the reason on stderr.
struct WindowUse {
    enum class Step { Start, Options, Open, Save, Preview };
    Outcome outcome = Outcome::CannotMeet;
    Step step = Step::Start;
    const char *file = "";
    std::optional<ui::Role> box{};
    const char *text = "";
    std::optional<ErrorNumber> number{};
    const char *subject = "";
    const char *reason = "";
};

// One fault: how it is made in a folder that already holds a good map (map.bmp), the grey-ramp
// gradient (gradient.pix) and a matrix (hill.mtx); and how each program meets it.
struct Fault {
    const char *what;
    void (*make)(const fs::path &folder);
    bool outOfMemory; // every program runs under a memory limit that a small map fits in
    ProgramUse converter;
    WindowUse window;
    ProgramUse viewer;
    bool posixOnly = false; // a fault Windows cannot make: no pipe is put under a file's name there
};

using Step = WindowUse::Step;
constexpr auto Reported = Outcome::Reported;

void nothing(const fs::path &) {}

// A virtual memory limit (`ulimit -v`) that each spawned program starts and converts a small map
// under, and a picture that decodes to 256 MB of pixels from a sparse file.
#ifndef _WIN32
constexpr rlim_t ProgramMemory = rlim_t{220} << 20;
#endif
constexpr std::int64_t WindowHeadroom = std::int64_t{32} << 20;

void makeWidePicture(const fs::path &folder)
{
    // An 8-bit header of the right size, made 24-bit: 8000 x 8000 pixels of 3 bytes, no palette.
    QByteArray header = testsupport::BmpBytes(8000, 8000, 0, {}, {});
    const std::uint32_t pixelBytes = std::uint32_t{8000} * 8000 * 3;
    qToLittleEndian(std::uint32_t{54} + pixelBytes, header.data() + 2);
    qToLittleEndian(std::uint16_t{24}, header.data() + 28);
    qToLittleEndian(pixelBytes, header.data() + 34);
    const QString path = QString::fromStdString((folder / "wide.bmp").string());
    ASSERT_EQ(testsupport::WriteAll(path, header), path);
    fs::resize_file(folder / "wide.bmp", 54 + std::uintmax_t{pixelBytes});
}

const Fault Faults[] = {
    {"a missing map", nothing, false,
        {Reported, {"convert", "missing.bmp", "-o", "out.mtx", "--gradient", "gradient.pix"}, 1, "missing.bmp",
            "file not found"},
        {Outcome::Ignored, Step::Open, "missing.bmp"},
        {Reported, {"missing.bmp", "--gradient", "gradient.pix", "--snapshot", "view.png"}, 1, "missing.bmp",
            "no such file or directory"}},
    {"an output folder that does not exist", nothing, false,
        {Reported, {"convert", "map.bmp", "-o", "nowhere/out.mtx", "--gradient", "gradient.pix"}, 1, "nowhere/out.mtx",
            "no such file or directory"},
        {Reported, Step::Save, "nowhere/out", {}, "", ErrorNumber::PathNotFound, "nowhere/out.mtx",
            "no such file or directory"},
        {Reported, {"map.bmp", "--gradient", "gradient.pix", "--snapshot", "nowhere/view.png"}, 1, "nowhere",
            "does not exist"}},
    {"a pipe for the gradient",
        []([[maybe_unused]] const fs::path &folder) {
#ifndef _WIN32
            fs::remove(folder / "gradient.pix");
            ASSERT_EQ(::mkfifo((folder / "gradient.pix").c_str(), 0600), 0);
#endif
        },
        false,
        {Reported, {"convert", "map.bmp", "-o", "out.mtx", "--gradient", "gradient.pix"}, 1, "gradient.pix",
            "not a regular file"},
        {Reported, Step::Start, "", {}, "", ErrorNumber::FileAccess, "gradient.pix", "not a regular file"},
        {Reported, {"map.bmp", "--gradient", "gradient.pix", "--snapshot", "view.png"}, 1, "gradient.pix",
            "not a regular file"},
        true},
    {"a folder for the gradient",
        [](const fs::path &folder) {
            fs::remove(folder / "gradient.pix");
            fs::create_directory(folder / "gradient.pix");
        },
        false,
        {Reported, {"convert", "map.bmp", "-o", "out.mtx", "--gradient", "gradient.pix"}, 1, "gradient.pix",
            "is a directory"},
        {Reported, Step::Start, "", {}, "", ErrorNumber::FileAccess, "gradient.pix", "is a directory"},
        {Reported, {"map.bmp", "--gradient", "gradient.pix", "--snapshot", "view.png"}, 1, "gradient.pix",
            "is a directory"}},
    {"a folder for the map", [](const fs::path &folder) { fs::create_directory(folder / "folder.bmp"); }, false,
        {Reported, {"convert", "folder.bmp", "-o", "out.mtx", "--gradient", "gradient.pix"}, 1, "folder.bmp",
            "is a directory"},
        {Outcome::Ignored, Step::Open, "folder.bmp"},
        {Reported, {"folder.bmp", "--gradient", "gradient.pix", "--snapshot", "view.png"}, 1, "folder.bmp",
            "is a directory"}},
    {"a picture cut short",
        [](const fs::path &folder) {
            fs::copy_file(folder / "map.bmp", folder / "cut.bmp"), fs::resize_file(folder / "cut.bmp", 300);
        },
        false,
        {Reported, {"convert", "cut.bmp", "-o", "out.mtx", "--gradient", "gradient.pix"}, 1, "cut.bmp", "cut short"},
        {Outcome::Ignored, Step::Open, "cut.bmp"},
        {Reported, {"cut.bmp", "--gradient", "gradient.pix", "--snapshot", "view.png"}, 1, "cut.bmp", "cut short"}},
    {"a picture too large for the memory left", makeWidePicture, true,
        {Reported, {"convert", "wide.bmp", "-o", "out.mtx", "--gradient", "gradient.pix"}, 1, "wide.bmp",
            "out of memory"},
        // std::bad_alloc names no file; the report has the number and the description.
        {Reported, Step::Open, "wide.bmp", {}, "", ErrorNumber::OutOfMemory, "", "out of memory"},
        {Reported, {"wide.bmp", "--gradient", "gradient.pix", "--snapshot", "view.png"}, 1, "wide.bmp",
            "out of memory"}},
    {"a height text that is no number", nothing, false,
        {Reported, {"convert", "map.bmp", "-o", "out.mtx", "--gradient", "gradient.pix", "--max", "abc"}, 1, "map.bmp",
            "\"abc\" is not a number"},
        {Reported, Step::Save, "", ui::Role::MaximumBox, "abc", ErrorNumber::Conversion, "", "\"abc\" is not a number"},
        {Reported, {"map.bmp", "--gradient", "gradient.pix", "--max", "abc", "--snapshot", "view.png"}, 1, "",
            "\"abc\" is not a number"}},
    {"a length text too large", nothing, false,
        {Reported, {"convert", "map.bmp", "-o", "out.mtx", "--gradient", "gradient.pix", "--length", "1e20"}, 1,
            "map.bmp", "\"1e20\" is out of range"},
        {Reported, Step::Preview, "", ui::Role::LengthBox, "1e20", ErrorNumber::Overflow, "",
            "\"1e20\" is out of range"},
        {Reported, {"map.bmp", "--gradient", "gradient.pix", "--length", "1e20", "--snapshot", "view.png"}, 1, "",
            "\"1e20\" is out of range"}},
    {"an option's text that it cannot take", nothing, false,
        {Reported, {"export", "hill.mtx", "-o", "hill.asc", "--cellsize", "abc"}, 2, "--cellsize", "must be a number"},
        {Reported, Step::Options, "--language=xx", {}, "", {}, "--language", "xx"},
        {Reported, {"hill.mtx", "--azimuth", "abc", "--snapshot", "view.png"}, 2, "--azimuth", "must be a number"}},
    {"a gradient shorter than its 1024 bytes",
        [](const fs::path &folder) { fs::resize_file(folder / "gradient.pix", 1000); }, false,
        {Outcome::Converts, {"convert", "map.bmp", "--gradient", "gradient.pix", "-o", "out.mtx"}, 0},
        {Outcome::Converts, Step::Save, "out"},
        {Outcome::Converts, {"map.bmp", "--gradient", "gradient.pix", "--snapshot", "view.png"}, 0}},
    {"a matrix file that is no matrix",
        [](const fs::path &folder) { fs::copy_file(folder / "map.bmp", folder / "map.mtx"); }, false,
        {Reported, {"info", "map.mtx"}, 1, "map.mtx", "fewer than the 20180 of a matrix file"}, {},
        {Reported, {"map.mtx", "--snapshot", "view.png"}, 1, "map.mtx", "fewer than the 20180 of a matrix file"}},
    {"a paint that cannot be exact",
        [](const fs::path &folder) { core::WriteMatrixFile(*testsupport::SmallExtentMatrix(), folder / "low.mtx"); },
        false,
        {Reported, {"paint", "low.mtx", "-o", "low.bmp", "--gradient", "gradient.pix", "--min", "0"}, 1, "low.mtx",
            "cannot give"},
        {}, {}},
    {"an output that is the gradient in use",
        [](const fs::path &folder) {
            // A symbolic link, or a hard link where the tests make none: the gradient either way.
            if (testsupport::SymbolicLinksMade)
                fs::create_symlink("gradient.pix", folder / "link.mtx");
            else
                fs::create_hard_link(folder / "gradient.pix", folder / "link.mtx");
        },
        false,
        {Reported, {"convert", "map.bmp", "-o", "link.mtx", "--gradient", "gradient.pix"}, 1, "link.mtx",
            "the gradient in use"},
        {Reported, Step::Save, "link", {}, "", ErrorNumber::FileAccess, "link.mtx", "the gradient in use"},
        {Reported, {"map.bmp", "--gradient", "gradient.pix", "--snapshot", "link.mtx"}, 1, "link.mtx",
            "the gradient in use"}},
};

bool containsText(const QString &text, const char *part)
{
    return text.contains(QString::fromUtf8(part), Qt::CaseInsensitive);
}

// Whether one line of what the program wrote carries both the file (in the system's spelling)
// and the reason.
bool saysOnOneLine(const std::string &err, const char *subject, const char *reason)
{
    const QString file = QDir::toNativeSeparators(QString::fromUtf8(subject));
    for (const QString &line : QString::fromStdString(err).split(QLatin1Char('\n')))
        if (line.contains(file, Qt::CaseInsensitive) && containsText(line, reason))
            return true;
    return false;
}

class FaultReportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reasons are checked in English, whatever the machine's language.
        qputenv(platform::LanguageVariable, "en");
        m_english.emplace(platform::DesktopProgram::Window, platform::Language::English);
    }

    // A fresh folder holding the good files every fault starts from.
    static void prepare(const fs::path &folder)
    {
        fs::copy_file(HILLWRIGHT_SOURCE_DIR "/data/gradient.pix", folder / "gradient.pix");
        testsupport::WriteMap(QString::fromStdString((folder / "map.bmp").string()), 71, 71, testsupport::RampGreys);
        core::WriteMatrixFile(*testsupport::SmallExtentMatrix(), folder / "hill.mtx");
    }

    static void runProgram(const char *program, const ProgramUse &use, const Fault &fault, const fs::path &folder)
    {
        if (use.outcome == Outcome::CannotMeet)
            return;
        testsupport::ProgramResult result;
        if (fault.outOfMemory) {
#ifndef _WIN32
            const testsupport::ChildResult limited =
                testsupport::RunLimited(program, use.args, RLIMIT_AS, ProgramMemory, folder);
            result.exitCode = limited.exitCode;
            result.err = limited.err;
#endif
        } else {
            result = testsupport::RunProgram(program, use.args, folder);
        }
        EXPECT_EQ(result.exitCode, use.exitCode) << result.err;
        if (use.outcome == Outcome::Converts) {
            // The output is the last word, after -o or --snapshot.
            EXPECT_TRUE(fs::is_regular_file(folder / use.args.back())) << result.err;
            return;
        }
        EXPECT_TRUE(saysOnOneLine(result.err, use.subject, use.reason)) << result.err;
    }

    void runWindow(const WindowUse &use, const Fault &fault, const fs::path &folder)
    {
        if (use.outcome == Outcome::CannotMeet)
            return;
        const QString programFolder = QString::fromStdString(folder.string());
        ScriptedToolkit toolkit(programFolder);
        if (use.step == Step::Options) {
            const char *argv[] = {"hillwright", use.file, nullptr};
            ui::WindowOptions options;
            std::ostringstream out, err;
            EXPECT_EQ(ui::ParseWindowOptions(2, argv, options, out, err), ui::ExitUsage);
            EXPECT_TRUE(saysOnOneLine(err.str(), use.subject, use.reason)) << err.str();
            return;
        }
        ui::MapWindow window(toolkit);
        const bool started = window.start();
        EXPECT_EQ(started, use.step != Step::Start);
        if (started) {
            const auto control = [&window](ui::Role role) {
                return window.findChild<QWidget *>(QString::fromLatin1(ui::ControlOf(role).objectName));
            };
            const auto click = [&control](ui::Role role) { static_cast<QPushButton *>(control(role))->click(); };
            window.openMapFile(programFolder + QStringLiteral("/map.bmp"));
            if (use.box)
                static_cast<QLineEdit *>(control(*use.box))->setText(QString::fromUtf8(use.text));
            if (use.step == Step::Open) {
                toolkit.setNextFileName(programFolder + QLatin1Char('/') + QString::fromUtf8(use.file));
                std::optional<testsupport::MemoryLimit> limit;
                if (fault.outOfMemory) {
                    limit.emplace(WindowHeadroom);
                    ASSERT_TRUE(limit->active());
                }
                click(ui::Role::OpenButton);
            } else if (use.step == Step::Save) {
                if (*use.file != '\0') // a build that fails asks for no name
                    toolkit.setNextName(QString::fromUtf8(use.file));
                click(ui::Role::SaveButton);
            } else if (use.step == Step::Preview) {
                click(ui::Role::PreviewButton);
            }
        }
        EXPECT_TRUE(toolkit.unexpected().isEmpty()) << toolkit.unexpected().join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(toolkit.allAnswered());
        if (use.outcome == Outcome::Converts) {
            EXPECT_TRUE(toolkit.messagesTaken());
            EXPECT_EQ(fs::file_size(folder / (std::string(use.file) + ".mtx")), core::MatrixFileSize);
            return;
        }
        if (use.outcome == Outcome::Ignored) {
            EXPECT_TRUE(toolkit.messagesTaken()) << "a report of a file the window ignores";
            return;
        }
        ASSERT_FALSE(toolkit.messagesTaken()) << "no report";
        const ScriptedToolkit::Dialog shown = toolkit.takeMessage();
        EXPECT_EQ(shown.kind, Kind::ErrorReport);
        // "Error <number>: <description>" in whichever words the window speaks: the number is the same.
        const QRegularExpression numbered(QStringLiteral("^\\S+ %1: ").arg(static_cast<int>(*use.number)));
        EXPECT_TRUE(numbered.match(shown.text).hasMatch()) << shown.text.toStdString();
        if (*use.subject != '\0') {
            const QString path =
                QDir::toNativeSeparators(programFolder + QLatin1Char('/') + QString::fromUtf8(use.subject));
            EXPECT_TRUE(shown.text.contains(path)) << shown.text.toStdString();
        }
        EXPECT_TRUE(containsText(shown.text, use.reason)) << shown.text.toStdString();
        EXPECT_TRUE(toolkit.messagesTaken());
    }

    std::optional<platform::Translations> m_english;
};

TEST_F(FaultReportsTest, EveryFaultReachesTheUserOfEachProgram)
{
    for (const Fault &fault : Faults) {
        SCOPED_TRACE(fault.what);
        if (fault.outOfMemory && (SanitizedBuild || !MemoryLimits))
            continue;
#ifdef _WIN32
        if (fault.posixOnly)
            continue;
#endif
        // A folder per program, so that what one leaves behind never decides another's outcome.
        const testsupport::TempFolder converter, window, viewer;
        for (const fs::path &folder : {converter.path(), window.path(), viewer.path()}) {
            prepare(folder);
            fault.make(folder);
        }
        {
            SCOPED_TRACE("converter");
            runProgram(HILLWRIGHT_CLI, fault.converter, fault, converter.path());
        }
        {
            SCOPED_TRACE("window");
            runWindow(fault.window, fault, window.path());
        }
        {
            SCOPED_TRACE("viewer");
            runProgram(HILLWRIGHT_VIEW, fault.viewer, fault, viewer.path());
        }
    }
}

} // namespace
} // namespace uitest
