// Starting Qt's shared worker threads up front, and telling when one could not start.
#include "platform/DrawingThreads.h"

#include <QSemaphore>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <memory>

namespace platform {

namespace {

// Enough to share out the drawing of a view or a snapshot; each thread costs its stack in the
// address space even while it waits.
constexpr int MostThreads = 4;
// Qt's work on these threads is a loop over pixels with a few small buffers on the stack; the
// system's default (8 MiB) would cost a memory-limited program four times what it draws with.
constexpr uint ThreadStack = 1024 * 1024;

std::atomic<bool> threadFailed{false};
QtMessageHandler outerHandler = nullptr;

// Qt says only this way that a thread did not start: "QThread::start: Thread creation error (…)"
// on POSIX, "QThread::start: Failed to create thread (…)" on Windows, as a critical message.
void watchThreadStarts(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg && message.startsWith(QLatin1String("QThread::start:"))) {
        threadFailed = true;
        return;
    }
    if (outerHandler != nullptr)
        outerHandler(type, context, message);
}

} // namespace

bool StartDrawingThreads()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    const int count = std::clamp(QThread::idealThreadCount(), 1, MostThreads);
    pool->setStackSize(ThreadStack);
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(count);

    // Each task holds its thread until all have started, so that every one goes to a thread of
    // its own; the state is shared, as a task whose thread never started is never run or freed.
    struct Start {
        QSemaphore started;
        QSemaphore go;
    };
    const auto start = std::make_shared<Start>();
    threadFailed = false;
    outerHandler = qInstallMessageHandler(watchThreadStarts);
    int begun = 0;
    for (; begun < count && !threadFailed; ++begun) {
        pool->start([start] {
            start->started.release();
            start->go.acquire();
        });
    }
    qInstallMessageHandler(outerHandler);
    outerHandler = nullptr;
    const bool allStarted = !threadFailed;
    // Those that did start finish their task and wait for work.
    start->go.release(begun);
    return allStarted;
}

} // namespace platform
