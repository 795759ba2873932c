#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

// A real WebDAV server for one test: Debian's Apache with mod_dav and mod_dav_fs, run unprivileged in the
// foreground with its own configuration, files and password list in a private temporary folder, on a free port
// of the loopback address. Basic authentication guards everything it serves.
class DavServer
{
public:
    DavServer();
    ~DavServer();

    // Whether Apache is installed here (scripts/setup installs it).
    static bool available();

    // Starts the server and waits until it answers; false when it did not come up.
    bool start();
    // Stops it at once, cutting the requests under way; the files stay for the next start.
    void stop();
    bool running() const { return m_process.state() == QProcess::Running; }

    // Holds every process of the server still, as a machine under strain would: connections are taken and
    // requests arrive, but nothing answers until stop().
    void pause();
    // Serves over TLS with this certificate and key from now on (before start()).
    void useTls(const QString& certificate, const QString& key);

    void addUser(const QString& user, const QString& password);
    // The address of a path on the server, "/" first; and the same path's folder on disk.
    QUrl url(const QString& path) const;
    QString diskPath(const QString& path) const;
    // Waits until every request answered so far is in the access log, which Apache writes just after each
    // answer: a request of its own, sent now, is logged after them. False when its line never came.
    bool logged();
    // The requests answered so far, from the access log.
    int requestCount() const;
    // The requests answered so far, one line each: "<method> <path> <protocol> <status>".
    QList<QByteArray> requests() const;
    // The same with the server's clock: microseconds since the epoch when each request began and was answered.
    struct TimedRequest
    {
        qint64 beganUs = 0;
        qint64 answeredUs = 0;
        QByteArray line;
    };
    QList<TimedRequest> timedRequests() const;

private:
    void writeConfig();
    QList<QByteArray> logLines() const;

    QTemporaryDir m_dir;
    quint16 m_port = 0;
    int m_marks = 0;
    QString m_certificate;
    QString m_key;
    QProcess m_process;
};
