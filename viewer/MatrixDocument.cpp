// Loading and following the viewer's matrix file.
#include "viewer/MatrixDocument.h"

#include <QFileInfo>

#include <cerrno>
#include <new>

#include "core/Errors.h"
#include "platform/ErrorWording.h"
#include "platform/FileSystemPath.h"
#include "viewer/ElevationSource.h"

namespace viewer {

namespace {

// Two delays with different jobs: the short one gathers a burst of change notices into one read,
// the long one reads again even when no notice comes.
constexpr int SettleMilliseconds = 60;
constexpr int DefaultPollMilliseconds = 500;

} // namespace

core::HeightMatrix ReadRegularMatrixFile(const std::filesystem::path &path)
{
    try {
        return core::ReadMatrixFile(path);
    } catch (const core::FileError &error) {
        // A folder, pipe or device in the file's place (the core's own refusals, which carry no
        // system error, or EISDIR), told in one plain sentence; the system's reasons as they are.
        if (error.reasonCode() == core::Reason::NotRegularFile || error.errnoValue() == EISDIR)
            throw core::FileError::notRegularFile(path, core::FileAction::Read);
        throw;
    }
}

// Both timers end in load(false), which says nothing about an unchanged matrix. The poll does not
// run until open() starts it, and it renews the watches before it reads.
MatrixDocument::MatrixDocument(QObject *parent)
    : QObject(parent), m_reader(ReadRegularMatrixFile), m_matrix(std::make_unique<core::HeightMatrix>())
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMilliseconds);
    m_poll.setInterval(DefaultPollMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, [this] { load(false); });
    connect(&m_poll, &QTimer::timeout, this, [this] {
        watchPath();
        load(false);
    });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &MatrixDocument::changeSeen);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &MatrixDocument::changeSeen);
}

MatrixDocument::~MatrixDocument() = default;

void MatrixDocument::open(const QString &path, const QStringList &alsoRead)
{
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_path = QFileInfo(path).absoluteFilePath();
    m_alsoRead.clear();
    for (const QString &file : alsoRead)
        m_alsoRead << QFileInfo(file).absoluteFilePath();
    m_lastReadFailed = false;
    m_following = true;
    watchPath();
    m_poll.start();
    load(true);
}

void MatrixDocument::reload()
{
    if (m_path.isEmpty())
        return;
    m_following = true;
    watchPath();
    load(true);
}

void MatrixDocument::setEditedMatrix(const core::HeightMatrix &matrix)
{
    m_following = false;
    *m_matrix = matrix;
    m_hasMatrix = true;
    emit matrixChanged();
}

void MatrixDocument::setFollowing(bool on)
{
    m_following = on;
}

void MatrixDocument::setReader(Reader reader)
{
    m_reader = std::move(reader);
}

void MatrixDocument::setPollInterval(int milliseconds)
{
    m_poll.setInterval(milliseconds);
}

void MatrixDocument::changeSeen()
{
    // A file replaced by a rename drops out of the watcher; take the new one on.
    watchPath();
    // Starting a running timer begins its wait again, so notices at 0, 40 and 80 ms lead to one
    // load at 140 ms.
    m_settle.start();
}

void MatrixDocument::watchPath()
{
    if (m_path.isEmpty())
        return;
    for (const QString &file : QStringList{m_path} + m_alsoRead) {
        const QFileInfo info(file);
        // A folder that has taken the file's name is not watched itself (its folder's watch sees
        // it go): on Windows a watch holds a folder open, and its name stays taken after removal.
        if (info.exists() && !info.isDir() && !m_watcher.files().contains(file))
            m_watcher.addPath(file);
        const QString folder = info.absolutePath();
        if (QFileInfo::exists(folder) && !m_watcher.directories().contains(folder))
            m_watcher.addPath(folder);
    }
}

void MatrixDocument::load(bool force)
{
    if (m_path.isEmpty() || (!force && !m_following))
        return;
    core::HeightMatrix matrix;
    try {
        matrix = m_reader(platform::FileSystemPath(m_path));
    } catch (const std::bad_alloc &) {
        m_lastReadFailed = true;
        setError(tr("Cannot load %1: out of memory").arg(m_path));
        return;
    } catch (const ImportFailure &failure) {
        m_lastReadFailed = true;
        setError(failure.worded()); // the import's answer, worded by the viewer
        return;
    } catch (const core::Error &error) {
        m_lastReadFailed = true;
        setError(platform::ErrorLineText(platform::DesktopProgram::Viewer, error));
        return;
    }
    if (!force && !m_lastReadFailed && m_hasMatrix && matrix == *m_matrix)
        return; // nothing new on disk
    m_lastReadFailed = false;
    *m_matrix = matrix;
    m_hasMatrix = true;
    setError(QString());
    emit matrixChanged();
}

void MatrixDocument::setError(const QString &message)
{
    if (message == m_error)
        return;
    m_error = message;
    emit errorChanged(m_error);
}

} // namespace viewer
