#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <utility>

// Runs `work` on the shared worker threads (or on `pool`) and hands its result to `then` on the main thread,
// unless `context` is gone by then. For pure work only (parsing, image scaling): `work` must touch no shared state.
template <typename Work, typename Then>
void runInBackground(QObject* context, Work work, Then then, QThreadPool& pool = *QThreadPool::globalInstance())
{
    QPointer<QObject> guard(context);
    pool.start([guard, work = std::move(work), then = std::move(then)]() mutable {
        auto result = work();
        // Posted to the application object, which outlives `context`; the guard is read on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, then = std::move(then), result = std::move(result)]() mutable {
                if (guard)
                    then(std::move(result));
            },
            Qt::QueuedConnection);
    });
}
