// The program folder rule: the executable's folder while it is writable, else the user's data
// folder, seeded once with the installed gradient. Read-only install folders are exercised
// through the real programs in tests/dist, where they can run as an unprivileged user.
#include "platform/ProgramFolder.h"
#include "core/Errors.h"
#include "platform/FileSystemPath.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <optional>

namespace {

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Sets an environment variable (or unsets it, for nullopt) for as long as it lives.
class ScopedVariable final {
public:
    ScopedVariable(const char *name, std::optional<QByteArray> value)
        : m_name(name), m_saved(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~ScopedVariable() { set(m_saved); }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    void set(const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }
    const char *m_name;
    std::optional<QByteArray> m_saved;
};

TEST(ProgramFolderTest, ExecutableFolderIsTheFolderOfTheRunningExecutableWithoutTrailingSeparator)
{
    const QString folder = platform::ExecutableFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_FALSE(folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) << folder.toStdString();
#ifdef _WIN32
    EXPECT_EQ(folder, QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
#else
    const QFileInfo executable(QStringLiteral("/proc/self/exe"));
    if (executable.exists()) {
        EXPECT_EQ(QDir(folder).canonicalPath(), QFileInfo(executable.canonicalFilePath()).absolutePath());
    }
#endif
}

// The system's own answer, which ExecutableFolder falls back on before a Qt application exists
// (GetModuleFileNameW on Windows, /proc/self/exe on Linux), names the file Qt names.
TEST(ProgramFolderTest, TheSystemNamesTheRunningExecutable)
{
    const std::filesystem::path executable = platform::detail::RunningExecutable();
    ASSERT_FALSE(executable.empty());
    EXPECT_EQ(QFileInfo(platform::QtPath(executable)).canonicalFilePath(),
        QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
}

#ifdef _WIN32
TEST(ProgramFolderTest, UserDataFolderIsInTheLocalApplicationData)
{
    // %LOCALAPPDATA%\hillwright, whatever the current folder.
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    ASSERT_FALSE(local.isEmpty());
    EXPECT_EQ(platform::UserDataFolder().toLower(),
        QDir::toNativeSeparators(QDir::cleanPath(local) + QStringLiteral("/hillwright")).toLower());
}
#else
TEST(ProgramFolderTest, UserDataFolderFollowsAnAbsoluteXdgDataHomeElseHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const ScopedVariable homeVariable("HOME", home.path().toLocal8Bit());
    const QString standard = home.path() + QStringLiteral("/.local/share/hillwright");
    struct Case {
        const char *what;
        std::optional<QByteArray> xdgDataHome;
        QString folder;
    };
    const Case cases[] = {
        {"unset", std::nullopt, standard},
        {"empty", QByteArray(), standard},
        {"absolute", (home.path() + QStringLiteral("/data/")).toLocal8Bit(),
            home.path() + QStringLiteral("/data/hillwright")},
        // A relative value would give each working folder a data folder of its own.
        {"relative", "data", standard},
        {"relative with ./", "./data", standard},
        {"relative going up", "../data", standard},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedVariable data("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(platform::UserDataFolder(), c.folder);
    }
}

TEST(ProgramFolderTest, WithoutHomeTheDataFolderIsThePasswdHomesOrAnErrorNamingHome)
{
    struct Case {
        const char *what;
        QString home;       // HOME's value
        QString passwdHome; // the passwd entry's
        QString folder;     // empty: refused
    };
    const Case cases[] = {
        {"HOME unset, root's entry", {}, QStringLiteral("/root"), QStringLiteral("/root/.local/share/hillwright")},
        {"HOME unset, no entry", {}, {}, {}},
        {"HOME unset, the entry's home is /", {}, QStringLiteral("/"), {}},
        {"HOME is /", QStringLiteral("/"), QStringLiteral("/root"), {}},
        {"HOME relative", QStringLiteral("home"), QStringLiteral("/root"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto passwd = [&c] { return c.passwdHome; };
        if (!c.folder.isEmpty()) {
            EXPECT_EQ(platform::detail::UserDataFolderFrom({}, c.home, passwd), c.folder);
            continue;
        }
        try {
            const QString folder = platform::detail::UserDataFolderFrom({}, c.home, passwd);
            ADD_FAILURE() << "gave " << folder.toStdString();
        } catch (const core::Error &error) {
            EXPECT_NE(std::string(error.what()).find("HOME"), std::string::npos) << error.what();
        }
    }
    // This user's own entry, as getpwuid_r gives it.
    EXPECT_FALSE(platform::detail::PasswdHome().isEmpty());
}
#endif

TEST(ProgramFolderTest, WritabilityIsFoundByTryingAndTheProbeLeavesNothing)
{
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    EXPECT_TRUE(platform::FolderIsWritable(top.path()));
    EXPECT_TRUE(QDir(top.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(platform::FolderIsWritable(top.filePath(QStringLiteral("missing"))));
    // A file where the folder should be stops root as well.
    ASSERT_TRUE(WriteBytes(top.filePath(QStringLiteral("file")), "x"));
    EXPECT_FALSE(platform::FolderIsWritable(top.filePath(QStringLiteral("file"))));
#ifndef _WIN32 // a Windows folder's read-only mark does not stop writing into it
    if (::geteuid() != 0) {
        // Root passes any mode check, which is why the access rights are not asked.
        const QString locked = top.filePath(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkdir(locked));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(platform::FolderIsWritable(locked));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
#endif
}

TEST(ProgramFolderTest, WritableExecutableFolderIsTheProgramFolderAndTheDataFolderStaysUntouched)
{
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString data = top.filePath(QStringLiteral("data/hillwright"));
    // In the system's own form ('\' on Windows), as every folder the rule gives.
    EXPECT_EQ(
        platform::ResolveProgramFolder(top.path() + QLatin1Char('/'), data), QDir::toNativeSeparators(top.path()));
    EXPECT_FALSE(QFileInfo::exists(data));
}

TEST(ProgramFolderTest, InstalledCopyUsesTheDataFolderEvenWhenItsFolderIsWritable)
{
    // Root can write into /usr/lib/hillwright; the file the install lays there keeps it out.
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString installed = top.filePath(QStringLiteral("lib/hillwright"));
    ASSERT_TRUE(QDir().mkpath(installed));
    ASSERT_TRUE(WriteBytes(installed + QStringLiteral("/gradient.pix"), QByteArray(1024, '\x11')));
    const QString data = top.filePath(QStringLiteral("home/.local/share/hillwright"));
    EXPECT_FALSE(platform::IsInstalledCopy(installed));
    EXPECT_EQ(platform::ResolveProgramFolder(installed, data), QDir::toNativeSeparators(installed));

    ASSERT_TRUE(WriteBytes(installed + QLatin1Char('/') + QString::fromLatin1(platform::InstalledMarkerName), "x"));
    EXPECT_TRUE(platform::IsInstalledCopy(installed));
    EXPECT_EQ(platform::ResolveProgramFolder(installed, data), QDir::toNativeSeparators(data));
    EXPECT_EQ(ReadBytes(data + QStringLiteral("/gradient.pix")), QByteArray(1024, '\x11'));
}

TEST(ProgramFolderTest, UserFolderIsCreatedAndSeededOnceAndAUsersGradientIsNeverReplaced)
{
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString installed = top.filePath(QStringLiteral("install"));
    ASSERT_TRUE(QDir().mkdir(installed));
    QByteArray ramp;
    for (int k = 0; k < 256; ++k)
        ramp.append(QByteArray::fromStdString({char(k), char(k), char(k), char(0)}));
    ASSERT_TRUE(WriteBytes(installed + QStringLiteral("/gradient.pix"), ramp));

    struct Case {
        const char *what;
        std::optional<QByteArray> before; // the data folder's gradient.pix beforehand; none: no folder
        QByteArray after;
    };
    const QByteArray own(1024, '\x7f');
    const Case cases[] = {
        {"first use: created and seeded", std::nullopt, ramp},
        {"a user's own gradient stays", own, own},
        {"even an empty one stays", QByteArray(), QByteArray()},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString data = top.filePath(QStringLiteral("home%1/.local/share/hillwright").arg(n++));
        if (c.before) {
            ASSERT_TRUE(QDir().mkpath(data));
            ASSERT_TRUE(WriteBytes(data + QStringLiteral("/gradient.pix"), *c.before));
        }
        EXPECT_TRUE(platform::PrepareUserFolder(installed, data));
        EXPECT_TRUE(platform::PrepareUserFolder(installed, data)); // a second start changes nothing
        EXPECT_EQ(ReadBytes(data + QStringLiteral("/gradient.pix")), c.after);
        EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("gradient.pix")});
    }
}

TEST(ProgramFolderTest, UserFolderWithoutAnInstalledGradientIsCreatedEmpty)
{
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString data = top.filePath(QStringLiteral("data/hillwright"));
    EXPECT_TRUE(platform::PrepareUserFolder(top.filePath(QStringLiteral("nowhere")), data));
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_TRUE(QDir(data).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // A data folder that cannot be made is reported as such.
    ASSERT_TRUE(WriteBytes(top.filePath(QStringLiteral("file")), "x"));
    EXPECT_FALSE(platform::PrepareUserFolder(top.path(), top.filePath(QStringLiteral("file/hillwright"))));
}

// The program folder in use is made with the folders above it; a name a file holds, there or
// above, is an error naming the folder, "Not a directory", and the file stays.
TEST(ProgramFolderTest, AProgramFolderIsMadeOrRefusedNamingItAndTheReason)
{
    QTemporaryDir top;
    ASSERT_TRUE(WriteBytes(top.filePath(QStringLiteral("file")), "x"));
    platform::MakeProgramFolder(top.filePath(QStringLiteral("a/b/hillwright")));
    EXPECT_TRUE(QFileInfo(top.filePath(QStringLiteral("a/b/hillwright"))).isDir());
    platform::MakeProgramFolder(top.filePath(QStringLiteral("a/b/hillwright"))); // there already: nothing to do

    for (const QString &name : {QStringLiteral("file"), QStringLiteral("file/hillwright")}) {
        const QString folder = top.filePath(name);
        try {
            platform::MakeProgramFolder(folder);
            ADD_FAILURE() << "no error for " << folder.toStdString();
        } catch (const core::FileError &error) {
            EXPECT_EQ(error.path(), platform::FileSystemPath(folder)) << error.what();
            EXPECT_EQ(error.reason(), "Not a directory") << error.what();
            EXPECT_EQ(error.number(), core::ErrorNumber::PathNotFound) << error.what();
        }
    }
    EXPECT_EQ(ReadBytes(top.filePath(QStringLiteral("file"))), "x");
}

} // namespace
