/*
 * Hands the sync engine a storage container built from a sync place, either the one stored in the
 * settings (restore) or one the user enters (apply). Both paths end in use, which builds the
 * container, gives the engine a raw pointer to it and keeps ownership here. For WebDAV the
 * password comes from or goes to the secret store asynchronously, so callers hear back through
 * callbacks.
 */
#include "sync/SyncConnection.h"

#include "base/Defaults.h"
#include "sync/SecretStore.h"
#include "sync/StorageContainer.h"
#include "sync/SyncEngine.h"

#include <QPointer>

SyncConnection::SyncConnection(Defaults& defaults, SyncEngine& engine, SecretStore* secrets, OnlineAccounts* accounts,
                               QObject* parent)
    : QObject(parent), m_defaults(defaults), m_engine(engine), m_secrets(secrets), m_accounts(accounts)
{}

SyncConnection::~SyncConnection()
{
    // Runs before m_container is destroyed with the other members, so the engine never keeps a
    // pointer to a freed container.
    m_engine.setContainer(nullptr);
}

QString SyncConnection::keyringProblem()
{
    return QStringLiteral("Your desktop's keyring didn't take the password: enter it again after Brambin restarts.");
}

void SyncConnection::restore(std::function<void()> then)
{
    const SyncPlace stored = place();
    // A non-folder place that reports a problem gets no container, but `then` still runs.
    if (stored.problem() && stored.kind != SyncPlace::Kind::Folder) {
        then();
        return;
    }
    if (stored.kind != SyncPlace::Kind::WebDav || !m_secrets) {
        // A folder that is missing now (an unplugged disk) is still the place: the checks say it is missing.
        use(stored, {});
        then();
        return;
    }
    QPointer<SyncConnection> self(this);
    // The QPointer guards against this connection being destroyed before the keyring answers; a
    // missing password becomes an empty one.
    m_secrets->lookup(stored.location(), [self, stored, then](std::optional<QString> password) {
        if (self)
            self->use(stored, password.value_or(QString()));
        then();
    });
}

std::optional<QString> SyncConnection::apply(const SyncPlace& chosen, const QString& password,
                                             std::function<void(bool)> kept)
{
    if (auto problem = chosen.problem())
        return problem;
    if (chosen.kind == SyncPlace::Kind::WebDav && password.isEmpty())
        return QStringLiteral("Enter the app password.");
    chosen.write(m_defaults);
    // Switched on first, so that the new container starts the engine.
    m_defaults.setValue(QLatin1String(SyncEngine::kSettingKey), true);
    use(chosen, password);
    if (chosen.kind == SyncPlace::Kind::WebDav) {
        if (m_secrets)
            m_secrets->store(chosen.location(), password, [kept](bool ok) {
                if (kept)
                    kept(ok);
            });
        else if (kept)
            kept(false);
    }
    emit placeChanged();
    return std::nullopt;
}

void SyncConnection::use(const SyncPlace& chosen, const QString& password)
{
    std::unique_ptr<StorageContainer> container = chosen.container(password);
    // The engine lets go of the old container before it goes.
    m_engine.setContainer(container.get());
    // The old container is destroyed here, only after the engine has switched to the new one.
    m_container = std::move(container);
}
