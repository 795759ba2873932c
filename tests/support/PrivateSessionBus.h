#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A session bus of the test's own, so fake desktop services never meet the real desktop's: it starts no
// service on demand (a desktop portal installed on the machine would otherwise answer for a fake that is not
// there yet). Stopped with the object.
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
        // The session bus's rules without its folders of services to start.
        const QString config = m_folder.filePath(QStringLiteral("session.conf"));
        QFile file(config);
        if (!m_folder.isValid() || !file.open(QIODevice::WriteOnly))
            return {};
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:tmpdir=" +
                   QDir::tempPath().toUtf8() +
                   "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                   "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        m_daemon.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
        if (!m_daemon.waitForStarted())
            return {};
        while (!m_daemon.canReadLine())
            if (!m_daemon.waitForReadyRead(10'000))
                return {};
        return QString::fromUtf8(m_daemon.readLine()).trimmed();
    }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
};
