/*
 * Binds the pluck shortcut through the desktop portal's GlobalShortcuts interface and reports
 * which keys the desktop assigned. The constructor asks the portal's version in a blocking call,
 * and a missing portal or a back end that cannot hold keys leaves m_version empty; registerKey
 * then only records a trigger for binding a command through GNOME custom shortcuts. With a portal,
 * registerKey calls openSession, which closes the old session, may clean up leftover kglobalaccel
 * components, and waits for all of that through afterAll before sessionMayOpen calls
 * createSession. Each portal request answers through a Response signal: sessionCreated binds the
 * shortcut, shortcutsBound records the keys and asks ListShortcuts, and shortcutsChanged also
 * takes later changes. m_opening, m_pendingToken and m_session tie these steps together, and
 * assign notifies the handler only on a real change.
 */
#include "platform/linux/GlobalHotKeyPortal.h"

#include "platform/linux/GnomeCustomShortcuts.h"
#include "platform/linux/PortalShortcuts.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <memory>

namespace {

constexpr auto kService = "org.freedesktop.portal.Desktop";
constexpr auto kPath = "/org/freedesktop/portal/desktop";
constexpr auto kInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr auto kRequest = "org.freedesktop.portal.Request";
constexpr auto kSession = "org.freedesktop.portal.Session";
constexpr auto kKWin = "org.kde.KWin";
constexpr auto kShortcutService = "org.kde.kglobalaccel";
// The portal answers at once; a bus that keeps its answer longer is taken to have none.
constexpr int kVersionTimeoutMs = 2000;
const QString kDescription = QStringLiteral("Pluck the front browser tab into Brambin");

// One shortcut as BindShortcuts takes it: (sa{sv}).
struct ShortcutRequest
{
    QString id;
    QVariantMap properties;
};

// The struct form is required for qDBusRegisterMetaType, which needs both directions of
// marshalling.
QDBusArgument& operator<<(QDBusArgument& argument, const ShortcutRequest& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ShortcutRequest& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(ShortcutRequest)

namespace {

// The one shortcut Brambin binds, with the combination asked for.
QList<ShortcutRequest> pluckShortcut(const QString& trigger)
{
    return {{QString::fromLatin1(PortalShortcuts::kPluckId),
             {{QStringLiteral("description"), kDescription}, {QStringLiteral("preferred_trigger"), trigger}}}};
}

// The shortcuts of a portal answer (a(sa{sv})), however Qt handed the value over.
QList<PortalShortcuts::Bound> boundShortcuts(const QVariant& value)
{
    QList<ShortcutRequest> list;
    // Qt may hand over a QDBusArgument still to be demarshalled or a value that is already
    // converted; both cases end in the same list, and a shortcut without trigger_description gets
    // an empty string.
    if (value.canConvert<QDBusArgument>())
        value.value<QDBusArgument>() >> list;
    else
        list = value.value<QList<ShortcutRequest>>();
    QList<PortalShortcuts::Bound> bound;
    for (const ShortcutRequest& shortcut : std::as_const(list))
        bound.append({shortcut.id, shortcut.properties.value(QStringLiteral("trigger_description")).toString()});
    return bound;
}

QVariantMap resultsOf(const QDBusMessage& response)
{
    const QVariantList arguments = response.arguments();
    // A Request's Response carries (u a{sv}); a message with fewer than two arguments yields no
    // results.
    if (arguments.size() < 2)
        return {};
    const QVariant results = arguments.at(1);
    if (results.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(results.value<QDBusArgument>());
    return results.toMap();
}

uint codeOf(const QDBusMessage& response)
{
    const QVariantList arguments = response.arguments();
    // A message without arguments reads as 2, the portal Request code for an interaction ended in
    // some other way, so it never passes for success.
    return arguments.isEmpty() ? 2 : arguments.first().toUInt();
}

QString pathText(const QVariant& value)
{
    // Object paths arrive either as QDBusObjectPath or as plain text, depending on how the variant
    // was built.
    if (value.canConvert<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

// The portal's back ends as the portal finds them: the folder it reads their descriptions from.
QList<PortalShortcuts::Backend> installedBackends()
{
    // XDG_DESKTOP_PORTAL_DIR overrides the system folder, and at most 64 KiB of each description
    // is read.
    const QDir folder(
        qEnvironmentVariable("XDG_DESKTOP_PORTAL_DIR", QStringLiteral("/usr/share/xdg-desktop-portal/portals")));
    QList<PortalShortcuts::Backend> backends;
    for (const QFileInfo& entry : folder.entryInfoList({QStringLiteral("*.portal")}, QDir::Files)) {
        QFile file(entry.filePath());
        if (file.open(QIODevice::ReadOnly))
            backends.append(PortalShortcuts::backend(entry.completeBaseName(), file.read(64 * 1024)));
    }
    return backends;
}

bool onBus(const QDBusConnection& bus, const char* name)
{
    const QDBusConnectionInterface* names = bus.interface();
    // Without a bus interface the service counts as absent; the registration check is a blocking
    // call.
    return names && names->isServiceRegistered(QString::fromLatin1(name)).value();
}

} // namespace

GlobalHotKeyPortal::GlobalHotKeyPortal(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus), m_version(offeredVersion(bus))
{
    // Registered before anything marshals a ShortcutRequest, and before any signal can deliver
    // one.
    qDBusRegisterMetaType<ShortcutRequest>();
    qDBusRegisterMetaType<QList<ShortcutRequest>>();
    // A portal whose back end cannot receive keys is treated like no portal at all, so the command
    // fallback applies.
    if (m_version && !PortalShortcuts::holdsKeys(installedBackends(), onBus(m_bus, kKWin))) {
        qWarning().noquote() << "Brambin: the desktop portal's shortcuts come from KDE's back end, which receives "
                                "no keys outside KWin";
        m_version.reset();
    }
    if (!m_version)
        return;
    // The signals are subscribed only when the portal is usable; both slots take the whole
    // message.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this, SLOT(activated(QDBusMessage)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ShortcutsChanged"), this,
                  SLOT(shortcutsChanged(QDBusMessage)));
}

GlobalHotKeyPortal::~GlobalHotKeyPortal()
{
    // Closing makes the desktop drop this session's shortcut when the object goes away.
    closeSession();
}

std::optional<uint> GlobalHotKeyPortal::offeredVersion(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(kInterface) << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, kVersionTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // Properties.Get answers with a variant wrapped in a QDBusVariant, which is unwrapped here.
    const QVariant version = reply.arguments().first().value<QDBusVariant>().variant();
    bool ok = false;
    const uint number = version.toUInt(&ok);
    // A version that is not a number, or is 0, counts as no portal.
    if (!ok || number == 0)
        return std::nullopt;
    return number;
}

void GlobalHotKeyPortal::setAction(Action action)
{
    m_action = std::move(action);
}

QString GlobalHotKeyPortal::unavailableAdvice() const
{
    return QStringLiteral("Your desktop offers no shortcuts to apps: bind a key to brambin --pluck in its keyboard "
                          "settings");
}

HotKey::Outcome GlobalHotKeyPortal::registerKey(quint32 keyCode, quint32 modifiers)
{
    if (!m_version) {
        // Without a portal the combination is still kept, because canBindCommand and bindCommand
        // need it.
        m_commandTrigger = PortalShortcuts::trigger(keyCode, modifiers);
        return Outcome::Unavailable;
    }
    const std::optional<QString> wanted = PortalShortcuts::trigger(keyCode, modifiers);
    if (!wanted) {
        // A combination the portal cannot express disarms the key and starts no session.
        m_armed = false;
        return Outcome::Failed;
    }
    m_armed = true;
    if (m_opening) {
        // While a session is being opened only the wanted combination changes; sessionMayOpen
        // reads m_trigger when it runs, so two quick calls lead to one session with the later
        // combination.
        m_trigger = wanted;
        return Outcome::Registered;
    }
    // The same combination with a session that exists or is being created needs nothing new.
    if (wanted == m_trigger && (!m_session.isEmpty() || !m_pendingToken.isEmpty()))
        return Outcome::Registered;
    // The desktop keeps a session's shortcuts as they were first bound: a new combination needs a new session.
    m_trigger = wanted;
    openSession();
    return Outcome::Registered;
}

bool GlobalHotKeyPortal::canBindCommand(const QString& command) const
{
    // True only without a portal, with a command-shortcut store, a recorded trigger that converts
    // into a GNOME binding, and no binding already present for this command.
    return !m_version && m_commandShortcuts && m_commandTrigger &&
           !GnomeCustomShortcuts::bindingFromTrigger(*m_commandTrigger).isEmpty() &&
           !m_commandShortcuts->bindingFor(command);
}

QStringList GlobalHotKeyPortal::commandKeys(const QString& command) const
{
    if (m_version || !m_commandShortcuts)
        return {};
    const std::optional<QString> binding = m_commandShortcuts->bindingFor(command);
    return binding ? GnomeCustomShortcuts::keysOfBinding(*binding) : QStringList();
}

bool GlobalHotKeyPortal::bindCommand(const QString& command)
{
    if (!canBindCommand(command))
        return false;
    return m_commandShortcuts->bind(kDescription, command, GnomeCustomShortcuts::bindingFromTrigger(*m_commandTrigger));
}

void GlobalHotKeyPortal::unregisterKey()
{
    // The session and its binding stay; activated ignores presses while the key is disarmed.
    m_armed = false;
}

bool GlobalHotKeyPortal::canConfigure() const
{
    // ConfigureShortcuts needs portal version 2 or later and an open session.
    return m_version && *m_version >= 2 && !m_session.isEmpty();
}

void GlobalHotKeyPortal::configure()
{
    if (!canConfigure())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("ConfigureShortcuts"));
    // The session handle, an empty parent window and no options; the answer is not waited for.
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QString() << QVariantMap();
    m_bus.asyncCall(call);
}

void GlobalHotKeyPortal::setAssignmentHandler(std::function<void()> handler)
{
    m_assignmentHandler = std::move(handler);
}

QString GlobalHotKeyPortal::nextToken()
{
    // Unique within the process through the pid and a counter: pid 4321 gives "brambin4321_1",
    // then "brambin4321_2".
    return QStringLiteral("brambin%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_tokens);
}

bool GlobalHotKeyPortal::await(const QString& token, const char* slot)
{
    // Subscribed before the call, so an answer that comes at once is not missed.
    return m_bus.connect(kService, PortalShortcuts::requestPath(m_bus.baseService(), token), kRequest,
                         QStringLiteral("Response"), this, slot);
}

void GlobalHotKeyPortal::forget(const QString& token, const char* slot)
{
    m_bus.disconnect(kService, PortalShortcuts::requestPath(m_bus.baseService(), token), kRequest,
                     QStringLiteral("Response"), this, slot);
}

void GlobalHotKeyPortal::openSession()
{
    // Set first, so a registerKey arriving while closes or cleanups are pending only updates
    // m_trigger.
    m_opening = true;
    const std::optional<QDBusPendingCall> closing = closeSession();
    QList<QDBusPendingCall> first;
    if (closing)
        first.append(*closing);
    // Leftovers are looked for at most once per object, and only when the kglobalaccel service is
    // on the bus.
    const bool lookForLeftovers = !m_leftoversDone && onBus(m_bus, kShortcutService);
    m_leftoversDone = true;
    if (!lookForLeftovers) {
        afterAll(first, [this] { sessionMayOpen(); });
        return;
    }
    // An earlier Brambin named its session, and so its entry in KDE's shortcut service, after its process.
    // Those entries keep the keys, which the entry of the session made next would then never get.
    auto* listed = new QDBusPendingCallWatcher(
        m_bus.asyncCall(QDBusMessage::createMethodCall(kShortcutService, QStringLiteral("/kglobalaccel"),
                                                       QStringLiteral("org.kde.KGlobalAccel"),
                                                       QStringLiteral("allComponents")),
                        kVersionTimeoutMs),
        this);
    // The close call is copied into the lambda, so the session opens only after both the close and
    // every cleanUp have finished.
    connect(listed, &QDBusPendingCallWatcher::finished, this, [this, first](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        QList<QDBusPendingCall> releases = first;
        // A failed or empty listing still waits for the close alone.
        if (!answer->isError() && !answer->reply().arguments().isEmpty()) {
            const auto components = qdbus_cast<QList<QDBusObjectPath>>(answer->reply().arguments().first());
            for (const QDBusObjectPath& component : components) {
                if (!PortalShortcuts::leftByEarlierStart(component.path().section(QLatin1Char('/'), -1)))
                    continue;
                qInfo().noquote() << "Brambin: releasing the shortcut an earlier start left in" << component.path();
                releases.append(m_bus.asyncCall(QDBusMessage::createMethodCall(
                    kShortcutService, component.path(), QStringLiteral("org.kde.kglobalaccel.Component"),
                    QStringLiteral("cleanUp"))));
            }
        }
        afterAll(releases, [this] { sessionMayOpen(); });
    });
}

void GlobalHotKeyPortal::afterAll(const QList<QDBusPendingCall>& calls, const std::function<void()>& then)
{
    if (calls.isEmpty()) {
        // Queued even with nothing to wait for, so sessionMayOpen never runs inside openSession or
        // registerKey.
        QMetaObject::invokeMethod(this, then, Qt::QueuedConnection);
        return;
    }
    // One counter shared by all watchers: with three calls, then runs once, when the third to
    // finish arrives, in whatever order they finish; errors count as finished too.
    auto left = std::make_shared<qsizetype>(calls.size());
    for (const QDBusPendingCall& call : calls) {
        auto* watcher = new QDBusPendingCallWatcher(call, this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [left, then](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            if (--*left == 0)
                then();
        });
    }
}

void GlobalHotKeyPortal::sessionMayOpen()
{
    // Every session has the same token: the one before is gone by now.
    if (!m_opening)
        return;
    // Cleared before creating, so a later registerKey starts a new openSession instead of only
    // changing m_trigger.
    m_opening = false;
    if (m_trigger)
        createSession();
}

void GlobalHotKeyPortal::createSession()
{
    // Stored before the call so sessionCreated can tell this answer from an outdated one, and
    // subscribed before it as await requires.
    m_pendingToken = nextToken();
    await(m_pendingToken, SLOT(sessionCreated(QDBusMessage)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CreateSession"));
    // The shortcut goes with the session as well: KDE's portal of Plasma 5.27 registers with the desktop's
    // shortcut service only what the session was made with, and other portals leave the option aside.
    call << QVariantMap{{QStringLiteral("handle_token"), m_pendingToken},
                        {QStringLiteral("session_handle_token"), QString::fromLatin1(PortalShortcuts::kSessionToken)},
                        {QStringLiteral("shortcuts"), QVariant::fromValue(pluckShortcut(*m_trigger))}};
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    const QString token = m_pendingToken;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, token](QDBusPendingCallWatcher* answered) {
        answered->deleteLater();
        // Only a failure of the call itself lands here, and only if no newer request has replaced
        // this one: the Response subscription is dropped and the keys are reported empty.
        if (answered->isError() && token == m_pendingToken) {
            qWarning().noquote() << "Brambin: the desktop portal refused a shortcut session:"
                                 << answered->error().message();
            forget(token, SLOT(sessionCreated(QDBusMessage)));
            m_pendingToken.clear();
            assign({});
        }
    });
}

void GlobalHotKeyPortal::sessionCreated(const QDBusMessage& response)
{
    // The token is the last segment of the Request path that sent the answer.
    const QString token = response.path().section(QLatin1Char('/'), -1);
    forget(token, SLOT(sessionCreated(QDBusMessage)));
    if (token != m_pendingToken) {
        // A session asked for before the combination changed: it would hold the token the next one needs.
        const QString late = pathText(resultsOf(response).value(QStringLiteral("session_handle")));
        // The outdated session is closed unless it is the one already kept.
        if (!late.isEmpty() && late != m_session)
            m_bus.asyncCall(QDBusMessage::createMethodCall(kService, late, kSession, QStringLiteral("Close")));
        return;
    }
    m_pendingToken.clear();
    // Any non-success code reports no keys, and no session is kept.
    if (PortalShortcuts::response(codeOf(response)) != PortalShortcuts::Response::Success) {
        assign({});
        return;
    }
    m_session = pathText(resultsOf(response).value(QStringLiteral("session_handle")));
    // No handle in the results, or no combination to bind, leaves the session open but unbound.
    if (m_session.isEmpty() || !m_trigger)
        return;
    const QString bindToken = nextToken();
    await(bindToken, SLOT(shortcutsBound(QDBusMessage)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("BindShortcuts"));
    // Session handle, shortcut list, empty parent window, and options carrying the token that
    // shortcutsBound listens for.
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(pluckShortcut(*m_trigger))
         << QString() << QVariantMap{{QStringLiteral("handle_token"), bindToken}};
    m_bus.asyncCall(call);
}

void GlobalHotKeyPortal::shortcutsBound(const QDBusMessage& response)
{
    // Each Request answers once, so its subscription is dropped as soon as the answer comes.
    forget(response.path().section(QLatin1Char('/'), -1), SLOT(shortcutsBound(QDBusMessage)));
    if (PortalShortcuts::response(codeOf(response)) != PortalShortcuts::Response::Success) {
        assign({});
        return;
    }
    // Records the keys reported for the pluck id.
    assign(PortalShortcuts::assignedKeys(boundShortcuts(resultsOf(response).value(QStringLiteral("shortcuts"))),
                                         QString::fromLatin1(PortalShortcuts::kPluckId)));
    // What the desktop holds after binding, asked once more: its settings may hold a combination of their own.
    listShortcuts();
}

void GlobalHotKeyPortal::listShortcuts()
{
    const QString token = nextToken();
    await(token, SLOT(shortcutsChanged(QDBusMessage)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("ListShortcuts"));
    // The answer arrives as a Request Response on shortcutsChanged, which tells it apart by
    // interface.
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap{{QStringLiteral("handle_token"), token}};
    m_bus.asyncCall(call);
}

void GlobalHotKeyPortal::activated(const QDBusMessage& signal)
{
    const QVariantList arguments = signal.arguments();
    // Only the pluck id of the current session counts; activations of other sessions and ids are
    // ignored.
    if (arguments.size() < 2 || m_session.isEmpty() || pathText(arguments.at(0)) != m_session ||
        arguments.at(1).toString() != QLatin1String(PortalShortcuts::kPluckId))
        return;
    // A disarmed key or no action set makes the press do nothing.
    if (m_armed && m_action)
        m_action();
}

void GlobalHotKeyPortal::shortcutsChanged(const QDBusMessage& signal)
{
    const QVariantList arguments = signal.arguments();
    // One slot serves two sources: the Request answer to ListShortcuts, and the portal's own
    // ShortcutsChanged signal.
    if (signal.interface() == QLatin1String(kRequest)) {
        // The answer to ListShortcuts: (u a{sv}) with the shortcuts among the results.
        forget(signal.path().section(QLatin1Char('/'), -1), SLOT(shortcutsChanged(QDBusMessage)));
        if (PortalShortcuts::response(codeOf(signal)) == PortalShortcuts::Response::Success)
            assign(PortalShortcuts::assignedKeys(boundShortcuts(resultsOf(signal).value(QStringLiteral("shortcuts"))),
                                                 QString::fromLatin1(PortalShortcuts::kPluckId)));
        return;
    }
    // ShortcutsChanged carries (o session, a(sa{sv}) shortcuts); a change for another session is
    // ignored.
    if (arguments.size() < 2 || m_session.isEmpty() || pathText(arguments.at(0)) != m_session)
        return;
    assign(
        PortalShortcuts::assignedKeys(boundShortcuts(arguments.at(1)), QString::fromLatin1(PortalShortcuts::kPluckId)));
}

// Returns the pending Close so openSession can wait for it, or nothing when no session is open.
std::optional<QDBusPendingCall> GlobalHotKeyPortal::closeSession()
{
    // A session still being made is closed when its answer comes (sessionCreated).
    m_pendingToken.clear();
    if (m_session.isEmpty())
        return std::nullopt;
    const QDBusPendingCall closing =
        m_bus.asyncCall(QDBusMessage::createMethodCall(kService, m_session, kSession, QStringLiteral("Close")));
    m_session.clear();
    return closing;
}

void GlobalHotKeyPortal::assign(const QStringList& keys)
{
    // An unchanged key list does not call the handler again.
    if (keys == m_assigned)
        return;
    m_assigned = keys;
    if (m_assignmentHandler)
        m_assignmentHandler();
}
