#pragma once

#include <QDBusConnection>
#include <QRect>
#include <QString>
#include <optional>

// Where the output KWin calls active lies: the one holding the focused window, or the pointer's where the
// desktop is set so ("Active screen follows mouse"), asked on the session bus. A Wayland compositor tells
// applications nothing else of where other windows lie, so this is how a toast finds the screen the user
// works on. Other desktops answer nothing.
class ActiveOutputKWin final
{
public:
    explicit ActiveOutputKWin(const QDBusConnection& bus = QDBusConnection::sessionBus());

    // Waits for the compositor's answers, briefly; none when it gives none.
    std::optional<QRect> frame() const;

    // The frame of the named output in KWin's report on itself (its "Screens" section: "Name: …" and then
    // "Geometry: x,y,wxh"); none when the report does not hold it. KWin names its outputs otherwise than
    // XWayland names the same screens, so they are matched by place.
    static std::optional<QRect> outputFrame(const QString& report, const QString& name);

private:
    QDBusConnection m_bus;
};
