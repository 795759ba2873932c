#pragma once

#include <QProcess>
#include <QString>

// A session bus of the test's own, so fake desktop services never meet the real desktop's. Stopped with the
// object.
class PrivateSessionBus
{
public:
    ~PrivateSessionBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    // Starts dbus-daemon and answers its address; empty when it could not start or never said where it listens.
    QString start()
    {
        m_daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!m_daemon.waitForStarted())
            return {};
        while (!m_daemon.canReadLine())
            if (!m_daemon.waitForReadyRead(10'000))
                return {};
        return QString::fromUtf8(m_daemon.readLine()).trimmed();
    }

private:
    QProcess m_daemon;
};
