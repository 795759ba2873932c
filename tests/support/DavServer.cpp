#include "support/DavServer.h"

#include "support/WaitScale.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QString kApache = QStringLiteral("/usr/sbin/apache2");
const QString kModules = QStringLiteral("/usr/lib/apache2/modules/");
// The path of the requests logged() sends, which requests() leaves out.
const QByteArray kMarkPath = QByteArrayLiteral("/.logged-");

// The states ('R', 'S', 'T', 'Z'...) of every thread of every process in the process group.
QList<char> groupStates(pid_t group)
{
    QList<char> states;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        pid.toInt(&number);
        if (!number)
            continue;
        const QDir tasks(proc.filePath(pid + QStringLiteral("/task")));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid pgrp ...": the name may hold spaces, so the fields count from its end.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 2 && fields.at(2).toInt() == group)
                states.append(fields.at(0).at(0));
        }
    }
    return states;
}

// Waits until every thread of the group is in one of `states` (none left counts too).
void waitForGroup(pid_t group, const char* states)
{
    QDeadlineTimer deadline(waitLimit(5000));
    for (;;) {
        const QList<char> now = groupStates(group);
        if (std::all_of(now.cbegin(), now.cend(), [states](char c) { return std::strchr(states, c) != nullptr; }))
            return;
        if (deadline.hasExpired())
            return;
        QThread::msleep(5);
    }
}

} // namespace

DavServer::DavServer()
{
    QTcpServer probe;
    if (probe.listen(QHostAddress::LocalHost, 0))
        m_port = probe.serverPort();
    QDir(m_dir.path()).mkpath(QStringLiteral("root"));
    QDir(m_dir.path()).mkpath(QStringLiteral("run"));
    QFile(m_dir.filePath(QStringLiteral("users"))).open(QIODevice::WriteOnly);
    writeConfig();
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

DavServer::~DavServer()
{
    stop();
}

bool DavServer::available()
{
    return QFileInfo(kApache).isExecutable() && QFileInfo::exists(kModules + QStringLiteral("mod_dav_fs.so"));
}

void DavServer::writeConfig()
{
    const QString d = m_dir.path();
    QString conf;
    conf += QStringLiteral("ServerRoot \"%1\"\nServerName 127.0.0.1\nListen 127.0.0.1:%2\n").arg(d).arg(m_port);
    conf += QStringLiteral("PidFile %1/run/httpd.pid\nMutex file:%1/run default\n").arg(d);
    conf += QStringLiteral("ErrorLog %1/error.log\nLogLevel error\n").arg(d);
    for (const char* module :
         {"mpm_event", "authn_core", "authn_file", "authz_core", "authz_user", "auth_basic", "dav", "dav_fs"}) {
        conf += QStringLiteral("LoadModule %1_module %2mod_%1.so\n").arg(QLatin1String(module), kModules);
    }
    if (!m_certificate.isEmpty()) {
        conf += QStringLiteral("LoadModule ssl_module %1mod_ssl.so\nSSLEngine on\n").arg(kModules);
        conf += QStringLiteral("SSLCertificateFile %1\nSSLCertificateKeyFile %2\n").arg(m_certificate, m_key);
    }
    conf += QStringLiteral("LogFormat \"%r %>s\" brief\nCustomLog %1/access.log brief\n").arg(d);
    conf +=
        QStringLiteral("LogFormat \"%{begin:usec}t %{end:usec}t %r %>s\" timed\nCustomLog %1/times.log timed\n").arg(d);
    conf += QStringLiteral("StartServers 1\nServerLimit 1\nThreadsPerChild 16\nMaxRequestWorkers 16\n");
    conf += QStringLiteral("KeepAliveTimeout 30\nMaxKeepAliveRequests 0\n");
    conf += QStringLiteral("DavLockDB %1/run/davlock\nDocumentRoot %1/root\n").arg(d);
    conf += QStringLiteral("<Directory %1/root>\n  Dav On\n  AuthType Basic\n  AuthName \"dav\"\n"
                           "  AuthUserFile %1/users\n  Require valid-user\n</Directory>\n")
                .arg(d);
    QFile file(m_dir.filePath(QStringLiteral("httpd.conf")));
    if (file.open(QIODevice::WriteOnly))
        file.write(conf.toUtf8());
}

void DavServer::useTls(const QString& certificate, const QString& key)
{
    m_certificate = certificate;
    m_key = key;
    writeConfig();
}

void DavServer::pause()
{
    if (!running())
        return;
    const pid_t group = pid_t(m_process.processId());
    ::kill(-group, SIGSTOP);
    // A thread running at the signal stops a moment later: only once all have does nothing answer.
    waitForGroup(group, "tT");
}

void DavServer::addUser(const QString& user, const QString& password)
{
    QFile file(m_dir.filePath(QStringLiteral("users")));
    if (!file.open(QIODevice::Append))
        return;
    const QByteArray hash = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toBase64();
    file.write(user.toUtf8() + ":{SHA}" + hash + "\n");
    QDir(m_dir.path()).mkpath(QStringLiteral("root/") + user);
}

bool DavServer::start()
{
    if (running())
        return true;
    if (!available() || m_port == 0)
        return false;
    // In a process group of its own, so that stop() takes the workers too.
    // Apache also goes when the test program dies without stopping it.
    m_process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    m_process.start(
        kApache, {QStringLiteral("-f"), m_dir.filePath(QStringLiteral("httpd.conf")), QStringLiteral("-DFOREGROUND")});
    if (!m_process.waitForStarted(waitLimit(5000)))
        return false;
    // Up once it takes a connection; it binds within a few milliseconds.
    QDeadlineTimer deadline(waitLimit(10'000));
    while (!deadline.hasExpired()) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (socket.waitForConnected(200))
            return true;
        if (m_process.waitForFinished(20))
            return false;
    }
    return false;
}

void DavServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The whole process group at once, workers included: the requests under way are cut, as a crash or a
    // pulled cable would cut them, and nothing waits for Apache's own shutdown.
    const pid_t group = pid_t(m_process.processId());
    ::kill(-group, SIGKILL);
    m_process.waitForFinished(waitLimit(5000));
    // The workers may outlive the main process for a moment, still holding the port and the connections: a
    // start right after would find the port taken, and a client the old connections still open.
    waitForGroup(group, "ZX");
    QFile::remove(m_dir.filePath(QStringLiteral("run/httpd.pid")));
}

QUrl DavServer::url(const QString& path) const
{
    const QString scheme = m_certificate.isEmpty() ? QStringLiteral("http") : QStringLiteral("https");
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_port).arg(path));
}

