#include "sync/StorageWorker.h"

StorageWorker::StorageWorker(Factory factory)
    : m_factory(std::move(factory)), m_inside(new QObject), m_home(std::make_unique<QObject>())
{
    m_thread.setObjectName(QStringLiteral("sync storage"));
    m_inside->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_inside, &QObject::deleteLater);
    m_thread.start();
}

StorageWorker::~StorageWorker()
{
    // The storage (and a network manager in it) goes on the thread that made it.
    QMetaObject::invokeMethod(m_inside, [this] { m_storage.reset(); });
    m_thread.quit();
    m_thread.wait();
}

void StorageWorker::post(std::function<void(SyncStorage&)> job)
{
    QMetaObject::invokeMethod(m_inside, [this, job = std::move(job)] {
        if (!m_storage)
            m_storage = m_factory();
        job(*m_storage);
    });
}

void StorageWorker::deliver(std::function<void()> step)
{
    // The home object lives until after the thread has stopped, so it is never gone while a job posts to it.
    QMetaObject::invokeMethod(m_home.get(), std::move(step));
}
