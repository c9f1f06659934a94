// The one resolution of a conversion's gradient: named file or the program folder's.
#include "platform/GradientSource.h"

#include <utility>

#include "core/FileNames.h"
#include "core/ProgramFiles.h"
#include "platform/FileSystemPath.h"
#include "platform/ProgramFolder.h"

namespace platform {

GradientSource::GradientSource(std::string named) : m_named(std::move(named)) {}

GradientSource GradientSource::ofFolder(const std::filesystem::path &programFolder)
{
    GradientSource source;
    source.m_folder = programFolder;
    return source;
}

const std::filesystem::path &GradientSource::file() const
{
    if (m_file.empty())
        m_file = isNamed()     ? core::PathFromText(m_named)
            : m_folder.empty() ? FileSystemPath(ProgramFolder()) / core::GradientFileName
                               : m_folder / core::GradientFileName;
    return m_file;
}

core::GradientTable GradientSource::load() const
{
    // The program folder is made before its gradient is read: a data folder that cannot be made
    // is told as such, by its name and the system's reason, rather than by the gradient's.
    if (!isNamed())
        MakeProgramFolder(QtPath(file().parent_path()));
    core::GradientTable table;
    core::LoadGradient(table, file(), isNamed() ? core::MissingGradient::Fail : core::MissingGradient::Create);
    return table;
}

} // namespace platform
