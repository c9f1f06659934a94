// The program folder rule through the real programs, copied into a folder of their own as an
// install would lay them out: the converter's default gradient, the window's Save and Preview
// and the viewer's default temp.mtx all meet in one folder. A read-only install folder is made
// by running the programs as nobody when the tests run as root (as in CI), and by taking the
// write permission away otherwise.
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/FileBytes.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t Nobody = 65534;

using Bytes = std::vector<unsigned char>;

// The file's bytes; none for a missing file.
Bytes BytesOf(const fs::path &path)
{
    return fs::exists(path) ? testsupport::ReadBytes(path) : Bytes();
}

// One installed copy: the programs and gradient.pix in <top>/lib/hillwright, a home folder and
// a scratch folder for the maps and the pictures, all usable by the user the programs run as.
class Sandbox final {
public:
    Sandbox(bool writableInstall, std::optional<std::string> xdgDataHome)
        : m_install(m_top / "lib/hillwright"), m_home(m_top / "home"), m_scratch(m_top / "scratch")
    {
        for (const fs::path &folder : {m_install, m_home, m_scratch})
            fs::create_directories(folder);
        for (const char *program : {HILLWRIGHT_CLI, HILLWRIGHT_VIEW, HILLWRIGHT_WINDOW_SAVE})
            fs::copy_file(program, m_install / fs::path(program).filename());
        fs::copy_file(HILLWRIGHT_SOURCE_DIR "/data/gradient.pix", m_install / "gradient.pix");
        fs::copy_file(HILLWRIGHT_SOURCE_DIR "/examples/hill.bmp", m_scratch / "hill.bmp");
        if (xdgDataHome)
            m_xdgDataHome = m_home / *xdgDataHome;
        if (asNobody()) {
            giveToNobody(m_home);
            giveToNobody(m_scratch);
            if (writableInstall)
                giveToNobody(m_install);
        } else if (!writableInstall) {
            fs::permissions(m_install, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                fs::perm_options::remove);
        }
    }

    static bool asNobody() { return ::geteuid() == 0; }

    // Where the programs should name their files from.
    fs::path expectedFolder(bool writableInstall) const
    {
        if (writableInstall)
            return m_install;
        return (m_xdgDataHome ? *m_xdgDataHome : m_home / ".local/share") / "hillwright";
    }

    // Runs an installed program with a clean environment of the sandbox's user.
    testsupport::ProgramResult run(const std::string &program, std::vector<std::string> args) const
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(m_home.string()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (m_xdgDataHome)
            environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(m_xdgDataHome->string()));
        for (const char *sanitizer : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (qEnvironmentVariableIsSet(sanitizer))
                environment.insert(QString::fromLatin1(sanitizer), qEnvironmentVariable(sanitizer));
        }
        fs::path executable = m_install / program;
        if (asNobody()) {
            args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", executable.string()});
            executable = QStandardPaths::findExecutable(QStringLiteral("setpriv")).toStdString();
        }
        return testsupport::RunProgram(executable, args, m_scratch, environment);
    }

    // Lays the mark of an installed copy beside the programs, as cmake --install does.
    void markInstalled() const { testsupport::WriteBytes(m_install / "installed-copy", Bytes()); }

    const fs::path &install() const { return m_install; }
    const fs::path &home() const { return m_home; }
    const fs::path &scratch() const { return m_scratch; }
    fs::path operator/(const std::string &name) const { return m_top / name; }

    // Hands path to nobody, as a file nobody made.
    static void giveToNobody(const fs::path &path) { ASSERT_EQ(::chown(path.c_str(), Nobody, Nobody), 0) << path; }

private:
    testsupport::TempFolder m_top;
    fs::path m_install;
    fs::path m_home;
    fs::path m_scratch;
    std::optional<fs::path> m_xdgDataHome;
};

