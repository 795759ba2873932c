#pragma once

#include "sync/WakeSource.h"

#include <QDBusConnection>

// Waking from sleep as systemd-logind announces it: its PrepareForSleep signal with false, sent after the
// machine resumed. Only logind's own signal counts; without a system bus or logind nothing is ever reported.
class WakeSourceLogind final : public WakeSource
{
    Q_OBJECT
public:
    static constexpr auto kService = "org.freedesktop.login1";
    static constexpr auto kPath = "/org/freedesktop/login1";
    static constexpr auto kInterface = "org.freedesktop.login1.Manager";

    // Listens on the system bus; tests hand in a bus of their own.
    explicit WakeSourceLogind(QObject* parent = nullptr);
    explicit WakeSourceLogind(const QDBusConnection& bus, QObject* parent = nullptr);

    // Whether the bus took the subscription.
    bool listening() const { return m_listening; }

private slots:
    void prepareForSleep(bool start);

private:
    bool m_listening = false;
};
