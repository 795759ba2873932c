#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <utility>

class QTcpSocket;

// One kept-alive HTTP/1.1 connection, for the few requests a WebDAV folder needs: a request goes out in one go
// (its body shared with the caller, not copied, and a body in pieces sent piece after piece, never joined) on a socket
// that sends at once. With Nagle's algorithm on, a body's last packet waits for the server's delayed acknowledgement,
// tens of milliseconds per upload. Answers are read with a Content-Length, in chunks, or up to the server's close.
// https goes over TLS with the system's certificates and the host's name checked; nothing refused is ever let through.
// Redirects are answered as they come, never followed.
//
// Blocking: a request waits for its answer in an event loop of its own, which the thread's quit() ends too
// (the request then fails as stopped). Made and used on one thread.
//
// A connection kept from an earlier request that the server has closed since is opened again before the
// request goes. Should the server close it as the request goes, before any answer, the request is sent once
// more on a new connection, unless it is a PUT: the server may have taken that one, and a second would be a
// second upload.
class HttpConnection
{
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    enum class Failure
    {
        None,
        Unreachable, // no connection, or it broke before the whole answer came
        Tls,         // the TLS handshake failed: an untrusted or mismatched certificate, or no common protocol
        TimedOut,    // nothing moved for the timeout
        Stopped      // the thread was asked to end
    };

    struct Answer
    {
        int status = 0; // 0: no whole answer
        Headers headers;
        QByteArray body;
        Failure failure = Failure::None;
        // With Failure::Tls: the SHA-256 fingerprint of the certificate refused ("AB:CD:…"), so a user can tell
        // it is their server's before trusting it; empty when the server showed none.
        QString refusedCertificate;

        // The first header of that name (any case), or empty.
        QByteArray header(const QByteArray& name) const;
    };

    explicit HttpConnection(int timeoutMs = 30'000);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // Sends one request to `url` (http or https) and waits for its answer. `headers` go as given, after Host;
    // a body goes with its Content-Length.
    Answer send(const QByteArray& verb, const QUrl& url, const Headers& headers, const QByteArray& body = {});
    // The same with a body given in pieces, sent in order as one body.
    Answer send(const QByteArray& verb, const QUrl& url, const Headers& headers, const QByteArrayList& body);

    // Connections opened so far.
    int opened() const { return m_opened; }

private:
    struct Target
    {
        QString host;
        quint16 port = 0;
        bool tls = false;
        bool operator==(const Target&) const = default;
    };
    struct Exchange;

    bool keptOpen(const Target& target);
    Failure open(const Target& target);
    Failure exchange(const QByteArray& head, const QByteArrayList& body, bool headOnly, Exchange& exchange);
    Failure wait(const std::function<bool()>& done);
    void close();

    int m_timeoutMs;
    std::unique_ptr<QTcpSocket> m_socket;
    Target m_target;
    bool m_tlsRefused = false;
    QString m_refusedCertificate;
    int m_opened = 0;
};
