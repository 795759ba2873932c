#pragma once

#include "sync/SyncStorage.h"

// The sync folder "Brambin" inside a folder that a file-sync tool (Syncthing, Nextcloud's or Dropbox's client)
// copies between computers. Plain files have no conditional write: files are written under a temporary name
// and renamed into place only when no file has that name, and a file's tag is its size and change time.
class FolderStorage final : public SyncStorage
{
public:
    // `place`: the folder the user picked.
    explicit FolderStorage(QString place);

    static QString locationOf(const QString& place);

    QString location() const override;
    Result<Listing> list() override;
    Result<QByteArray> read(const QString& name) override;
    Result<QString> create(const QString& name, const QByteArrayList& pieces) override;
    std::optional<StorageError> remove(const QString& name, const QString& tag) override;
    std::optional<StorageError> makeFolder() override;

private:
    QString path(const QString& name) const;
    StorageError missingPlace() const;

    QString m_place;
    QString m_folder;
};
