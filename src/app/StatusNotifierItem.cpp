/*
 * Serves a tray item over the session bus. StatusNotifierItem holds the item's state and its bus
 * name, and StatusNotifierObject answers the bus on its behalf. The object reads the item's
 * private fields on every property request, so each answer reflects the latest icon and tooltip.
 * Calls from the host come back as the item's activated, secondaryActivated and
 * contextMenuRequested signals. A change of icon or tooltip is announced to the host with a New…
 * signal, but only while the item is shown.
 */
#include "app/StatusNotifierItem.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QtEndian>

TrayPixmap TrayPixmap::fromImage(const QImage& image)
{
    // Converting first gives one known layout, whatever the source format was.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // The buffer holds 4 bytes per pixel with no row padding: a 16×16 image takes 1024 bytes.
    TrayPixmap pixmap{argb.width(), argb.height(), QByteArray(argb.width() * argb.height() * 4, Qt::Uninitialized)};
    auto* out = reinterpret_cast<uchar*>(pixmap.argb.data());
    for (int y = 0; y < argb.height(); ++y) {
        // Each row is read through its own scan line, so any padding at the end of a stored row is
        // skipped.
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x, out += 4)
            qToBigEndian<quint32>(row[x], out);
    }
    return pixmap;
}

QDBusArgument& operator<<(QDBusArgument& argument, const TrayPixmap& pixmap)
{
    // The fields go out in the order of the (iiay) signature, so width, height and bytes must stay
    // in this order.
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.argb;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TrayPixmap& pixmap)
{
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.argb;
    argument.endStructure();
    return argument;
}

// The fields follow the ToolTip signature (sa(iiay)ss): icon name, images, title, text.
QDBusArgument& operator<<(QDBusArgument& argument, const TrayToolTip& tip)
{
    argument.beginStructure();
    argument << tip.iconName << tip.pixmaps << tip.title << tip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TrayToolTip& tip)
{
    argument.beginStructure();
    argument >> tip.iconName >> tip.pixmaps >> tip.title >> tip.text;
    argument.endStructure();
    return argument;
}

namespace {

constexpr auto kProperties = "org.freedesktop.DBus.Properties";
constexpr auto kIntrospectable = "org.freedesktop.DBus.Introspectable";

// Introspect returns this document as it stands, so it must list whatever handleMessage and
// properties() serve.
constexpr auto kIntrospection = R"xml(<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <method name="ProvideXdgActivationToken"><arg name="token" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get"><arg name="interface" type="s" direction="in"/><arg name="name" type="s" direction="in"/><arg name="value" type="v" direction="out"/></method>
    <method name="GetAll"><arg name="interface" type="s" direction="in"/><arg name="values" type="a{sv}" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg name="data" type="s" direction="out"/></method>
  </interface>
</node>
)xml";

// A missing or non-numeric argument counts as 0, so a call without coordinates yields the null
// point (0, 0).
QPoint placeOf(const QVariantList& arguments)
{
    return {arguments.value(0).toInt(), arguments.value(1).toInt()};
}

} // namespace

// The item's object on the bus: its properties, its methods, and the standard interfaces around them.
class StatusNotifierObject final : public QDBusVirtualObject
{
public:
    explicit StatusNotifierObject(StatusNotifierItem& item) : m_item(item) {}

