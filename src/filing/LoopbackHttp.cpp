#include "filing/LoopbackHttp.h"

#include "filing/ModelServerApi.h"

#include <QLocalSocket>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace {

const QString kTimedOut = QStringLiteral("The model server did not answer in time.");
const QString kTooLarge = QStringLiteral("The model server's answer is too large.");

// A body sent with "Transfer-Encoding: chunked", put together; nothing when it is cut short or malformed.
std::optional<QByteArray> unchunked(const QByteArray& raw)
{
    QByteArray out;
    qsizetype at = 0;
    for (;;) {
        const qsizetype lineEnd = raw.indexOf("\r\n", at);
        if (lineEnd < 0)
            return std::nullopt;
        bool ok = false;
        const qint64 size = raw.mid(at, lineEnd - at).split(';').value(0).trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0 || size > LoopbackHttp::kMaxBody)
            return std::nullopt;
        if (size == 0)
            return out;
        at = lineEnd + 2;
        if (raw.size() < at + size)
            return std::nullopt;
        out += raw.mid(at, size);
        at += size + 2;
    }
}

// An HTTP/1.0 answer read whole from a connection that the server closed.
LoopbackHttp::Reply parsed(const QByteArray& raw)
{
    LoopbackHttp::Reply reply;
    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = raw.left(headEnd).split('\n');
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    bool ok = false;
    reply.status = statusLine.value(1).toInt(&ok);
    if (headEnd < 0 || !statusLine.value(0).startsWith("HTTP/") || !ok) {
        reply.error = QStringLiteral("The model server's answer is not HTTP.");
        return reply;
    }
    bool chunked = false;
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "transfer-encoding" &&
            line.mid(colon + 1).trimmed().toLower().contains("chunked"))
            chunked = true;
    }
    const QByteArray body = raw.mid(headEnd + 4);
    if (!chunked) {
        reply.body = body;
        return reply;
    }
    if (const auto whole = unchunked(body))
        reply.body = *whole;
    else
        reply.error = QStringLiteral("The model server's answer was cut short.");
    return reply;
}

} // namespace

LoopbackHttp::LoopbackHttp(Scheduler& scheduler, QObject* parent) : QObject(parent), m_scheduler(scheduler)
{
    // Never through a proxy: the request is for this computer only.
    m_network.setProxy(QNetworkProxy::NoProxy);
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

void LoopbackHttp::send(const QUrl& base, const QByteArray& path, const QByteArray& body,
                        std::chrono::milliseconds timeout, Done done)
{
    if (const auto refused = ModelServerApi::refusal(base)) {
        QTimer::singleShot(0, this, [done = std::move(done), error = *refused] {
            done({.status = 0, .body = {}, .error = error, .unreachable = true});
        });
        return;
    }
    if (base.scheme() == QLatin1String("unix")) {
        sendUnix(base.path(), path, body, timeout, std::move(done));
        return;
    }
    QUrl url = base;
    // The name is never looked up: it could be made to point elsewhere.
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        url.setHost(QStringLiteral("127.0.0.1"));
    url.setPath(QString::fromLatin1(path));
    sendTcp(url, body, timeout, std::move(done));
}

void LoopbackHttp::sendTcp(QUrl url, const QByteArray& body, std::chrono::milliseconds timeout, Done done)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = nullptr;
    if (body.isNull()) {
        reply = m_network.get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        reply = m_network.post(request, body);
    }
    auto why = std::make_shared<QString>();
    const QPointer<QNetworkReply> held(reply);
    const Scheduler::Id timer = m_scheduler.after(timeout, [held, why] {
        if (!held || held->isFinished())
            return;
        *why = kTimedOut;
        held->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, why](qint64 received, qint64) {
        if (received > kMaxBody) {
            *why = kTooLarge;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, why, timer, done = std::move(done)] {
        m_scheduler.cancel(timer);
        reply->deleteLater();
        Reply answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QNetworkReply::NetworkError error = reply->error();
        if (!why->isEmpty()) {
            answer.error = *why;
        } else if (error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::HostNotFoundError) {
            answer.error = QStringLiteral("No model server answers at %1.").arg(reply->url().authority());
            answer.unreachable = true;
        } else if (error != QNetworkReply::NoError && answer.status == 0) {
            answer.error = reply->errorString();
        } else {
            // An HTTP error status still carries the server's own words in its body.
            answer.body = reply->readAll();
        }
        done(std::move(answer));
    });
}

void LoopbackHttp::sendUnix(const QString& socketPath, const QByteArray& path, const QByteArray& body,
                            std::chrono::milliseconds timeout, Done done)
{
    auto* socket = new QLocalSocket(this);
    auto buffer = std::make_shared<QByteArray>();
    auto finished = std::make_shared<bool>(false);
    auto timer = std::make_shared<Scheduler::Id>(0);
    auto finish = [this, socket, finished, timer, done = std::move(done)](Reply reply) {
        if (*finished)
            return;
        *finished = true;
        m_scheduler.cancel(*timer);
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
        done(std::move(reply));
    };
    const QPointer<QLocalSocket> held(socket);
    *timer = m_scheduler.after(timeout, [held, finish] {
        if (held)
            finish({.status = 0, .body = {}, .error = kTimedOut});
    });
    connect(socket, &QLocalSocket::connected, socket, [socket, path, body] {
        // HTTP/1.0 with the connection closed after the answer: the answer ends where the connection does.
        QByteArray head = (body.isNull() ? "GET " : "POST ") + path + " HTTP/1.0\r\nHost: localhost\r\n";
        if (!body.isNull())
            head += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
        socket->write(head + "Connection: close\r\n\r\n" + body);
    });
    connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer, finish] {
        *buffer += socket->readAll();
        if (buffer->size() > kMaxBody)
            finish({.status = 0, .body = {}, .error = kTooLarge});
    });
    connect(socket, &QLocalSocket::disconnected, socket, [socket, buffer, finish] {
        *buffer += socket->readAll();
        finish(parsed(*buffer));
    });
    connect(socket, &QLocalSocket::errorOccurred, socket,
            [socket, socketPath, finish](QLocalSocket::LocalSocketError e) {
                if (e == QLocalSocket::PeerClosedError)
                    return; // the end of the answer, handled by disconnected()
                const bool absent = e == QLocalSocket::ServerNotFoundError || e == QLocalSocket::ConnectionRefusedError;
                finish({.status = 0,
                        .body = {},
                        .error = absent ? QStringLiteral("No model server answers at %1.").arg(socketPath)
                                        : socket->errorString(),
                        .unreachable = absent});
            });
    socket->connectToServer(socketPath);
}
