/*
 * Lists the service's ownCloud and Nextcloud accounts and fetches their passwords over D-Bus,
 * asynchronously. find() asks the object manager for every object and its interfaces, keeps those
 * that accountOf() turns into a usable account, and sorts them by name. password() calls
 * GetPassword on the object path stored as the account's key. Each call has its own watcher, which
 * deletes itself once it has answered. An error or a timeout gives an empty list or no password.
 */
#include "platform/linux/OnlineAccountsGoa.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

using Interfaces = QMap<QString, QVariantMap>;

// Answers from the service are waited for this long, then taken as none.
constexpr int kAccountsAnswerMs = 10'000;

// `interfaces` maps each interface name of the object at `path` to that interface's properties.
// The object path becomes the account's key, which password() later calls on.
std::optional<OnlineAccount> accountOf(const QString& path, const Interfaces& interfaces)
{
    const QVariantMap account = interfaces.value(QLatin1String(OnlineAccountsGoa::kAccount));
    const QString type = account.value(QStringLiteral("ProviderType")).toString();
    if (type != QLatin1String("owncloud") && type != QLatin1String("nextcloud"))
        return std::nullopt;
    // Without files the account has no WebDAV folder (the user switched files off for it), and without a
    // password the account cannot be used from here.
    const auto files = interfaces.constFind(QLatin1String(OnlineAccountsGoa::kFiles));
    if (files == interfaces.cend() || !interfaces.contains(QLatin1String(OnlineAccountsGoa::kPasswordBased)))
        return std::nullopt;
    // An unusable Files URI comes back as an empty URL, which fails isValid() below.
    const QUrl address = OnlineAccountsGoa::webDavAddress(files->value(QStringLiteral("Uri")).toString());
    const QString user = account.value(QStringLiteral("Identity")).toString();
    // An account without a host or an identity cannot be reached or logged into, so it is dropped.
    if (!address.isValid() || address.host().isEmpty() || user.isEmpty())
        return std::nullopt;
    QString provider = account.value(QStringLiteral("ProviderName")).toString();
    if (provider.isEmpty())
        provider = type == QLatin1String("nextcloud") ? QStringLiteral("Nextcloud") : QStringLiteral("ownCloud");
    QString name = account.value(QStringLiteral("PresentationIdentity")).toString();
    // Falls back to user@host when the service gives no presentation identity.
    if (name.isEmpty())
        name = user + u'@' + address.host();
    return OnlineAccount{path, provider, name, address, user};
}

} // namespace

OnlineAccountsGoa::OnlineAccountsGoa() : OnlineAccountsGoa(QDBusConnection::sessionBus()) {}

OnlineAccountsGoa::OnlineAccountsGoa(const QDBusConnection& bus) : m_bus(bus) {}

QUrl OnlineAccountsGoa::webDavAddress(const QString& filesUri)
{
    QUrl url(filesUri);
    // The scheme is compared in lower case, so DAVS: works as well. For example, davs becomes
    // https and dav becomes http, with the rest of the URL kept. Any scheme other than these four
    // yields an empty URL.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("davs"))
        url.setScheme(QStringLiteral("https"));
    else if (scheme == QLatin1String("dav"))
        url.setScheme(QStringLiteral("http"));
    else if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return {};
    return url;
}

void OnlineAccountsGoa::find(std::function<void(QList<OnlineAccount>)> answer)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                       QStringLiteral("org.freedesktop.DBus.ObjectManager"), "GetManagedObjects");
    // The call gives up after kAccountsAnswerMs. Its reply then arrives as an error and is
    // answered with no accounts.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kAccountsAnswerMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [answer, watcher] {
        watcher->deleteLater();
        QList<OnlineAccount> accounts;
        const QDBusMessage reply = watcher->reply();
        // An error, a timeout, or a reply of another shape answers with an empty list. The
        // signature check makes sure the map reading below matches the data.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
            reply.signature() != QLatin1String("a{oa{sa{sv}}}"))
            return answer(accounts);
        const QDBusArgument objects = reply.arguments().constFirst().value<QDBusArgument>();
        // Reads the map of object path to interfaces, one entry at a time.
        objects.beginMap();
        while (!objects.atEnd()) {
            QDBusObjectPath path;
            Interfaces interfaces;
            objects.beginMapEntry();
            objects >> path >> interfaces;
            objects.endMapEntry();
            if (auto account = accountOf(path.path(), interfaces))
                accounts.append(*account);
        }
        objects.endMap();
        // Sorted by shown name. std::sort is not stable, so accounts with equal names keep no set
        // order.
        std::sort(accounts.begin(), accounts.end(),
                  [](const OnlineAccount& a, const OnlineAccount& b) { return a.name < b.name; });
        answer(accounts);
    });
}

void OnlineAccountsGoa::password(const OnlineAccount& account, std::function<void(std::optional<QString>)> answer)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), account.key,
                                                       QLatin1String(kPasswordBased), "GetPassword");
    // The account's own password; the service knows others only for mail accounts.
    call << QString();
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kAccountsAnswerMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [answer, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QString> reply = *watcher;
        // An empty password is treated as no password, the same as an error.
        if (reply.isError() || reply.value().isEmpty())
            return answer(std::nullopt);
        answer(reply.value());
    });
}
