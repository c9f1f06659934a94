// The program folder: the executable's own folder while it is writable and not an installed copy,
// else the user's data folder.
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <pwd.h>
#include <unistd.h>
#endif

#include "core/Errors.h"
#include "core/FileAccess.h"
#include "core/ProgramFiles.h"
#include "platform/FileSystemPath.h"

namespace platform {
namespace {

const QString GradientName = QString::fromLatin1(core::GradientFileName);

QString Clean(const QString &folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

// Copies the executable folder's gradient into dataFolder unless one is there already. The copy
// is written under a temporary name and then renamed, which never replaces an existing file, so
// two programs starting at once cannot leave a half-written gradient or overwrite the user's.
void SeedGradient(const QString &executableFolder, const QString &dataFolder)
{
    const QString target = dataFolder + QLatin1Char('/') + GradientName;
    if (QFileInfo::exists(target))
        return;
    QFile installed(executableFolder + QLatin1Char('/') + GradientName);
    if (!installed.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = installed.readAll();
    // Written whole through a rename, never over a gradient another start has just made.
    core::WholeFileWrite how;
    how.replaceExisting = false;
    try {
        core::WriteFileWhole(FileSystemPath(target),
            std::span(reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size())), how);
    } catch (const core::Error &) {
        // The window then makes an empty gradient itself, and says so when it cannot.
    }
}

} // namespace

QString ExecutableFolder()
{
    QString folder;
    if (QCoreApplication::instance() != nullptr) {
        folder = QCoreApplication::applicationDirPath();
    } else {
        // No application object yet: ask the system; the working folder is the last resort.
        const std::filesystem::path executable = detail::RunningExecutable();
        folder = executable.empty() ? QDir::currentPath() : QtPath(executable.parent_path());
    }
    return Clean(folder);
}

QString UserDataFolder()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return detail::UserDataFolderFrom(
        qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("HOME"), [] { return detail::PasswdHome(); });
#else
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return Clean(dataHome + QLatin1Char('/') + QString::fromLatin1(UserFolderName));
#endif
}

namespace detail {

QString UserDataFolderFrom(const QString &xdgDataHome, const QString &home, const std::function<QString()> &passwdHome)
{
    const auto usable = [](const QString &folder) {
        return !folder.isEmpty() && QDir::isAbsolutePath(folder) && QDir::cleanPath(folder) != QStringLiteral("/");
    };
    // A relative XDG_DATA_HOME is invalid to the XDG rules; Qt would take it as it stands.
    if (!xdgDataHome.isEmpty() && QDir::isAbsolutePath(xdgDataHome))
        return Clean(xdgDataHome + QLatin1Char('/') + QString::fromLatin1(UserFolderName));
    QString folder = home;
    if (folder.isEmpty()) // root run by a service, say: the passwd entry knows the home
        folder = passwdHome();
    if (!usable(folder))
        throw core::Error(core::ErrorNumber::PathNotFound,
            home.isEmpty() ? core::Cause{core::Reason::NoHomeUnset, {}}
                           : core::Cause{core::Reason::NoHomeValue, {home.toStdString()}});
    return Clean(folder + QStringLiteral("/.local/share/") + QString::fromLatin1(UserFolderName));
}

QString PasswdHome()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd *found = nullptr;
    while (
        ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (found != nullptr && found->pw_dir != nullptr)
        return QFile::decodeName(found->pw_dir);
#endif
    return {};
}

} // namespace detail

bool FolderIsWritable(const QString &folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.hillwright-probe-XXXXXX"));
    return probe.open(); // removed again when probe goes
}

bool PrepareUserFolder(const QString &executableFolder, const QString &dataFolder)
{
    if (!QDir().mkpath(dataFolder))
        return false;
    SeedGradient(executableFolder, dataFolder);
    return true;
}

bool IsInstalledCopy(const QString &executableFolder)
{
    return QFileInfo::exists(executableFolder + QLatin1Char('/') + QString::fromLatin1(InstalledMarkerName));
}

QString ResolveProgramFolder(const QString &executableFolder, const QString &dataFolder)
{
    if (!IsInstalledCopy(executableFolder) && FolderIsWritable(executableFolder))
        return Clean(executableFolder);
    QString folder = Clean(dataFolder);
    PrepareUserFolder(executableFolder, folder);
    return folder;
}

void MakeProgramFolder(const QString &folder)
{
    const std::filesystem::path path = FileSystemPath(folder);
    std::error_code error;
    std::filesystem::create_directories(path, error);
    std::error_code kindError;
    if (!error && std::filesystem::is_directory(path, kindError))
        return;
    // The errno of the failure, whichever category the system's library reports it in; a name
    // held by a file, here or above, is "Not a directory" on every system.
    const std::error_condition condition = error.default_error_condition();
    int reason = condition.category() == std::generic_category() ? condition.value() : EIO;
    if (!error || reason == EEXIST || std::filesystem::exists(path, kindError))
        reason = ENOTDIR;
    throw core::FileError(path, core::FileAction::Create, reason);
}

QString ProgramFolder()
{
    // The data folder is looked for only when it is needed: a build tree's programs run without
    // a home.
    QString executableFolder = ExecutableFolder();
    if (!IsInstalledCopy(executableFolder) && FolderIsWritable(executableFolder))
        return executableFolder;
    return ResolveProgramFolder(executableFolder, UserDataFolder());
}

} // namespace platform
