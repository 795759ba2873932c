#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <utility>

// HTTP requests through libcurl, on the event loop of the thread that made the client: nothing blocks, and the
// answer comes once, later, through the request's `done`. The client keeps the connections it opened, so one
// request after another to the same server goes on the connection the last one used. https checks the
// server's certificate against the system's store (or the one OpenSSL's SSL_CERT_FILE / SSL_CERT_DIR name)
// and its name; nothing refused is ever let through. Redirects are answered as they come, never followed, and
// only http and https are spoken.
//
// Made and used on one thread; a client that goes ends its requests without calling them back.
class HttpClient final : public QObject
{
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    using Id = quint64;

    enum class Failure
    {
        None,
        Unreachable, // no connection: nobody listens, the name is unknown
        Broken,      // the connection broke before the whole answer came, or what came is not HTTP
        Tls,         // the TLS handshake failed: an untrusted or mismatched certificate, or no common protocol
        TimedOut,    // nothing moved for the request's idle time-out
        TooLarge,    // the answer's body is larger than the request allows
        Stopped      // cancelled
    };

    struct Request
    {
        QByteArray verb = "GET";
        QUrl url; // http or https; with `unixSocket`, the path and the Host field
        QString unixSocket;
        // Sent as given after Host (and Content-Length when there is a body); nothing else goes but what curl
        // cannot leave out.
        Headers headers;
        // Sent piece after piece as one body, never joined. A PUT always carries one, empty or not.
        QByteArrayList body;
        // Whether the request may go a second time, on a new connection, when a kept one broke under it
        // before any answer: not when the server may have acted on the first (an upload stored twice).
        bool resendable = true;
        // A proxy's address ("http://host:3128"), or empty for none; or the environment's (http_proxy,
        // https_proxy, no_proxy) when `proxyFromEnvironment`.
        QByteArray proxy;
        bool proxyFromEnvironment = false;
        qint64 maxBody = -1;                     // a longer answer fails as TooLarge; -1: no limit
        std::chrono::milliseconds idleTimeout{}; // zero: none
    };

    struct Answer
    {
        int status = 0; // 0: no whole answer
        Headers headers;
        QByteArray body;
        Failure failure = Failure::None;
        QString error; // curl's words on the failure, for a log or a message
        // With Failure::Tls: the SHA-256 fingerprint of the server's certificate ("AB:CD:…"), so a user can tell
        // it is their server's before trusting it; empty when the server showed none.
        QString refusedCertificate;

        // The first header of that name (any case), or empty.
        QByteArray header(const QByteArray& name) const;
    };

    using Done = std::function<void(Answer)>;
    // Called as bytes move either way; it may not cancel or start requests.
    using Moved = std::function<void()>;

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    Id start(Request request, Done done, Moved moved = {});
    // Ends the request at once: its `done` is called before this returns, with `why` as the failure. Nothing
    // happens for a request that has ended already.
    void cancel(Id id, Failure why = Failure::Stopped);

    // Connections opened so far.
    int opened() const { return m_opened; }

private:
    struct Transfer;
    struct Sockets;

    static int onSocket(void* easy, int socket, int what, void* self, void* socketData);
    static int onTimer(void* multi, long timeoutMs, void* self);
    void act(int socket, int events);
    void finishDone();
    void finish(Transfer& transfer, Failure failure, int curlCode);

    void* m_multi = nullptr;
    std::map<Id, std::unique_ptr<Transfer>> m_transfers;
    std::unique_ptr<Sockets> m_sockets;
    Id m_next = 1;
    int m_opened = 0;
    friend struct Transfer;
};
