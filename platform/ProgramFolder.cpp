// The program folder: the folder of the running executable.
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

#include <filesystem>
#include <system_error>

namespace platform {

QString ProgramFolder()
{
    QString folder;
    if (QCoreApplication::instance() != nullptr) {
        folder = QCoreApplication::applicationDirPath();
    } else {
        // No application object yet: ask the kernel; the working folder is the last resort.
        std::error_code error;
        const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
        folder = error ? QDir::currentPath()
                       : QString::fromStdString(executable.parent_path().string());
    }
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

} // namespace platform
