// The viewer's copy of unsaved sculpted heights, for the next start after a crash.
#include "viewer/SculptRecovery.h"

#include <QCryptographicHash>
#include <QFile>

#include <new>
#include <vector>

#include "core/Errors.h"
#include "core/FileAccess.h"
#include "platform/ErrorWording.h"
#include "platform/FileSystemPath.h"
#include "platform/ProgramFolder.h"

namespace viewer {

namespace {

// A copy is the matrix file's 20180 bytes, then the UTF-8 path of the file it belongs to, so a
// copy is only ever offered for that file.
constexpr std::size_t LargestCopy = core::MatrixFileSize + 65536;

} // namespace

// Keeps one copy on disk of the unsaved heights of the current document. keep stores the newest
// heights and either writes them at once or arms a timer, and both timers end in writeNow, which
// reports success or failure through setFailure. setDocument must name a file first, since without
// one keep does nothing. keptFor only reads, and works for a path that is not the current
// document.
SculptRecovery::SculptRecovery(QObject *parent)
    : SculptRecovery(platform::UserDataFolder() + QStringLiteral("/recovery"), parent)
{
}

SculptRecovery::SculptRecovery(QString folder, QObject *parent) : QObject(parent), m_folder(std::move(folder))
{
    m_period.setInterval(PeriodMilliseconds);
    m_soon.setSingleShot(true);
    connect(&m_period, &QTimer::timeout, this, &SculptRecovery::writeNow);
    connect(&m_soon, &QTimer::timeout, this, &SculptRecovery::writeNow);
}

QString SculptRecovery::copyPath(const QString &path) const
{
    // Hashing gives a file name of fixed length whatever characters the path holds; 32 hex digits
    // are the first 16 bytes of the digest.
    const QByteArray name = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return m_folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".mtx");
}

// Drops the heights in memory and stops both timers, but leaves the former document's copy on
// disk; only remove deletes it.
void SculptRecovery::setDocument(const QString &path)
{
    m_document = path;
    m_pending.reset();
    m_period.stop();
    m_soon.stop();
    setFailure(QString());
}

void SculptRecovery::keep(const core::HeightMatrix &heights)
{
    if (m_document.isEmpty())
        return;
    m_pending = heights;
    if (!m_period.isActive())
        m_period.start();
    // With the last try 400 ms ago, m_soon fires in 600 ms. Strokes ending meanwhile only replace
    // m_pending, so that write takes the newest heights.
    if (!m_sinceWrite.isValid() || m_sinceWrite.elapsed() >= SoonestMilliseconds)
        writeNow();
    else if (!m_soon.isActive())
        m_soon.start(static_cast<int>(SoonestMilliseconds - m_sinceWrite.elapsed()));
}

void SculptRecovery::writeNow()
{
    if (!m_pending || m_document.isEmpty())
        return;
    // Started before the attempt, so failed writes are spaced like successful ones. m_pending
    // stays set either way, and m_period tries again.
    m_sinceWrite.start();
    try {
        const auto matrix = core::EncodeMatrix(*m_pending);
        const QByteArray path = m_document.toUtf8();
        std::vector<unsigned char> bytes(matrix.begin(), matrix.end());
        bytes.insert(bytes.end(), path.begin(), path.end());
        // A folder that cannot be made is named as such, not as the file that cannot go into it.
        platform::MakeProgramFolder(m_folder);
        core::WriteFileWhole(platform::FileSystemPath(copyPath(m_document)), bytes);
    } catch (const core::Error &error) {
        setFailure(platform::ErrorLineText(platform::DesktopProgram::Viewer, error));
        return;
    } catch (const std::bad_alloc &error) {
        setFailure(platform::ErrorLineText(platform::DesktopProgram::Viewer, error));
        return;
    }
    setFailure(QString());
}

void SculptRecovery::setFailure(const QString &failure)
{
    if (failure == m_failure)
        return;
    // Stored before the signal, so a slot that calls failure() reads the new text.
    m_failure = failure;
    emit failureChanged(m_failure);
}

void SculptRecovery::remove()
{
    // Clearing the heights and stopping the timers keeps a later tick from writing the removed
    // copy again.
    m_pending.reset();
    m_period.stop();
    m_soon.stop();
    if (!m_document.isEmpty())
        QFile::remove(copyPath(m_document));
    setFailure(QString());
}

std::optional<core::HeightMatrix> SculptRecovery::keptFor(const QString &path) const
{
    try {
        const core::WholeFile file = core::ReadFileWhole(platform::FileSystemPath(copyPath(path)), LargestCopy);
        // Also guards the subtraction below, which is unsigned and would wrap for a shorter file.
        if (file.bytes.size() < core::MatrixFileSize)
            return std::nullopt;
        const QByteArray owner(reinterpret_cast<const char *>(file.bytes.data()) + core::MatrixFileSize,
            static_cast<qsizetype>(file.bytes.size() - core::MatrixFileSize));
        // The path stored in the copy decides, not the hashed file name.
        if (QString::fromUtf8(owner) != path)
            return std::nullopt;
        return core::DecodeMatrix(file.bytes);
    } catch (const core::Error &) {
        return std::nullopt;
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}

} // namespace viewer
