#pragma once

#include "base/Appearance.h"

#include <QDBusConnection>
#include <QSet>
#include <QString>
#include <QVariant>

class QDBusMessage;

// The desktop's appearance through the XDG desktop portal's settings (org.freedesktop.portal.Settings on
// the session bus): "color-scheme" of org.freedesktop.appearance (1 dark, 2 light, 0 no preference) and
// "enable-animations" of org.gnome.desktop.interface (false: the user switched animations off). Both are read
// once without waiting for the answer and then followed through the portal's SettingChanged signal. Without
// a portal, or with an answer it cannot use, the desktop reads light with animations on.
class AppearancePortal final : public Appearance
{
    Q_OBJECT
public:
    explicit AppearancePortal(QObject* parent = nullptr);
    explicit AppearancePortal(const QDBusConnection& bus, QObject* parent = nullptr);

    ColorScheme colorScheme() const override { return m_scheme; }
    bool reduceMotion() const override { return m_reduceMotion; }

    // The readings of the portal's values; anything unexpected is light, and animations on.
    static ColorScheme schemeFrom(const QVariant& value);
    static bool reduceMotionFrom(const QVariant& value);

private slots:
    // The portal's SettingChanged(s namespace, s key, v value), taken as the whole message: a slot taking the
    // arguments one by one was never found by the bus, so changes went unnoticed until a restart.
    void settingChanged(const QDBusMessage& message);

private:
    void read(const QString& space, const QString& key);
    void take(const QString& space, const QString& key, const QVariant& value);

    QDBusConnection m_bus;
    ColorScheme m_scheme = ColorScheme::Light;
    bool m_reduceMotion = false;
    // Settings whose change arrived while their first reading was on its way: that older answer is dropped.
    QSet<QString> m_changedEarly;
};
