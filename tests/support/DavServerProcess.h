#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>
#include <sys/prctl.h>

// A WebDAV server program run for a test: a private folder whose "root" it serves on a free port of the loopback
// address. The program dies with the test, however the test ends.
class DavServerProcess
{
public:
    DavServerProcess()
    {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, 0))
            m_port = probe.serverPort();
        QDir(m_dir.path()).mkpath(QStringLiteral("root"));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~DavServerProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    DavServerProcess(const DavServerProcess&) = delete;
    DavServerProcess& operator=(const DavServerProcess&) = delete;

    // The address of a path on the server, "/" first; and the same path's folder on disk.
    QUrl url(const QString& path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)); }
    QString diskPath(const QString& path) const { return m_dir.filePath(QStringLiteral("root")) + path; }

protected:
    // Starts `program` and waits until the port takes connections; false when it did not come up.
    bool startProgram(const QString& program, const QStringList& arguments)
    {
        if (m_port == 0)
            return false;
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.start(program, arguments);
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

    QTemporaryDir m_dir;
    quint16 m_port = 0;

private:
    QProcess m_process;
};
