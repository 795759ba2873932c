#include "platform/linux/TabReaderAtspi.h"

#include "capture/BrowserTable.h"
#include "platform/linux/LinuxProcess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QThread>
#include <QUrl>

namespace {

constexpr auto kAccessible = "org.a11y.atspi.Accessible";
constexpr auto kDocument = "org.a11y.atspi.Document";
constexpr auto kComponent = "org.a11y.atspi.Component";
constexpr auto kRegistry = "org.a11y.atspi.Registry";
constexpr auto kRootPath = "/org/a11y/atspi/accessible/root";
// AT-SPI's role number of a web document, and the state bits of the active window and of what is on screen.
constexpr uint kRoleDocumentWeb = 95;
constexpr uint kStateActive = 1;
constexpr uint kStateShowing = 25;
// What a toolkit answers for a child it has not built (Chromium before its accessibility is woken).
constexpr auto kNullPath = "/org/a11y/atspi/null";
// A browser that does not answer within this time counts as having nothing to say.
constexpr int kCallTimeoutMs = 2000;

QDBusMessage call(const QDBusConnection& bus, const AtspiReference& node, const char* interface, const char* method,
                  const QVariantList& arguments = {})
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(node.service, node.path.path(), QLatin1String(interface), QLatin1String(method));
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, kCallTimeoutMs);
}

// The first reply argument, or an invalid variant after an error.
QVariant firstResult(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst();
}

std::vector<AtspiReference> childrenOf(const QDBusConnection& bus, const AtspiReference& node)
{
    const QVariant result = firstResult(call(bus, node, kAccessible, "GetChildren"));
    if (!result.canConvert<QDBusArgument>())
        return {};
    std::vector<AtspiReference> children;
    const auto argument = result.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a(so)"))
        return {};
    argument.beginArray();
    while (!argument.atEnd()) {
        AtspiReference child;
        argument >> child;
        if (child.path.path() != QLatin1String(kNullPath))
            children.push_back(child);
    }
    argument.endArray();
    return children;
}

QString nameOf(const QDBusConnection& bus, const AtspiReference& node)
{
    const QVariant result = firstResult(call(bus, node, "org.freedesktop.DBus.Properties", "Get",
                                             {QLatin1String(kAccessible), QStringLiteral("Name")}));
    return result.value<QDBusVariant>().variant().toString();
}

// Where an element lies on the screen; empty when it does not say.
QRect extentsOf(const QDBusConnection& bus, const AtspiReference& node)
{
    constexpr uint kScreenCoordinates = 0;
    const QDBusMessage reply = call(bus, node, kComponent, "GetExtents", {QVariant::fromValue(kScreenCoordinates)});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QVariant result = reply.arguments().constFirst();
    if (!result.canConvert<QDBusArgument>())
        return {};
    const auto argument = result.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(iiii)"))
        return {};
    int x = 0, y = 0, width = 0, height = 0;
    argument.beginStructure();
    argument >> x >> y >> width >> height;
    argument.endStructure();
    return width > 0 && height > 0 ? QRect(x, y, width, height) : QRect();
}

bool hasState(const QDBusConnection& bus, const AtspiReference& node, uint state)
{
    const QVariant result = firstResult(call(bus, node, kAccessible, "GetState"));
    QList<uint> words;
    if (result.canConvert<QDBusArgument>())
        result.value<QDBusArgument>() >> words;
    const qsizetype word = state / 32;
    return words.size() > word && (words.at(word) & (1u << (state % 32)));
}

class AtspiNode final : public AccessibleNode
{
public:
    AtspiNode(QDBusConnection bus, AtspiReference reference) : m_bus(std::move(bus)), m_reference(std::move(reference))
    {}
    bool isWebArea() const override
    {
        return firstResult(call(m_bus, m_reference, kAccessible, "GetRole")).toUInt() == kRoleDocumentWeb;
    }
    bool isShowing() const override { return hasState(m_bus, m_reference, kStateShowing); }
    std::optional<QString> address() const override
    {
        // Firefox names the address "DocURL"; some engines use "URI".
        for (const char* key : {"DocURL", "URI"}) {
            const QString text =
                firstResult(call(m_bus, m_reference, kDocument, "GetAttributeValue", {QLatin1String(key)})).toString();
            const QUrl url(text, QUrl::StrictMode);
            if (!text.isEmpty() && url.isValid() && !url.isRelative())
                return text;
        }
        return std::nullopt;
    }
    QString name() const override { return nameOf(m_bus, m_reference); }
    std::vector<std::unique_ptr<AccessibleNode>> children() const override
    {
        std::vector<std::unique_ptr<AccessibleNode>> nodes;
        for (const AtspiReference& child : childrenOf(m_bus, m_reference))
            nodes.push_back(std::make_unique<AtspiNode>(m_bus, child));
        return nodes;
    }

private:
    QDBusConnection m_bus;
    AtspiReference m_reference;
};

qint64 processOf(const QDBusConnection& bus, const QString& service)
{
    const QDBusMessage reply =
        bus.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                "GetConnectionUnixProcessID")
                     << service,
                 QDBus::Block, kCallTimeoutMs);
    return firstResult(reply).toLongLong();
}