TEST(ProgramFolderRunTest, ConverterWindowAndViewerMeetInOneFolderThatTheUserCanWrite)
{
    if (Sandbox::asNobody() && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "setpriv (util-linux) is needed to run the programs as nobody";

    const Bytes installed = BytesOf(HILLWRIGHT_SOURCE_DIR "/data/gradient.pix");
    ASSERT_EQ(installed.size(), 1024u);
    Bytes inverted(installed.size());
    for (std::size_t k = 0; k < 256; ++k) // entry k holds grey 255 - k: heights fall with brightness
        std::copy_n(installed.begin() + 4 * (255 - k), 4, inverted.begin() + 4 * k);

    struct Case {
        const char *what;
        bool writableInstall;
        std::optional<std::string> xdgDataHome; // below the home folder
        bool ownGradient;                       // the user's data folder holds an inverted ramp
    };
    const Case cases[] = {
        {"a writable program folder is used as it is", true, std::nullopt, false},
        {"a read-only one gives way to ~/.local/share/hillwright, seeded", false, std::nullopt, false},
        {"XDG_DATA_HOME moves the data folder", false, std::string("xdg"), false},
        {"the user's own gradient stays and is the one used", false, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Sandbox box(c.writableInstall, c.xdgDataHome);
        const fs::path folder = box.expectedFolder(c.writableInstall);
        const Bytes gradient = c.ownGradient ? inverted : installed;
        if (c.ownGradient) {
            fs::create_directories(folder);
            testsupport::WriteBytes(folder / "gradient.pix", inverted);
            if (Sandbox::asNobody()) {
                for (fs::path up = folder; up != box.home(); up = up.parent_path())
                    Sandbox::giveToNobody(up);
                Sandbox::giveToNobody(folder / "gradient.pix");
            }
        }
        // What the build tree's converter makes of the map with that gradient.
        testsupport::WriteBytes(box / "expected.pix", gradient);
        ASSERT_EQ(testsupport::RunProgram(HILLWRIGHT_CLI,
                      {"convert", (box.scratch() / "hill.bmp").string(), "--gradient", (box / "expected.pix").string(),
                          "-o", (box / "expected.mtx").string()})
                      .exitCode,
            0);
        const Bytes expected = BytesOf(box / "expected.mtx");

        // The converter's default gradient.
        const auto converted = box.run("hillwright-cli", {"convert", "hill.bmp", "-o", "converted.mtx"});
        ASSERT_EQ(converted.exitCode, 0) << converted.err;
        EXPECT_EQ(BytesOf(box.scratch() / "converted.mtx"), expected);
        EXPECT_EQ(BytesOf(folder / "gradient.pix"), gradient);
        EXPECT_EQ(BytesOf(box.install() / "gradient.pix"), installed);
        if (c.writableInstall) {
            EXPECT_FALSE(fs::exists(box.home() / ".local")) << "the data folder was made for nothing";
        }

        // The window's Save and Preview.
        const auto window = box.run("dist_window_save", {"hill.bmp", "hill"});
        ASSERT_EQ(window.exitCode, 0) << window.err;
        EXPECT_EQ(window.out, folder.string() + "\n");
        EXPECT_EQ(BytesOf(folder / "hill.mtx"), expected);
        EXPECT_EQ(BytesOf(folder / "temp.mtx"), expected);

        // The viewer with no file shows that temp.mtx: the same picture as when it is named.
        const auto byDefault = box.run("hillwright-view", {"--grab", "default.png"});
        const auto named = box.run("hillwright-view", {(folder / "temp.mtx").string(), "--grab", "named.png"});
        const auto missing = box.run("hillwright-view", {"missing.mtx", "--grab", "missing.png"});
        ASSERT_EQ(byDefault.exitCode, 0) << byDefault.err;
        ASSERT_EQ(named.exitCode, 0) << named.err;
        ASSERT_EQ(missing.exitCode, 0) << missing.err;
        EXPECT_EQ(BytesOf(box.scratch() / "default.png"), BytesOf(box.scratch() / "named.png"));
        EXPECT_NE(BytesOf(box.scratch() / "default.png"), BytesOf(box.scratch() / "missing.png"));
    }
}

// An installed copy whose data folder's name a file holds (XDG_DATA_HOME/hillwright): every use of
// the program folder, the converter's and the viewer's, names the folder and the system's reason
// before it reads anything there, in the viewer's language; what never uses it runs on.
TEST(ProgramFolderRunTest, ADataFolderThatCannotBeMadeIsNamedWithItsReason)
{
    if (Sandbox::asNobody() && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "setpriv (util-linux) is needed to run the programs as nobody";

    const Sandbox box(true, std::string("xdg")); // writable, but an installed copy all the same
    box.markInstalled();
    const fs::path folder = box.expectedFolder(false);
    fs::create_directories(folder.parent_path());
    testsupport::WriteBytes(folder, Bytes{'x'});
    // A matrix to show, made by the build tree's converter with a gradient named.
    ASSERT_EQ(testsupport::RunProgram(HILLWRIGHT_CLI,
                  {"convert", (box.scratch() / "hill.bmp").string(), "--gradient",
                      (box.install() / "gradient.pix").string(), "-o", (box.scratch() / "shown.mtx").string()})
                  .exitCode,
        0);

    const std::string converter = "hillwright-cli: gradient: cannot create " + folder.string() + ": Not a directory\n";
    const std::string english = "hillwright-view: Error 76: Cannot create " + folder.string() + ": Not a directory\n";
    const std::string russian =
        "hillwright-view: Ошибка 76: Не удаётся создать папку " + folder.string() + ": часть пути — не папка\n";
    const std::string gradient = (box.install() / "gradient.pix").string();
    struct Case {
        const char *what;
        const char *program;
        std::vector<std::string> args;
        const char *output; // in the scratch folder: made on success only
        std::string err;    // empty: the program succeeds
    };
    const Case cases[] = {
        {"convert with the program folder's gradient", "hillwright-cli", {"convert", "hill.bmp", "-o", "a.mtx"},
            "a.mtx", converter},
        {"template with it", "hillwright-cli", {"template", "-o", "b.bmp"}, "b.bmp", converter},
        {"convert with a gradient named", "hillwright-cli",
            {"convert", "hill.bmp", "--gradient", gradient, "-o", "c.mtx"}, "c.mtx", ""},
        {"the viewer's default temp.mtx", "hillwright-view", {"--snapshot", "d.png", "--language", "en"}, "d.png",
            english},
        {"the same in Russian", "hillwright-view", {"--snapshot", "e.png", "--language", "ru"}, "e.png", russian},
        {"a map with the program folder's gradient", "hillwright-view",
            {"hill.bmp", "--snapshot", "f.png", "--language", "en"}, "f.png", english},
        {"a matrix named", "hillwright-view", {"shown.mtx", "--snapshot", "g.png"}, "g.png", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = box.run(c.program, c.args);
        EXPECT_EQ(result.exitCode, c.err.empty() ? 0 : 1) << result.err;
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(fs::exists(box.scratch() / c.output), c.err.empty());
    }
    EXPECT_EQ(BytesOf(folder), Bytes{'x'}); // the user's file stays
}

} // namespace
