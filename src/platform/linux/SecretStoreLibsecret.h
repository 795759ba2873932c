#pragma once

#include "sync/SecretStore.h"

// The Secret Service through libsecret (GNOME Keyring, KWallet's Secret Service, KeePassXC): one password per
// sync place, under the schema "com.orvane.brambin.Sync" with the attribute "location". The keyring is asked
// on a pool thread, as it may wait for the user to unlock it.
class SecretStoreLibsecret final : public SecretStore
{
public:
    void lookup(const QString& location, std::function<void(std::optional<QString>)> answer) override;
    void store(const QString& location, const QString& password, std::function<void(bool)> answer) override;
};
