#include "store/DataFolderLock.h"

#include <QDebug>
#include <QDir>
#include <QSysInfo>

DataFolderLock::DataFolderLock(const QString& dataDir)
    : m_path(QDir(dataDir).filePath(QLatin1String(kFileName))), m_lock(m_path)
{
    // Held for as long as Brambin runs: no age makes it stale, only a holder that is gone.
    m_lock.setStaleLockTime(0);
}

std::optional<DataFolderLock::Holder> DataFolderLock::claim()
{
    if (m_lock.isLocked())
        return std::nullopt;
    // The holder's file may go between the attempt and the reading of it, as its Brambin quits: then try again.
    constexpr int kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (m_lock.tryLock(0))
            return std::nullopt;
        if (m_lock.error() != QLockFile::LockFailedError) {
            qWarning().noquote() << "Brambin: the data folder could not be locked at" << m_path;
            return std::nullopt;
        }
        Holder holder;
        if (m_lock.getLockInfo(&holder.pid, &holder.host, nullptr)) {
            holder.here = holder.host.isEmpty() || holder.host == QSysInfo::machineHostName();
            return holder;
        }
    }
    // Held all along by a file that names no process: someone's, not to be taken over blindly.
    return Holder{QString(), 0, false};
}
