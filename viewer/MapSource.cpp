// Reading the viewer's file as a map picture converted in memory, or as a matrix file.
#include "viewer/MapSource.h"

#include <QFile>
#include <QImageReader>

#include "core/Errors.h"
#include "core/FileAccess.h"
#include "core/FileNames.h"
#include "core/ProgramFiles.h"
#include "platform/FileSystemPath.h"
#include "platform/MapImage.h"
#include "viewer/ElevationSource.h"
#include "viewer/MatrixDocument.h"

namespace viewer {

namespace {

// Whether the regular file at path holds a picture Qt's image reader knows, by its content.
// Only a regular file is opened, so a pipe in its place is never waited on.
bool holdsPicture(const std::filesystem::path &path)
{
    const core::FileDescriptor descriptor = core::OpenRegularFileForReading(path);
    QFile file;
    if (!file.open(descriptor.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return false;
    return !QImageReader::imageFormat(&file).isEmpty();
}

bool namesMatrix(const std::filesystem::path &path)
{
    return core::EqualIgnoringCase(core::PathText(path.extension()), core::MatrixExtension);
}

} // namespace

MapSource::MapSource(QObject *parent) : QObject(parent) {}

MapSource::~MapSource() = default;

void MapSource::setSettings(MapSettings settings)
{
    m_settings = std::move(settings);
    m_gradient = platform::GradientSource(m_settings.gradient);
}

std::filesystem::path MapSource::gradientInUse()
{
    return m_gradient.file();
}

std::vector<core::ReadFile> MapSource::filesRead(const std::filesystem::path &shown)
{
    return {{shown, core::FileShownRole}, {gradientInUse(), core::GradientInUseRole}};
}

core::HeightMatrix MapSource::read(const std::filesystem::path &path)
{
    if (!namesMatrix(path) && IsElevationData(path, m_importArguments)) {
        core::HeightMatrix matrix = ImportMatrix(path, m_importArguments);
        if (m_map || !m_elevation) {
            m_map.reset();
            m_elevation = true;
            emit cellsChanged();
        }
        return matrix;
    }
    if (m_elevation) {
        m_elevation = false;
        emit cellsChanged();
    }
    if (namesMatrix(path) || !holdsPicture(path)) {
        core::HeightMatrix matrix = ReadRegularMatrixFile(path);
        if (m_map) {
            m_map.reset();
            emit cellsChanged();
        }
        return matrix;
    }
    // As the converter loads it, read again each time: the program folder's gradient is created
    // when missing, a gradient named explicitly must exist.
    const core::GradientTable gradient = m_gradient.load();
    auto map = std::make_unique<platform::ConvertedMap>();
    *map = platform::ConvertMapFile(platform::QtPath(path), m_settings.fields, gradient);
    const bool same = m_map && m_map->colours == map->colours && m_map->indices == map->indices;
    m_map = std::move(map);
    if (!same)
        emit cellsChanged();
    return m_map->matrix;
}

} // namespace viewer
