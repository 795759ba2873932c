/*
 * Keeps sync files as plain files in a fixed subfolder of a user-chosen folder, mapping
 * file-system failures to StorageError kinds. Most operations first check that the chosen folder
 * exists and report Missing when it does not. A file's tag is its size and modification time in
 * milliseconds. list and create report that tag, and remove refuses to delete a file whose tag
 * differs from the one it is given. create writes a hidden temporary file and renames it into
 * place, so a partly written file never appears under its real name.
 */
#include "sync/FolderStorage.h"

#include "sync/SyncCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>

namespace {

QString fileTag(const QFileInfo& info)
{
    // A 1024-byte file modified 5000 ms after the epoch gives "1024-5000".
    return QStringLiteral("%1-%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

// Files a sync tool is still writing, and our own unfinished writes.
bool isTemporary(const QString& name)
{
    // Also matches the ".brambin-XXXXXX.tmp" files create writes, so list never reports them.
    return name.startsWith(u'.') || name.startsWith(u'~') || name.endsWith(QLatin1String(".tmp")) ||
           name.endsWith(QLatin1String(".part")) || name.endsWith(QLatin1String(".partial"));
}

} // namespace

// cleanPath drops a trailing separator, so "/data/" and "/data" give the same m_folder.
FolderStorage::FolderStorage(QString place)
    : m_place(QDir::cleanPath(std::move(place))), m_folder(m_place + u'/' + SyncCodec::kZoneName)
{}

QString FolderStorage::locationOf(const QString& place)
{
    // The trailing '/' marks the location as a folder URL.
    return QUrl::fromLocalFile(QDir::cleanPath(place) + u'/' + SyncCodec::kZoneName + u'/').toString();
}

QString FolderStorage::location() const
{
    return locationOf(m_place);
}

QString FolderStorage::path(const QString& name) const
{
    return m_folder + u'/' + name;
}

StorageError FolderStorage::missingPlace() const
{
    return StorageError::make(StorageError::Kind::Missing,
                              QStringLiteral("The sync folder is missing: %1").arg(QDir::toNativeSeparators(m_place)));
}

SyncStorage::Result<SyncStorage::Listing> FolderStorage::list()
{
    if (!QFileInfo(m_place).isDir())
        return missingPlace();
    Listing listing;
    const QFileInfo folder(m_folder);
    listing.folderExists = folder.isDir();
    // A missing subfolder is no error: the listing says so with no files, and makeFolder can
    // create it.
    if (!listing.folderExists)
        return listing;
    if (!folder.isReadable())
        return StorageError::make(StorageError::Kind::Other, QStringLiteral("Brambin may not read the sync folder."));
    // Sorted by name so the order is stable; Hidden also brings in files the platform marks
    // hidden, which the filter below keeps unless their names look temporary.
    const QFileInfoList entries = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& info : entries) {
        if (!isTemporary(info.fileName()))
            listing.files.append({info.fileName(), fileTag(info)});
    }
    return listing;
}

SyncStorage::Result<QByteArray> FolderStorage::read(const QString& name)
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly)) {
        // Existence is checked only after a failed open, telling a file gone since listing
        // (Missing) from one that cannot be read.
        if (!file.exists())
            return StorageError::make(StorageError::Kind::Missing, QStringLiteral("%1 is gone.").arg(name));
        return StorageError::make(StorageError::Kind::Other,
                                  QStringLiteral("Couldn't read the sync folder: %1").arg(file.errorString()));
    }
    return file.readAll();
}

SyncStorage::Result<QString> FolderStorage::create(const QString& name, const QByteArrayList& pieces)
{
    if (!QFileInfo(m_place).isDir())
        return missingPlace();
    if (!QFileInfo(m_folder).isDir())
        return StorageError::make(StorageError::Kind::Missing,
                                  QStringLiteral("The sync folder has no Brambin folder."));
    if (QFileInfo::exists(path(name)))
        return StorageError::make(StorageError::Kind::Exists, name);
    // Written whole under a hidden name that sync tools skip, then renamed into place, never over a file.
    QTemporaryFile temp(m_folder + QStringLiteral("/.brambin-XXXXXX.tmp"));
    if (!temp.open())
        return StorageError::make(StorageError::Kind::Other,
                                  QStringLiteral("Couldn't write to the sync folder: %1").arg(temp.errorString()));
    // all_of stops at the first short write, so every piece must be written in full.
    const bool written = std::all_of(pieces.cbegin(), pieces.cend(),
                                     [&temp](const QByteArray& piece) { return temp.write(piece) == piece.size(); });
    if (!written || !temp.flush()) {
        // QFileDevice reports a full disk as ResourceError, reported here as Full.
        const bool full = temp.error() == QFileDevice::ResourceError;
        return StorageError::make(
            full ? StorageError::Kind::Full : StorageError::Kind::Other,
            full ? QStringLiteral("The disk that holds the sync folder is full.")
                 : QStringLiteral("Couldn't write to the sync folder: %1").arg(temp.errorString()));
    }
    temp.close();
    // Without this, the temporary file's destructor would delete the file after it is renamed.
    temp.setAutoRemove(false);
    // The rename does not replace an existing file, so a file created under the same name after
    // the check above makes it fail; checking the name again tells that case (Exists) from other
    // failures.
    if (!temp.rename(path(name))) {
        QFile::remove(temp.fileName());
        if (QFileInfo::exists(path(name)))
            return StorageError::make(StorageError::Kind::Exists, name);
        return StorageError::make(StorageError::Kind::Other,
                                  QStringLiteral("Couldn't write to the sync folder: %1").arg(temp.errorString()));
    }
    // Read back from the renamed file, so it matches what list later reports.
    return fileTag(QFileInfo(path(name)));
}

std::optional<StorageError> FolderStorage::remove(const QString& name, const QString& tag)
{
    const QFileInfo info(path(name));
    // A file already gone counts as removed.
    if (!info.exists())
        return std::nullopt;
    if (fileTag(info) != tag)
        return StorageError::make(StorageError::Kind::Changed, name);
    QFile file(info.filePath());
    // A failed remove counts as success when the file is gone anyway.
    if (!file.remove() && file.exists())
        return StorageError::make(StorageError::Kind::Other,
                                  QStringLiteral("Couldn't tidy the sync folder: %1").arg(file.errorString()));
    return std::nullopt;
}

std::optional<StorageError> FolderStorage::makeFolder()
{
    if (!QFileInfo(m_place).isDir())
        return missingPlace();
    // mkpath also succeeds when the folder already exists, so makeFolder may be called again.
    if (!QDir().mkpath(m_folder))
        return StorageError::make(StorageError::Kind::Other,
                                  QStringLiteral("Couldn't make the Brambin folder in the sync folder."));
    return std::nullopt;
}
