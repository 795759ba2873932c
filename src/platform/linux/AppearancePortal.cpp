/*
 * Follows the desktop's colour scheme and animation switch through the XDG settings portal. The
 * constructor subscribes to SettingChanged and then sends two asynchronous Reads. Both paths end
 * in take(), which updates the cached value and emits changed() only when it differs. A Read
 * answer can arrive after a change signal for the same key. Each key seen in a signal is therefore
 * recorded and its later Read answer dropped, so an older initial value never replaces a newer
 * one.
 */
#include "platform/linux/AppearancePortal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

constexpr auto kService = "org.freedesktop.portal.Desktop";
constexpr auto kPath = "/org/freedesktop/portal/desktop";
constexpr auto kInterface = "org.freedesktop.portal.Settings";

constexpr auto kAppearance = "org.freedesktop.appearance";
constexpr auto kColorScheme = "color-scheme";
constexpr auto kInterfaceSettings = "org.gnome.desktop.interface";
constexpr auto kAnimations = "enable-animations";

// Read answers a variant holding the value, and older portals wrap it once more.
QVariant unwrap(QVariant value)
{
    // Unwraps at most four nested variants, so a deeply wrapped reply cannot loop without end.
    for (int depth = 0; depth < 4 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

QString settingKey(const QString& space, const QString& key)
{
    // Namespace and key joined by a space form the entry in the set of keys already changed.
    return space + u' ' + key;
}

} // namespace

AppearancePortal::AppearancePortal(QObject* parent) : AppearancePortal(QDBusConnection::sessionBus(), parent) {}

AppearancePortal::AppearancePortal(const QDBusConnection& bus, QObject* parent) : Appearance(parent), m_bus(bus)
{
    // Without a bus nothing is subscribed or read, and the cached values keep their defaults.
    if (!m_bus.isConnected())
        return;
    // Subscribing before reading means a change made while a Read is pending is still delivered.
    m_bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                  QStringLiteral("SettingChanged"), this, SLOT(settingChanged(QDBusMessage)));
    read(QString::fromLatin1(kAppearance), QString::fromLatin1(kColorScheme));
    read(QString::fromLatin1(kInterfaceSettings), QString::fromLatin1(kAnimations));
}

ColorScheme AppearancePortal::schemeFrom(const QVariant& value)
{
    const QVariant scheme = unwrap(value);
    switch (scheme.typeId()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        // Integer types of any width are accepted. A value of 1 gives dark, and any other number
        // gives light.
        return scheme.toLongLong() == 1 ? ColorScheme::Dark : ColorScheme::Light;
    default: // the value is an unsigned number; a Boolean or a text is not one
        return ColorScheme::Light;
    }
}

bool AppearancePortal::reduceMotionFrom(const QVariant& value)
{
    const QVariant animations = unwrap(value);
    // Only an explicit false reduces motion; a missing or non-Boolean value leaves motion on.
    return animations.typeId() == QMetaType::Bool && !animations.toBool();
}

void AppearancePortal::read(const QString& space, const QString& key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("Read"));
    call << space << key;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The lambda captures space and key by value because the call returns before the answer
    // arrives. The watcher is deleted later from its own handler.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, space, key] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        // A signal for this key has already delivered a newer value, so this slower initial answer
        // is ignored.
        if (m_changedEarly.contains(settingKey(space, key)) || reply.type() != QDBusMessage::ReplyMessage ||
            reply.arguments().isEmpty())
            return;
        take(space, key, reply.arguments().constFirst());
    });
}

void AppearancePortal::settingChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // SettingChanged carries namespace, key and value; a message with fewer arguments is ignored.
    if (arguments.size() < 3)
        return;
    const QString space = arguments.at(0).toString();
    const QString key = arguments.at(1).toString();
    m_changedEarly.insert(settingKey(space, key));
    take(space, key, arguments.at(2));
}

void AppearancePortal::take(const QString& space, const QString& key, const QVariant& value)
{
    if (space == QLatin1String(kAppearance) && key == QLatin1String(kColorScheme)) {
        const ColorScheme scheme = schemeFrom(value);
        if (scheme != m_scheme) {
            m_scheme = scheme;
            emit changed();
        }
    } else if (space == QLatin1String(kInterfaceSettings) && key == QLatin1String(kAnimations)) {
        const bool reduce = reduceMotionFrom(value);
        if (reduce != m_reduceMotion) {
            m_reduceMotion = reduce;
            emit changed();
        }
    }
}
