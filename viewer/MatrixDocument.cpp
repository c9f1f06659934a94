// Loading and following the viewer's matrix file.
#include "viewer/MatrixDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <span>

namespace viewer {

namespace {

constexpr int SettleMilliseconds = 60;
constexpr int DefaultPollMilliseconds = 500;

} // namespace

MatrixDocument::MatrixDocument(QObject *parent)
    : QObject(parent), m_matrix(std::make_unique<core::HeightMatrix>())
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

void MatrixDocument::open(const QString &path)
{
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_path = QFileInfo(path).absoluteFilePath();
    m_lastBytes.clear();
    m_lastReadFailed = false;
    watchPath();
    m_poll.start();
    load(true);
}

void MatrixDocument::reload()
{
    if (m_path.isEmpty())
        return;
    watchPath();
    load(true);
}

void MatrixDocument::setPollInterval(int milliseconds)
{
    m_poll.setInterval(milliseconds);
}

void MatrixDocument::changeSeen()
{
    // A file replaced by a rename drops out of the watcher; take the new one on.
    watchPath();
    m_settle.start();
}

void MatrixDocument::watchPath()
{
    if (m_path.isEmpty())
        return;
    const QFileInfo info(m_path);
    if (info.exists() && !m_watcher.files().contains(m_path))
        m_watcher.addPath(m_path);
    const QString folder = info.absolutePath();
    if (QFileInfo::exists(folder) && !m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
}

void MatrixDocument::load(bool force)
{
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    QString reason;
    QByteArray bytes;
    if (!file.exists()) {
        reason = tr("the file does not exist");
    } else if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else {
        // A reader takes the first 20180 bytes; anything after them is not the matrix.
        bytes = file.read(static_cast<qint64>(core::MatrixFileSize));
        if (file.error() != QFileDevice::NoError)
            reason = file.errorString();
    }
    const QString name = QDir::toNativeSeparators(m_path);
    if (!reason.isEmpty()) {
        m_lastBytes.clear();
        m_lastReadFailed = true;
        setError(tr("Cannot load %1: %2").arg(name, reason));
        return;
    }
    if (!force && !m_lastReadFailed && bytes == m_lastBytes)
        return;  // nothing new on disk
    m_lastReadFailed = false;
    m_lastBytes = bytes;
    if (bytes.size() < static_cast<qsizetype>(core::MatrixFileSize)) {
        setError(tr("Cannot load %1: it holds %2 bytes, a matrix file %3")
                     .arg(name)
                     .arg(bytes.size())
                     .arg(core::MatrixFileSize));
        return;
    }
    *m_matrix = core::DecodeMatrix(std::span(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                             static_cast<std::size_t>(bytes.size())));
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