    // The Introspect call is answered in handleMessage with the full document, not through this
    // hook.
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString interface = message.interface();
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        if (interface == QLatin1String(kIntrospectable) && member == QLatin1String("Introspect"))
            return reply(connection, message, {QString::fromLatin1(kIntrospection)});
        // GetAll for any other interface gets an empty map, not an error.
        if (interface == QLatin1String(kProperties) && member == QLatin1String("GetAll")) {
            if (arguments.value(0).toString() != QLatin1String(StatusNotifierItem::kInterface))
                return reply(connection, message, {QVariant::fromValue(QVariantMap())});
            return reply(connection, message, {QVariant::fromValue(properties())});
        }
        if (interface == QLatin1String(kProperties) && member == QLatin1String("Get")) {
            const QVariantMap all = properties();
            const auto found = all.constFind(arguments.value(1).toString());
            // A Get for another interface, or for a name properties() lacks, gets UnknownProperty.
            if (arguments.value(0).toString() != QLatin1String(StatusNotifierItem::kInterface) || found == all.cend())
                return fail(connection, message, QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"));
            // The value is wrapped as a variant, since Get's reply has type v.
            return reply(connection, message, {QVariant::fromValue(QDBusVariant(*found))});
        }
        // A call that names no interface is matched by its member alone; a call to any other
        // interface returns false, so Qt reports it as unknown.
        if (interface != QLatin1String(StatusNotifierItem::kInterface) && !interface.isEmpty())
            return false;
        // Scroll and ProvideXdgActivationToken are accepted and answered with an empty reply, but
        // have no effect. Any other member returns false.
        if (member == QLatin1String("Activate"))
            emit m_item.activated(placeOf(arguments));
        else if (member == QLatin1String("SecondaryActivate"))
            emit m_item.secondaryActivated(placeOf(arguments));
        else if (member == QLatin1String("ContextMenu"))
            emit m_item.contextMenuRequested(placeOf(arguments));
        else if (member != QLatin1String("Scroll") && member != QLatin1String("ProvideXdgActivationToken"))
            return false;
        return reply(connection, message, {});
    }

private:
    // The map is built afresh on every call. Status is always Active, WindowId is 0, and the
    // overlay and attention images are empty lists.
    QVariantMap properties() const
    {
        const QList<TrayPixmap> none;
        return {
            {QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
            {QStringLiteral("Id"), m_item.m_id},
            {QStringLiteral("Title"), m_item.m_title},
            {QStringLiteral("Status"), QStringLiteral("Active")},
            {QStringLiteral("WindowId"), 0},
            {QStringLiteral("IconThemePath"), QString()},
            {QStringLiteral("IconName"), QString()},
            {QStringLiteral("IconPixmap"), QVariant::fromValue(m_item.m_pixmaps)},
            {QStringLiteral("OverlayIconName"), QString()},
            {QStringLiteral("OverlayIconPixmap"), QVariant::fromValue(none)},
            {QStringLiteral("AttentionIconName"), QString()},
            {QStringLiteral("AttentionIconPixmap"), QVariant::fromValue(none)},
            {QStringLiteral("AttentionMovieName"), QString()},
            {QStringLiteral("ToolTip"), QVariant::fromValue(m_item.m_toolTip)},
            // Clicks go to the application, which opens its popover; the menu is asked for with ContextMenu.
            {QStringLiteral("ItemIsMenu"), false},
            {QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath("/NO_DBUSMENU"))},
        };
    }

    static bool reply(const QDBusConnection& connection, const QDBusMessage& message, const QVariantList& values)
    {
        // A call sent without wanting a reply still counts as handled.
        if (!message.isReplyRequired())
            return true;
        return connection.send(message.createReply(values));
    }

    static bool fail(const QDBusConnection& connection, const QDBusMessage& message, const QString& error)
    {
        // The error's text is the call's second argument, which for Get is the property name asked
        // for.
        return connection.send(message.createErrorReply(error, message.arguments().value(1).toString()));
    }

    StatusNotifierItem& m_item;
};

// All three checks must pass. The last one is a blocking round trip to the bus daemon.
bool StatusNotifierItem::watcherOn(const QDBusConnection& bus)
{
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(QLatin1String(kWatcherService)).value();
}

