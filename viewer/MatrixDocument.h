// The matrix file the viewer shows: loads it, keeps the last good matrix, and follows the file on disk.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

#include "core/HeightMatrix.h"

namespace viewer {

// Reads the matrix file at path with the core's reader (core::ReadMatrixFile), refusing anything
// but a regular file: a FIFO, a device or a folder put in its place is never waited on. Throws
// core::FileError when the file cannot be opened or read, or (reason "not a regular file") is
// anything else than a regular file; core::FormatError with the path and the reason when it
// holds fewer than 20180 bytes.
core::HeightMatrix ReadRegularMatrixFile(const std::filesystem::path &path);

// One matrix file followed live. Changes on disk are seen through a file system watcher (on the
// file and on its folder, so that a file replaced by a rename or created later is picked up) and,
// as a fallback for file systems that do not report changes, by reading the file again every
// poll interval and comparing what it holds. A load that fails keeps the last good matrix.
class MatrixDocument final : public QObject {
    Q_OBJECT

public:
    // Turns the file at path into a matrix; throws core::Error (or std::bad_alloc) with the reason.
    using Reader = std::function<core::HeightMatrix(const std::filesystem::path &path)>;

    explicit MatrixDocument(QObject *parent = nullptr);
    ~MatrixDocument() override;

    // Follows the file at path from now on and loads it at once; a change of any file in
    // alsoRead (what the reader reads with path: a mosaic's other sources) loads it too.
    void open(const QString &path, const QStringList &alsoRead = {});
    // Loads the file again now, announcing the matrix even when it is unchanged, and follows it
    // again.
    void reload();
    // Shows matrix, changed in the viewer (a sculpting stroke), in place of the file's, and stops
    // following the file: a change on disk is never merged into it. Announces the matrix.
    void setEditedMatrix(const core::HeightMatrix &matrix);
    // Whether changes of the file on disk are loaded (true after open()); reload() loads anyway.
    void setFollowing(bool on);
    bool following() const noexcept { return m_following; }
    // Replaces how the file is read; ReadRegularMatrixFile by default.
    void setReader(Reader reader);

    QString path() const { return m_path; }
    // The last matrix that loaded; all zero before the first success.
    const core::HeightMatrix &matrix() const noexcept { return *m_matrix; }
    bool hasMatrix() const noexcept { return m_hasMatrix; }
    // Why the latest load failed (the reader's reason, naming the file), empty after a success.
    QString errorText() const { return m_error; }

    // How often the file is read again when the watcher says nothing; 500 ms by default.
    void setPollInterval(int milliseconds);

signals:
    // A new matrix loaded (also the same matrix again after reload()).
    void matrixChanged();
    // The latest load failed with message, or (empty message) a load succeeded after a failure.
    void errorChanged(const QString &message);

private:
    void load(bool force);
    void changeSeen();
    void watchPath();
    void setError(const QString &message);

    QString m_path;
    QStringList m_alsoRead;
    Reader m_reader;
    std::unique_ptr<core::HeightMatrix> m_matrix;
    bool m_hasMatrix = false;
    QString m_error;
    bool m_lastReadFailed = false;
    bool m_following = true;
    QFileSystemWatcher m_watcher;
    QTimer m_settle; // lets a writer finish before reading after a change notice
    QTimer m_poll;
};

} // namespace viewer
