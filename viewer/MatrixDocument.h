// The matrix file the viewer shows: loads it, keeps the last good matrix, and follows the file on disk.
#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

#include "core/HeightMatrix.h"

namespace viewer {

// One matrix file followed live. Changes on disk are seen through a file system watcher (on the
// file and on its folder, so that a file replaced by a rename or created later is picked up) and,
// as a fallback for file systems that do not report changes, by reading the file again every
// poll interval and comparing its bytes. A load that fails keeps the last good matrix.
class MatrixDocument final : public QObject {
    Q_OBJECT

public:
    explicit MatrixDocument(QObject *parent = nullptr);
    ~MatrixDocument() override;

    // Follows the file at path from now on and loads it at once.
    void open(const QString &path);
    // Loads the file again now, announcing the matrix even when its bytes are unchanged.
    void reload();

    QString path() const { return m_path; }
    // The last matrix that loaded; all zero before the first success.
    const core::HeightMatrix &matrix() const noexcept { return *m_matrix; }
    bool hasMatrix() const noexcept { return m_hasMatrix; }
    // Why the latest load failed ("Cannot load <file>: <reason>"), empty after a success.
    QString errorText() const { return m_error; }

    // How often the file is read again when the watcher says nothing; 500 ms by default.
    void setPollInterval(int milliseconds);

signals:
    // A new matrix loaded (also the same bytes again after reload()).
    void matrixChanged();
    // The latest load failed with message, or (empty message) a load succeeded after a failure.
    void errorChanged(const QString &message);

private:
    void load(bool force);
    void changeSeen();
    void watchPath();
    void setError(const QString &message);

    QString m_path;
    std::unique_ptr<core::HeightMatrix> m_matrix;
    bool m_hasMatrix = false;
    QString m_error;
    QByteArray m_lastBytes;  // what the last load read, good or not, to tell a change
    bool m_lastReadFailed = false;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;  // lets a writer finish before reading after a change notice
    QTimer m_poll;
};

} // namespace viewer