QString sessionAccessibilityBus()
{
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"), QDBus::Block,
        kCallTimeoutMs);
    return firstResult(reply).toString();
}

} // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const AtspiReference& reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, AtspiReference& reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

void TabReaderAtspi::registerTypes()
{
    qDBusRegisterMetaType<AtspiReference>();
    qDBusRegisterMetaType<QList<AtspiReference>>();
}

TabReaderAtspi::TabReaderAtspi(QObject* parent) : TabReaderAtspi(Options{}, parent) {}

TabReaderAtspi::TabReaderAtspi(Options options, QObject* parent) : QObject(parent), m_options(std::move(options))
{
    registerTypes();
    if (!m_options.busAddress)
        m_options.busAddress = sessionAccessibilityBus;
    if (!m_options.identify)
        m_options.identify = [](qint64 pid) { return BrowserTable::identify({}, {}, LinuxProcess::executable(pid)); };
    if (!m_options.pause)
        m_options.pause = [](std::chrono::milliseconds ms) { QThread::msleep(ulong(ms.count())); };
    // One thread: reads are served one after the other, like presses arrive.
    m_thread.setMaxThreadCount(1);
}

TabReaderAtspi::~TabReaderAtspi()
{
    m_thread.waitForDone();
}

void TabReaderAtspi::read(const QString& appId, Done done)
{
    // Asked now, at the press: by the time the reader thread runs, the user may have moved on.
    const FrontWindow front = m_options.frontWindow ? m_options.frontWindow() : FrontWindow{};
    m_thread.start([this, appId, front, done = std::move(done)]() mutable {
        Result result = readNow(appId, front);
        QMetaObject::invokeMethod(
            this, [done = std::move(done), result = std::move(result)] { done(result); }, Qt::QueuedConnection);
    });
}

TabReader::Result TabReaderAtspi::readNow(const QString& appId, const FrontWindow& front)
{
    const std::optional<QDBusConnection> connected = accessibilityBus();
    if (!connected)
        return {};
    const QDBusConnection& bus = *connected;

    // The instances of the browser on the bus, the one that owns the front window first: two instances of
    // one browser (two profiles) each have windows, and only one of them is in front.
    std::vector<AtspiReference> instances;
    bool frontOnBus = false;
    for (const AtspiReference& candidate :
         childrenOf(bus, AtspiReference{QLatin1String(kRegistry), QDBusObjectPath(kRootPath)})) {
        const qint64 pid = processOf(bus, candidate.service);
        if (pid <= 0 || m_options.identify(pid) != appId)
            continue;
        if (pid == front.pid) {
            frontOnBus = true;
            instances.insert(instances.begin(), candidate);
        } else {
            instances.push_back(candidate);
        }
    }

    const BrowserTable::Row* row = BrowserTable::find(appId);
    const QStringList browserNames = row ? QStringList{row->name, row->appName} : QStringList{};
    for (const AtspiReference& application : instances) {
        // Chromium builds its tree only once an assistive technology shows itself, which it judges by a
        // request for an element's attributes, the first thing screen readers ask of an application.
        call(bus, application, kAccessible, "GetAttributes");
        const std::vector<AtspiReference> windows = childrenOf(bus, application);
        std::vector<PageSearch::Frame> frames;
        for (const AtspiReference& window : windows)
            frames.push_back({nameOf(bus, window), hasState(bus, window, kStateActive), extentsOf(bus, window)});
        if (PageSearch::frontUnclear(frames, {front.title, front.geometry}))
            return {std::nullopt, false, true};
        // An instance none of whose windows is in front has nothing to say; the next may.
        if (const auto picked = PageSearch::pickFrame(frames, {front.title, front.geometry}))
            return {PageSearch::readTab(AtspiNode(bus, windows[*picked]), m_options.pause, browserNames)};
    }
    // A browser reads the desktop's accessibility switch once, when it starts: one started before the switch
    // came on never joins the bus, however long it runs.
    const bool frontIsThisBrowser = front.pid > 0 && m_options.identify(front.pid) == appId;
    return {std::nullopt, frontIsThisBrowser && !frontOnBus};
}

std::optional<QDBusConnection> TabReaderAtspi::accessibilityBus() const
{
    const QString address = m_options.busAddress();
    if (address.isEmpty())
        return std::nullopt;
    // Named by the address, so the connection is kept between reads but never reused for another bus.
    const QString name = QStringLiteral("brambin-atspi ") + address;
    QDBusConnection bus = QDBusConnection::connectToBus(address, name);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return std::nullopt;
    }
    return bus;
}

FrontWindow TabReaderAtspi::activeWindow() const
{
    const std::optional<QDBusConnection> bus = accessibilityBus();
    if (!bus)
        return {};
    for (const AtspiReference& application :
         childrenOf(*bus, AtspiReference{QLatin1String(kRegistry), QDBusObjectPath(kRootPath)})) {
        for (const AtspiReference& window : childrenOf(*bus, application)) {
            if (hasState(*bus, window, kStateActive))
                return {processOf(*bus, application.service), nameOf(*bus, window), extentsOf(*bus, window)};
        }
    }
    return {};
}

bool TabReaderAtspi::accessibilityAllowed() const
{
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get")
            << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled"),
        QDBus::Block, kCallTimeoutMs);
    return firstResult(reply).value<QDBusVariant>().variant().toBool();
}
