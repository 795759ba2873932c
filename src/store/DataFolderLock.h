#pragma once

#include <QLockFile>
#include <QString>
#include <optional>

// The one writer of a data folder. Two Brambins on one folder (a second login, a home shared by two computers, a
// second build with its own settings) never find each other through the one-instance socket, which lives in each
// session's runtime folder; each would fold its own journal into links.json over the other's and remove the
// other's temporary files. So a running Brambin holds "brambin.lock" in the folder itself, naming its computer and
// process, and another one that finds it held writes nothing there. A lock left by a process of this computer that
// is gone, or from before the computer last started, is taken over; one from another computer stays until it is
// removed there or by hand, since nothing here can tell whether that process still runs.
class DataFolderLock
{
public:
    static constexpr auto kFileName = "brambin.lock";

    explicit DataFolderLock(const QString& dataDir);
    // Releases the lock when held.
    ~DataFolderLock() = default;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // The Brambin that holds the folder.
    struct Holder
    {
        QString host;     // the computer's name as it gives it
        qint64 pid = 0;   // its process there
        bool here = true; // on this computer
    };
    // Takes the lock. Nothing when this process holds it now, or when the lock cannot be made at all (a folder that
    // cannot be written, where every write fails and is said anyway); else the Brambin that holds it.
    std::optional<Holder> claim();
    // Whether this process holds the lock.
    bool held() const { return m_lock.isLocked(); }
    QString path() const { return m_path; }

private:
    QString m_path;
    QLockFile m_lock;
};
