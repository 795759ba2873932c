#pragma once

#include "sync/SyncPlace.h"

#include <QObject>
#include <functional>
#include <memory>

class Defaults;
class OnlineAccounts;
class SecretStore;
class StorageContainer;
class SyncEngine;

// Connects the sync engine to the place the user chose: at launch the stored place with its password from the
// keyring, later a place the user enters. The password goes to the keyring only, never to the settings.
// Main thread.
class SyncConnection : public QObject
{
    Q_OBJECT
public:
    // `accounts`: the desktop's Online Accounts, whose WebDAV accounts the place form offers; none offers none.
    SyncConnection(Defaults& defaults, SyncEngine& engine, SecretStore* secrets, OnlineAccounts* accounts = nullptr,
                   QObject* parent = nullptr);
    ~SyncConnection() override;

    SyncPlace place() const { return SyncPlace::read(m_defaults); }
    OnlineAccounts* onlineAccounts() const { return m_accounts; }

    // Gives the engine the stored place; `then` runs once it has it (after the keyring answered, for WebDAV),
    // or at once when there is none.
    void restore(std::function<void()> then);
    // Uses the place from now on and keeps it, and switches sync on; answers why it cannot, or nothing. The
    // password is kept in the keyring; `kept` hears whether the keyring took it.
    std::optional<QString> apply(const SyncPlace& place, const QString& password, std::function<void(bool)> kept = {});

    static QString keyringProblem();

signals:
    void placeChanged();

private:
    void use(const SyncPlace& place, const QString& password);

    Defaults& m_defaults;
    SyncEngine& m_engine;
    SecretStore* m_secrets;
    OnlineAccounts* m_accounts;
    std::unique_ptr<StorageContainer> m_container;
};