QString DavServer::diskPath(const QString& path) const
{
    return m_dir.path() + QStringLiteral("/root") + path;
}

bool DavServer::logged()
{
    const QByteArray path = kMarkPath + QByteArray::number(++m_marks);
    QSslSocket socket;
    if (m_certificate.isEmpty()) {
        socket.connectToHost(QHostAddress::LocalHost, m_port);
    } else {
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
    }
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const QDeadlineTimer deadline(waitLimit(10'000));
    while (socket.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired())
        socket.waitForDisconnected(int(deadline.remainingTime()));
    const QByteArray line = "GET " + path + " ";
    for (;;) {
        const QList<QByteArray> lines = logLines();
        if (std::any_of(lines.cbegin(), lines.cend(), [&line](const QByteArray& l) { return l.startsWith(line); }))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

int DavServer::requestCount() const
{
    return int(requests().size());
}

QList<DavServer::TimedRequest> DavServer::timedRequests() const
{
    QFile file(m_dir.filePath(QStringLiteral("times.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<TimedRequest> requests;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 3)
            continue;
        requests.append({parts.at(0).toLongLong(), parts.at(1).toLongLong(), parts.mid(2).join(' ')});
    }
    return requests;
}

QList<QByteArray> DavServer::requests() const
{
    QList<QByteArray> lines = logLines();
    lines.removeIf([](const QByteArray& line) { return line.startsWith("GET " + kMarkPath); });
    return lines;
}

QList<QByteArray> DavServer::logLines() const
{
    QFile file(m_dir.filePath(QStringLiteral("access.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeAll(QByteArray());
    return lines;
}
