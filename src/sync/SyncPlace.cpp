/*
 * Reads and writes the chosen sync place through the settings store, checks it, and builds the
 * storage container over it. The stored kind text decides which other keys read() looks at. Fields
 * of the other kind stay empty, and a missing or unknown kind reads as None. problem() says why
 * the place cannot be used, location() gives the name passed to the container, and container()
 * copies the account or folder into a factory so that storage objects can be made later.
 */
#include "sync/SyncPlace.h"

#include "base/Defaults.h"
#include "sync/FolderStorage.h"
#include "sync/StorageContainer.h"
#include "sync/WebDavStorage.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Settings keys. read() and write() must use the same texts.
const QString kPlaceKey = QStringLiteral("syncPlace");
const QString kAddressKey = QStringLiteral("syncAddress");
const QString kUserKey = QStringLiteral("syncUser");
const QString kFolderKey = QStringLiteral("syncFolder");

} // namespace

SyncPlace SyncPlace::read(const Defaults& defaults)
{
    SyncPlace place;
    // A missing key becomes an empty text, which matches neither kind and leaves None.
    const QString kind = defaults.stringValue(kPlaceKey).value_or(QString());
    if (kind == QLatin1String("webdav")) {
        place.kind = Kind::WebDav;
        // The address is stored as text and parsed here; problem() checks it later.
        place.address = QUrl(defaults.stringValue(kAddressKey).value_or(QString()));
        place.user = defaults.stringValue(kUserKey).value_or(QString());
    } else if (kind == QLatin1String("folder")) {
        place.kind = Kind::Folder;
        place.folder = defaults.stringValue(kFolderKey).value_or(QString());
    }
    return place;
}

void SyncPlace::write(Defaults& defaults) const
{
    switch (kind) {
    case Kind::WebDav:
        // Keys of the other kind are left in place; read() ignores them while this kind is set.
        defaults.setValue(kAddressKey, address.toString());
        defaults.setValue(kUserKey, user);
        defaults.setValue(kPlaceKey, QStringLiteral("webdav"));
        break;
    case Kind::Folder:
        defaults.setValue(kFolderKey, folder);
        defaults.setValue(kPlaceKey, QStringLiteral("folder"));
        break;
    case Kind::None:
        // Only the kind key is removed. The address, user and folder stay stored but are no longer
        // read.
        defaults.remove(kPlaceKey);
        break;
    }
}

std::optional<QString> SyncPlace::problem() const
{
    switch (kind) {
    case Kind::WebDav:
        // The address is checked first, so its problem is shown before a missing user name.
        if (auto refused = WebDavStorage::refusal(address))
            return refused;
        if (user.isEmpty())
            return QStringLiteral("Enter your user name.");
        return std::nullopt;
    case Kind::Folder:
        // Relative paths are refused before the disk is consulted.
        if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
            return QStringLiteral("Choose the folder your sync tool copies.");
        if (!QFileInfo(folder).isDir())
            return QStringLiteral("The sync folder is missing: %1").arg(folder);
        return std::nullopt;
    case Kind::None:
        break;
    }
    // Reached only for None.
    return QStringLiteral("Choose where to keep your links.");
}

QString SyncPlace::location() const
{
    switch (kind) {
    case Kind::WebDav:
        return WebDavStorage::locationOf(address, user);
    case Kind::Folder:
        return FolderStorage::locationOf(folder);
    case Kind::None:
        break;
    }
    // None has no location and gives an empty text.
    return {};
}

std::unique_ptr<StorageContainer> SyncPlace::container(const QString& password) const
{
    switch (kind) {
    case Kind::WebDav:
        return std::make_unique<StorageContainer>(location(),
                                                  [account = WebDavStorage::Account{address, user, password}] {
                                                      return std::make_unique<WebDavStorage>(account);
                                                  });
    case Kind::Folder:
        // The folder path is copied into the factory by value.
        return std::make_unique<StorageContainer>(location(),
                                                  [place = folder] { return std::make_unique<FolderStorage>(place); });
    case Kind::None:
        break;
    }
    // None gives no container, which callers must check for.
    return nullptr;
}
