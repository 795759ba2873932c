#include "store/StoreThreads.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

QThreadPool& StoreThreads::pool()
{
    // Its destructor waits for its tasks too, for a program that ends without an application object.
    static QThreadPool threads;
    static const bool made = [] {
        threads.setObjectName(QStringLiteral("StoreThreads"));
        threads.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        // Drained as the application object goes, like Qt's own pool: a task still running after it would outlive
        // what it uses.
        if (QCoreApplication::instance())
            qAddPostRoutine([] { threads.waitForDone(); });
        return true;
    }();
    Q_UNUSED(made);
    return threads;
}
