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
    core::GradientTable table;
    core::LoadGradient(table, file(), isNamed() ? core::MissingGradient::Fail : core::MissingGradient::Create);
    return table;
}

} // namespace platform
