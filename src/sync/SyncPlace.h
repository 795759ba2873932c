#pragma once

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class Defaults;
class StorageContainer;

// Where sync keeps the records: a WebDAV folder (address and user; the password lives in the keyring) or a
// folder a sync tool copies. Kept in the settings as "syncPlace" ("webdav", "folder"), "syncAddress",
// "syncUser" and "syncFolder".
struct SyncPlace
{
    enum class Kind
    {
        None,
        WebDav,
        Folder
    };
    Kind kind = Kind::None;
    QUrl address;
    QString user;
    QString folder;

    static SyncPlace read(const Defaults& defaults);
    void write(Defaults& defaults) const;

    // Why this place cannot be used as entered, or nothing.
    std::optional<QString> problem() const;
    // The place's name for the keyring and the engine's state.
    QString location() const;
    // The container over this place; nothing for no place.
    std::unique_ptr<StorageContainer> container(const QString& password) const;

    friend bool operator==(const SyncPlace&, const SyncPlace&) = default;
};
