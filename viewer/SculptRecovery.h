// The copy of sculpted heights the viewer keeps against a crash: written whole while strokes are
// unsaved, offered back when the same file is opened next, removed by a save or a discard.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

#include "core/HeightMatrix.h"

namespace viewer {

class SculptRecovery final : public QObject {
    Q_OBJECT

public:
    // How often the copy is written while there are unsaved strokes, and how soon after the last
    // copy a stroke's end may write another.
    static constexpr int PeriodMilliseconds = 30000;
    static constexpr int SoonestMilliseconds = 1000;

    // Keeps its copies in folder (created, with the folders above it, whenever a copy is
    // written); by default the "recovery" folder of the user's data folder.
    explicit SculptRecovery(QObject *parent = nullptr);
    SculptRecovery(QString folder, QObject *parent);

    // The file whose strokes are kept from now on (an absolute path; empty: none). A failure of
    // the last file's copy is over.
    void setDocument(const QString &path);
    // Unsaved heights to keep: they are written now when no copy was tried in the last second,
    // else a second after the last try; and again every 30 s while they last.
    void keep(const core::HeightMatrix &heights);
    // Removes the copy: the strokes were saved or discarded, so a failure to write it is over.
    // Throws nothing.
    void remove();
    // The heights kept for path by an earlier run, or std::nullopt when none (or the copy is
    // damaged, or kept for another file of the same name). Throws nothing.
    std::optional<core::HeightMatrix> keptFor(const QString &path) const;
    // The copy's file for path.
    QString copyPath(const QString &path) const;

    // Why the latest copy could not be written, worded in the viewer's language with the file or
    // folder at fault ("Error 76: Cannot create /x/recovery: Not a directory"); empty while the
    // copy is written, or none is needed.
    QString failure() const { return m_failure; }

signals:
    // failure() changed: a run of failed writes began (or its reason changed), or it ended with a
    // copy written or no longer needed. Writes that fail alike in a row say it once.
    void failureChanged(const QString &failure);

private:
    void writeNow();
    void setFailure(const QString &failure);

    QString m_folder;
    QString m_document;
    std::optional<core::HeightMatrix> m_pending;
    QTimer m_period;
    QTimer m_soon;
    QElapsedTimer m_sinceWrite;
    QString m_failure;
};

} // namespace viewer
