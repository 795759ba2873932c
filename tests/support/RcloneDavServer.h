#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>
#include <sys/prctl.h>

// A real WebDAV server without the guards: `rclone serve webdav` over a private folder, on a free port of the
// loopback address, with one user. It answers ETags but honours neither If-None-Match nor If-Match.
class RcloneDavServer
{
public:
    RcloneDavServer(QString user, QString password) : m_user(std::move(user)), m_password(std::move(password))
    {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, 0))
            m_port = probe.serverPort();
        QDir(m_dir.path()).mkpath(QStringLiteral("root"));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~RcloneDavServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("rclone")).isEmpty(); }

    bool start()
    {
        if (m_port == 0)
            return false;
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.start(QStringLiteral("rclone"),
                        {QStringLiteral("serve"), QStringLiteral("webdav"), m_dir.filePath(QStringLiteral("root")),
                         QStringLiteral("--addr"), QStringLiteral("127.0.0.1:%1").arg(m_port), QStringLiteral("--user"),
                         m_user, QStringLiteral("--pass"), m_password, QStringLiteral("--config"),
                         QStringLiteral("/dev/null"), QStringLiteral("--log-level"), QStringLiteral("ERROR"),
                         // Folders a test makes on disk are served at once.
                         QStringLiteral("--dir-cache-time"), QStringLiteral("0s")});
        if (!m_process.waitForStarted(5000))
            return false;
        QDeadlineTimer deadline(20'000);
        while (!deadline.hasExpired()) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(200))
                return true;
            if (m_process.waitForFinished(50))
                return false;
        }
        return false;
    }

    // The address of a path on the server, "/" first; and the same path's folder on disk.
    QUrl url(const QString& path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)); }
    QString diskPath(const QString& path) const { return m_dir.filePath(QStringLiteral("root")) + path; }

private:
    QString m_user;
    QString m_password;
    QTemporaryDir m_dir;
    quint16 m_port = 0;
    QProcess m_process;
};