StatusNotifierItem::StatusNotifierItem(const QDBusConnection& bus, const QString& id, const QString& title,
                                       QObject* parent)
    : QObject(parent), m_bus(std::make_unique<QDBusConnection>(bus)), m_id(id), m_title(title),
      m_object(std::make_unique<StatusNotifierObject>(*this))
{
    // The static local runs this block once per process, however many items are made.
    static const bool registered = [] {
        qDBusRegisterMetaType<TrayPixmap>();
        qDBusRegisterMetaType<QList<TrayPixmap>>();
        qDBusRegisterMetaType<TrayToolTip>();
        return true;
    }();
    Q_UNUSED(registered);
    // One name per item: a process may show more than one, and each must stay apart for the watcher.
    static int items = 0;
    // Joins the process id and a per-process count: with pid 4242, the second item made is named
    // org.kde.StatusNotifierItem-4242-2.
    m_service = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid()).arg(++items);
    m_toolTip.title = title;
    auto* watcher = new QDBusServiceWatcher(QLatin1String(kWatcherService), *m_bus,
                                            QDBusServiceWatcher::WatchForRegistration, this);
    // A watcher that starts (or starts again, as a panel restarting brings its own) knows no item yet.
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        // A hidden item holds no name, so there is nothing to register until setVisible(true).
        if (m_visible)
            registerWithWatcher();
    });
}

StatusNotifierItem::~StatusNotifierItem()
{
    // Gives up the name and the object path before m_object is destroyed, so the bus never keeps a
    // pointer to it.
    setVisible(false);
}

void StatusNotifierItem::setIcon(const QList<QImage>& images)
{
    // The host is told of a new icon even when the images are the same as before.
    m_pixmaps.clear();
    for (const QImage& image : images)
        m_pixmaps.append(TrayPixmap::fromImage(image));
    notify("NewIcon");
}

void StatusNotifierItem::setToolTip(const QString& title, const QString& text)
{
    // An unchanged tooltip sends no signal.
    if (m_toolTip.title == title && m_toolTip.text == text)
        return;
    m_toolTip.title = title;
    m_toolTip.text = text;
    notify("NewToolTip");
}

void StatusNotifierItem::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    if (!visible) {
        m_visible = false;
        // The object path is released before the name. The watcher sees the name vanish and drops
        // the item from its hosts.
        m_bus->unregisterObject(QLatin1String(kPath));
        m_bus->unregisterService(m_service);
        return;
    }
    // The object path goes up before the name, so a host that reacts to the new name finds the
    // object already there.
    if (!m_bus->registerVirtualObject(QLatin1String(kPath), m_object.get()) || !m_bus->registerService(m_service)) {
        // If the object was registered but the name was refused, the path is released again.
        // m_visible stays false, so a later setVisible(true) tries afresh.
        m_bus->unregisterObject(QLatin1String(kPath));
        qWarning("The tray item could not take its place on the session bus: %s",
                 qPrintable(m_bus->lastError().message()));
        return;
    }
    // This is set before registering so that notify() and the watcher's serviceRegistered handler
    // see the item as shown.
    m_visible = true;
    registerWithWatcher();
}

bool StatusNotifierItem::hostPresent() const
{
    QDBusMessage ask = QDBusMessage::createMethodCall(QLatin1String(kWatcherService), QLatin1String(kWatcherPath),
                                                      QLatin1String(kProperties), QStringLiteral("Get"));
    // Reads the IsStatusNotifierHostRegistered property through the standard Properties.Get call.
    ask << QLatin1String(kWatcherService) << QStringLiteral("IsStatusNotifierHostRegistered");
    // Blocks the caller for up to 2 seconds. A timeout, an error reply or a missing watcher all
    // give false.
    const QDBusMessage answer = m_bus->call(ask, QDBus::Block, 2000);
    return answer.type() == QDBusMessage::ReplyMessage &&
           answer.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

void StatusNotifierItem::registerWithWatcher()
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(kWatcherService), QLatin1String(kWatcherPath),
                                       QLatin1String(kWatcherService), QStringLiteral("RegisterStatusNotifierItem"));
    // The watcher is given the bus name, which it then watches to know when the item goes away.
    call << m_service;
    // The reply is not waited for, so a refusal from the watcher goes unnoticed.
    m_bus->asyncCall(call);
}

void StatusNotifierItem::notify(const char* signal)
{
    // The signals carry no arguments; the host reads the changed property again with Get.
    if (m_visible)
        m_bus->send(QDBusMessage::createSignal(QLatin1String(kPath), QLatin1String(kInterface), QLatin1String(signal)));
}
