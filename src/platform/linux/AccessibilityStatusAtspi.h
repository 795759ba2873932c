#pragma once

#include "capture/AccessibilityStatus.h"

#include <QDBusConnection>

// The switch as the AT-SPI bus launcher serves it on the session bus: the property IsEnabled of the interface
// org.a11y.Status on org.a11y.Bus at /org/a11y/bus. Writing it is what a desktop's accessibility settings do
// (the launcher keeps it in the desktop's own setting). Each call waits at most a second for the answer.
class AccessibilityStatusAtspi final : public AccessibilityStatus
{
public:
    static constexpr auto kService = "org.a11y.Bus";
    static constexpr auto kPath = "/org/a11y/bus";
    static constexpr auto kInterface = "org.a11y.Status";
    static constexpr auto kProperty = "IsEnabled";

    // The session bus.
    AccessibilityStatusAtspi();
    explicit AccessibilityStatusAtspi(const QDBusConnection& bus);

    std::optional<bool> enabled() const override;
    bool enable() override;

private:
    QDBusConnection m_bus;
};
