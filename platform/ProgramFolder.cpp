// The program folder: the executable's own folder while it is writable and not an installed copy,
// else the user's data folder.
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstddef>
#include <filesystem>
#include <span>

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

QString ProgramFolder()
{
    return ResolveProgramFolder(ExecutableFolder(), UserDataFolder());
}

} // namespace platform
