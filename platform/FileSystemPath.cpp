// A Qt path as the file system names it.
#include "platform/FileSystemPath.h"

#include <QFile>

namespace platform {

std::filesystem::path FileSystemPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace platform
