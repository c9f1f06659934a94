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
#include <filesystem>
#include <system_error>

#include "core/Errors.h"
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
    QTemporaryFile copy(dataFolder + QStringLiteral("/.gradient-XXXXXX"));
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        return;
    copy.setPermissions(
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (copy.rename(target))
        copy.setAutoRemove(false);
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
    QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt takes a relative XDG_DATA_HOME as it stands; the XDG rules call it invalid.
    const QString variable = qEnvironmentVariable("XDG_DATA_HOME");
    if (!variable.isEmpty() && QDir::isRelativePath(variable))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
#endif
    return Clean(dataHome + QLatin1Char('/') + QString::fromLatin1(UserFolderName));
}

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
    throw core::FileError(path, "create", reason);
}

QString ProgramFolder()
{
    return ResolveProgramFolder(ExecutableFolder(), UserDataFolder());
}

} // namespace platform
