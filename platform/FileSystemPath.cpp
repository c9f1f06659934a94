// A Qt path as the file system names it, and back.
#include "platform/FileSystemPath.h"

#include <QDir>
#include <QFile>

#include <type_traits>

#include "core/FileNames.h"

namespace platform {

namespace {

// Windows names files in UTF-16, which every QString holds whole; POSIX in bytes, which Qt
// decodes with the local 8-bit encoding. A template, so that only the system's form is compiled.
template <typename Char> QString fromNative(const std::basic_string<Char> &name)
{
    if constexpr (std::is_same_v<Char, wchar_t>)
        return QString::fromStdWString(name);
    else
        return QFile::decodeName(name.c_str());
}

template <typename Char> std::basic_string<Char> toNative(const QString &path)
{
    // Qt writes '/' on every system; a Windows path takes '\', which every message built from the
    // path then shows as a Windows user expects it.
    if constexpr (std::is_same_v<Char, wchar_t>)
        return QDir::toNativeSeparators(path).toStdWString();
    else
        return QFile::encodeName(path).toStdString();
}

} // namespace

std::filesystem::path FileSystemPath(const QString &path)
{
    return std::filesystem::path(toNative<std::filesystem::path::value_type>(path));
}

QString QtPath(const std::filesystem::path &path)
{
    return fromNative(path.native());
}

bool QtHoldsName(const std::string &name)
{
    const std::filesystem::path path = core::PathFromText(name);
    return FileSystemPath(QtPath(path)) == path;
}

std::optional<std::string> NameQtCannotHold(const std::string &name, const char *program)
{
    if (QtHoldsName(name))
        return std::nullopt;
    return QString::fromUtf8(name).toStdString() + ": the name is not UTF-8, which " + program +
        " cannot keep as typed; rename the file or choose another name";
}

} // namespace platform
