/*
 * Reads and writes the AT-SPI accessibility switch through the standard D-Bus Properties
 * interface, with blocking calls of at most a second. enabled() returns nothing when the bus is
 * down, the reply is an error, or the value is not Boolean. enable() writes true and then reads
 * the property back, so its result is the state after the write, not whether the write was
 * accepted.
 */
#include "platform/linux/AccessibilityStatusAtspi.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace {

constexpr int kStatusAnswerMs = 1000;

QDBusMessage propertyCall(const char* method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(AccessibilityStatusAtspi::kService), QLatin1String(AccessibilityStatusAtspi::kPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QLatin1String(method));
    // Get takes the interface and then the property name. Set appends its value after these two,
    // so the order matters.
    call << QLatin1String(AccessibilityStatusAtspi::kInterface) << QLatin1String(AccessibilityStatusAtspi::kProperty);
    return call;
}

} // namespace

AccessibilityStatusAtspi::AccessibilityStatusAtspi() : AccessibilityStatusAtspi(QDBusConnection::sessionBus()) {}

AccessibilityStatusAtspi::AccessibilityStatusAtspi(const QDBusConnection& bus) : m_bus(bus) {}

std::optional<bool> AccessibilityStatusAtspi::enabled() const
{
    if (!m_bus.isConnected())
        return std::nullopt;
    const QDBusMessage reply = m_bus.call(propertyCall("Get"), QDBus::Block, kStatusAnswerMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // Properties.Get returns the value inside a D-Bus variant, which is unwrapped once here.
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

bool AccessibilityStatusAtspi::enable()
{
    if (!m_bus.isConnected())
        return false;
    QDBusMessage call = propertyCall("Set");
    call << QVariant::fromValue(QDBusVariant(true));
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kStatusAnswerMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return false;
    // The launcher may take the write and still stay off (a setting locked by the administrator).
    return enabled().value_or(false);
}
