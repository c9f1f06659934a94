// Reading the viewer's file as a map picture converted in memory, or as a matrix file.
#include "viewer/MapSource.h"

#include <QFile>
#include <QImageReader>

#include <new>

#include "core/Errors.h"
#include "core/FileAccess.h"
#include "core/FileNames.h"
#include "core/ProgramFiles.h"
#include "platform/FileSystemPath.h"
#include "platform/MapImage.h"
#include "platform/ProgramFolder.h"
#include "viewer/ElevationSource.h"
#include "viewer/MatrixDocument.h"

namespace viewer {

namespace {

// Whether the regular file at path holds a picture Qt's image reader knows, by its content.
// Only a regular file is opened, so a pipe in its place is never waited on.
bool holdsPicture(const std::filesystem::path &path)
{
    // The descriptor keeps ownership of the handle and QFile only borrows it through
    // DontCloseHandle, so it is closed once, after the QFile declared below it is gone.
    const core::FileDescriptor descriptor = core::OpenRegularFileForReading(path);
    QFile file;
    if (!file.open(descriptor.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return false;
    return !QImageReader::imageFormat(&file).isEmpty();
}

// A matching extension, in any letter case, outranks the content: read() then neither imports the
// file nor converts it as a picture.
bool namesMatrix(const std::filesystem::path &path)
{
    return core::EqualIgnoringCase(core::PathText(path.extension()), core::MatrixExtension);
}

} // namespace

MapSource::MapSource(QObject *parent) : QObject(parent) {}

MapSource::~MapSource()
{
    // The signals are cut before the process is ended, so that its finished() cannot run
    // importEnded() on an object being destroyed.
    if (m_process) {
        m_process->disconnect();
        EndImport(*m_process);
    }
}

void MapSource::cancelImport()
{
    if (!m_process)
        return;
    // Set before the kill, because importEnded() reads it to tell a cancelled import from a failed
    // one. m_process stays set until then, so importing() is still true on return.
    m_cancelled = true;
    m_process->kill(); // finished() follows, and tells the read cancelled
}

void MapSource::forgetImport()
{
    if (m_process) {
        m_process->disconnect();
        EndImport(*m_process);
        m_process.reset();
        m_importFolder.reset();
        emit importingChanged(false);
    }
    // Outside the branch above, because the stored result of an import that already ended must go
    // too.
    m_imported.reset();
}

void MapSource::startImport(const std::vector<std::filesystem::path> &sources)
{
    // A running import is replaced: without the disconnect, its end would be taken for the end of
    // the new one.
    if (m_process) {
        m_process->disconnect();
        EndImport(*m_process);
    }
    m_importFolder = std::make_unique<QTemporaryDir>();
    if (!m_importFolder->isValid())
        throw core::Error(core::ErrorNumber::FileAccess,
            core::Cause{core::Reason::ImportFolder, {m_importFolder->errorString().toStdString()}});
    m_process = std::make_unique<QProcess>();
    StartImport(
        *m_process, sources, m_importArguments, platform::FileSystemPath(m_importFolder->path()) / "imported.mtx");
    m_cancelled = false;
    // The sources are captured by value, since the lambda runs long after the caller's vector may
    // be gone.
    connect(m_process.get(), &QProcess::finished, this, [this, sources] { importEnded(sources); });
    // QProcess emits no finished() when the program cannot be started, so that case ends the
    // import here. Other errors are passed over: after a crash finished() comes as well.
    connect(m_process.get(), &QProcess::errorOccurred, this, [this, sources](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            importEnded(sources);
    });
    emit importingChanged(true);
}

void MapSource::importEnded(const std::vector<std::filesystem::path> &sources)
{
    if (!m_process || !m_imported)
        return;
    try {
        // Checked before FinishImport(), which would otherwise judge the killed process. The
        // exception is stored below like any other failure, and read() throws it again until the
        // source or the options change.
        if (m_cancelled)
            throw ImportFailure(NameSourcesInEnglish(sources) + ": reading was cancelled",
                tr("%1: reading was cancelled; File \u25b8 Reload reads it again").arg(NameSources(sources)));
        FinishImport(*m_process, sources, true);
        // The matrix has to be loaded before m_importFolder is reset, since that deletes the
        // folder with the file in it.
        m_imported->matrix = core::ReadMatrixFile(platform::FileSystemPath(m_importFolder->path()) / "imported.mtx");
    } catch (const core::Error &) {
        m_imported->failure = std::current_exception();
    } catch (const std::bad_alloc &) { // told by the document's read, as any read's
        m_imported->failure = std::current_exception();
    }
    // The state is settled before the signals go out, so a slot that calls read() gets the matrix
    // or the failure, not the "Reading" message again.
    m_imported->pending = false;
    m_process.release()->deleteLater(); // its own signal is being delivered
    m_importFolder.reset();
    emit importingChanged(false);
    emit importFinished();
}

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
    // The file shown comes first and the gradient last, listed even when a matrix file is shown:
    // with two more sources the list has four entries.
    std::vector<core::ReadFile> files{{shown, core::FileShownRole}};
    for (const std::filesystem::path &source : m_moreSources)
        files.push_back({source, core::FileShownRole});
    files.push_back({gradientInUse(), core::GradientInUseRole});
    return files;
}

std::vector<std::filesystem::path> MapSource::importSources(const std::filesystem::path &path) const
{
    // The order counts: read() compares the sources position by position, so the same files in
    // another order are imported again.
    std::vector<std::filesystem::path> sources{path};
    sources.insert(sources.end(), m_moreSources.begin(), m_moreSources.end());
    return sources;
}

core::HeightMatrix MapSource::read(const std::filesystem::path &path)
{
    // The folders are compared as normalized text, without resolving links: "x/../data/temp.mtx"
    // lies in "data".
    if (!m_programFolder.empty() && path.parent_path().lexically_normal() == m_programFolder)
        platform::MakeProgramFolder(platform::QtPath(m_programFolder));
    if (!namesMatrix(path) && IsElevationData(path, m_importArguments)) {
        const std::vector<std::filesystem::path> sources = importSources(path);
        std::vector<core::FileIdentity> identities;
        std::vector<core::FileState> states;
        // Identities and states are taken before the import starts, so a source that changes while
        // it is being read differs at the next read() and is imported again.
        for (const std::filesystem::path &source : sources) {
            identities.push_back(core::IdentityOf(source));
            states.push_back(core::FileStateOf(source));
        }
        // Any one source changed, the mosaic is imported again.
        const bool unchanged = m_imported && m_imported->identities == identities && m_imported->states == states &&
            m_imported->arguments == m_importArguments;
        if (!unchanged) {
            // Stored before the import runs, so that a failure is kept with the sources and
            // options that caused it and is not retried at each poll.
            m_imported = ImportedSource{identities, states, m_importArguments, {}, nullptr, m_background};
            try {
                if (m_background)
                    startImport(sources);
                else
                    m_imported->matrix = ImportMatrix(sources, m_importArguments);
            } catch (const core::Error &) {
                m_imported->failure = std::current_exception();
                // An import that could not be started is no longer pending, so the stored reason
                // is thrown below instead of the "Reading" message.
                m_imported->pending = false;
            }
        }
        // MatrixDocument handles this as a failed load: it shows the text and keeps its last good
        // matrix.
        if (m_imported->pending)
            throw ImportFailure(NameSourcesInEnglish(sources) + ": reading",
                tr("Reading %1\u2026 (Esc cancels)").arg(NameSources(sources)));
        if (m_imported->failure)
            std::rethrow_exception(m_imported->failure);
        // Copied before cellsChanged() is emitted, so a slot that calls forgetImport() cannot take
        // away the matrix being returned.
        core::HeightMatrix matrix = m_imported->matrix;
        if (m_map || !m_elevation) {
            m_map.reset();
            m_elevation = true;
            emit cellsChanged();
        }
        return matrix;
    }
    m_imported.reset();
    if (m_elevation) {
        m_elevation = false;
        emit cellsChanged();
    }
    if (namesMatrix(path) || !holdsPicture(path)) {
        // Read before the map is dropped: if this throws, m_map stays as it was.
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
    // Only colours and indices are compared, so new height texts that change the matrix alone do
    // not emit cellsChanged(). The comparison must come before the move, and the move before the
    // signal, so that slots calling map() see the new map.
    const bool same = m_map && m_map->colours == map->colours && m_map->indices == map->indices;
    m_map = std::move(map);
    if (!same)
        emit cellsChanged();
    return m_map->matrix;
}

} // namespace viewer
