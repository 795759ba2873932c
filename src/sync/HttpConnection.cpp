#include "sync/HttpConnection.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTimer>
#include <cerrno>
#include <sys/socket.h>

namespace {

bool sameName(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray HttpConnection::Answer::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (sameName(key, name))
            return value;
    }
    return {};
}

// One answer as it comes in: the bytes read so far, and how far they are taken apart.
struct HttpConnection::Exchange
{
    enum class Body
    {
        None,
        Length,
        Chunked,
        UntilClose
    };

    Answer answer;
    bool headOnly = false;
    bool began = false;      // a byte of the answer came
    bool complete = false;   // the whole answer came
    bool keepOpen = true;    // the connection can take another request after this one
    bool peerClosed = false; // the server closed the connection
    QByteArray buffer;
    qsizetype at = 0; // bytes of `buffer` taken apart already
    Body body = Body::None;
    qsizetype left = 0; // of the body or of the chunk under way
    bool inChunk = false;
    bool inTrailers = false;
    bool malformed = false;

    // Takes apart what has come; true once the answer is whole (or cannot be read).
    bool take()
    {
        while (!complete && !malformed) {
            if (answer.status == 0 && !takeHead())
                return false;
            if (answer.status == 0)
                continue; // an interim answer (100 Continue) went by
            if (!takeBody())
                return malformed;
        }
        return true;
    }

    // The status line and headers; false until they have all come.
    bool takeHead()
    {
        const qsizetype end = buffer.indexOf("\r\n\r\n", at);
        if (end < 0) {
            if (buffer.size() - at > 64 * 1024)
                malformed = true;
            return false;
        }
        const QList<QByteArray> lines = buffer.mid(at, end - at).split('\n');
        at = end + 4;
        const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
        if (status.size() < 2 || !status.at(0).startsWith("HTTP/1.")) {
            malformed = true;
            return false;
        }
        bool ok = false;
        const int code = status.at(1).toInt(&ok);
        if (!ok || code < 100) {
            malformed = true;
            return false;
        }
        if (code < 200)
            return true; // interim; the real answer follows
        answer.status = code;
        bool oldVersion = status.at(0) == "HTTP/1.0";
        keepOpen = !oldVersion;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray& line = lines.at(i);
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            answer.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        const QByteArray connection = answer.header("Connection").toLower();
        if (connection.contains("close"))
            keepOpen = false;
        else if (oldVersion && connection.contains("keep-alive"))
            keepOpen = true;
        const QByteArray length = answer.header("Content-Length");
        if (headOnly || code == 204 || code == 304) {
            body = Body::None;
        } else if (answer.header("Transfer-Encoding").toLower().contains("chunked")) {
            body = Body::Chunked;
        } else if (!length.isEmpty()) {
            left = length.toLongLong(&ok);
            if (!ok || left < 0) {
                malformed = true;
                return false;
            }
            body = Body::Length;
            answer.body.reserve(left);
        } else {
            body = Body::UntilClose;
            keepOpen = false;
        }
        return true;
    }

    // The body; false until it has all come.
    bool takeBody()
    {
        switch (body) {
        case Body::None:
            complete = true;
            return true;
        case Body::Length: {
            const qsizetype n = std::min(left, buffer.size() - at);
            answer.body.append(buffer.constData() + at, n);
            at += n;
            left -= n;
            complete = left == 0;
            return complete;
        }
        case Body::UntilClose:
            answer.body.append(buffer.constData() + at, buffer.size() - at);
            at = buffer.size();
            complete = peerClosed;
            return complete;
        case Body::Chunked:
            return takeChunks();
        }
        return false;
    }

    bool takeChunks()
    {
        for (;;) {
            if (inChunk) {
                const qsizetype n = std::min(left, buffer.size() - at);
                answer.body.append(buffer.constData() + at, n);
                at += n;
                left -= n;
                if (left > 0)
                    return false;
                if (buffer.size() - at < 2)
                    return false;
                if (buffer.at(at) != '\r' || buffer.at(at + 1) != '\n') {
                    malformed = true;
                    return false;
                }
                at += 2;
                inChunk = false;
                continue;
            }
            const qsizetype end = buffer.indexOf("\r\n", at);
            if (end < 0)
                return false;
            const QByteArray line = buffer.mid(at, end - at);
            at = end + 2;
            if (inTrailers) {
                if (line.isEmpty()) {
                    complete = true;
                    return true;
                }
                continue;
            }
            bool ok = false;
            const qsizetype size =
                line.left(line.indexOf(';') < 0 ? line.size() : line.indexOf(';')).trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0) {
                malformed = true;
                return false;
            }
            if (size == 0) {
                inTrailers = true;
            } else {
                left = size;
                inChunk = true;
            }
        }
    }

    void read(QTcpSocket& socket)
    {
        if (socket.bytesAvailable() <= 0)
            return;
        // What has been taken apart goes, so a long answer does not sit twice in memory.
        if (at > 0 && at == buffer.size()) {
            buffer.clear();
            at = 0;
        }
        buffer.append(socket.readAll());
        began = true;
    }
};

HttpConnection::HttpConnection(int timeoutMs) : m_timeoutMs(timeoutMs) {}

HttpConnection::~HttpConnection()
{
    close();
}

void HttpConnection::close()
{
    if (m_socket) {
        m_socket->abort();
        m_socket.reset();
    }
}

bool HttpConnection::keptOpen(const Target& target)
{
    if (!m_socket || !(m_target == target) || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // A server closes an idle connection after a while; that close may wait on the socket, unread as yet.
    char byte = 0;
    const auto n = ::recv(int(m_socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0)
        return false;
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK;
    if (!target.tls)
        return false; // bytes before any request: the connection is not in a state to use
    // TLS's own records (a session ticket, or the server's notice that it closes) are read by the socket
    // itself; answer bytes before any request are not expected.
    m_socket->waitForReadyRead(0);
    return m_socket->state() == QAbstractSocket::ConnectedState && m_socket->bytesAvailable() == 0;
}

HttpConnection::Failure HttpConnection::wait(const std::function<bool()>& done)
{
    if (done())
        return Failure::None;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    Failure failure = Failure::None;
    bool finished = false;
    const auto check = [&] {
        if (!finished && done()) {
            finished = true;
            loop.quit();
        }
    };
    const auto moved = [&] {
        timer.start(m_timeoutMs);
        check();
    };
    QTcpSocket* socket = m_socket.get();
    QObject::connect(socket, &QIODevice::readyRead, &loop, moved);
    QObject::connect(socket, &QIODevice::bytesWritten, &loop, moved);
    QObject::connect(socket, &QAbstractSocket::connected, &loop, moved);
    if (auto* tls = qobject_cast<QSslSocket*>(socket)) {
        QObject::connect(tls, &QSslSocket::encrypted, &loop, moved);
        QObject::connect(tls, &QSslSocket::encryptedBytesWritten, &loop, moved);
    }
    const auto broken = [&](QAbstractSocket::SocketError error) {
        if (finished)
            return;
        check();
        if (finished)
            return;
        failure =
            (error == QAbstractSocket::SslHandshakeFailedError || m_tlsRefused) ? Failure::Tls : Failure::Unreachable;
        loop.quit();
    };
    QObject::connect(socket, &QAbstractSocket::errorOccurred, &loop, broken);
    QObject::connect(socket, &QAbstractSocket::disconnected, &loop,
                     [&] { broken(QAbstractSocket::RemoteHostClosedError); });
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        failure = Failure::TimedOut;
        loop.quit();
    });
    timer.start(m_timeoutMs);
    loop.exec();
    if (finished)
        return Failure::None;
    // The loop also ends when the thread is asked to end.
    return failure == Failure::None ? Failure::Stopped : failure;
}

HttpConnection::Failure HttpConnection::open(const Target& target)
{
    close();
    m_target = target;
    m_tlsRefused = false;
    m_refusedCertificate.clear();
    ++m_opened;
    if (target.tls) {
        auto socket = std::make_unique<QSslSocket>();
        QObject::connect(socket.get(), &QSslSocket::sslErrors, socket.get(), [this, tls = socket.get()] {
            m_tlsRefused = true;
            const QSslCertificate refused = tls->peerCertificate();
            if (!refused.isNull())
                m_refusedCertificate =
                    QString::fromLatin1(refused.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
        });
        m_socket = std::move(socket);
    } else {
        m_socket = std::make_unique<QTcpSocket>();
    }
    QTcpSocket* socket = m_socket.get();
    QObject::connect(socket, &QAbstractSocket::connected, socket,
                     [socket] { socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    if (auto* tls = qobject_cast<QSslSocket*>(socket)) {
        tls->connectToHostEncrypted(target.host, target.port);
        return wait([tls] { return tls->isEncrypted(); });
    }
    socket->connectToHost(target.host, target.port);
    return wait([socket] { return socket->state() == QAbstractSocket::ConnectedState; });
}

HttpConnection::Failure HttpConnection::exchange(const QByteArray& head, const QByteArrayList& body, bool headOnly,
                                                 Exchange& exchange)
{
    exchange.headOnly = headOnly;
    // The socket keeps a share of each long piece instead of a copy; all go out as the socket can take them.
    m_socket->write(head);
    for (const QByteArray& piece : body) {
        if (!piece.isEmpty())
            m_socket->write(piece);
    }
    QTcpSocket& socket = *m_socket;
    const Failure failure = wait([&] {
        exchange.read(socket);
        // The close is told as an error while the socket still counts as connected.
        if (socket.state() != QAbstractSocket::ConnectedState ||
            socket.error() == QAbstractSocket::RemoteHostClosedError)
            exchange.peerClosed = true;
        return exchange.take();
    });
    if (failure != Failure::None)
        return failure;
    if (exchange.malformed) {
        close();
        return Failure::Unreachable;
    }
    // An answer that came before the whole request went, or more bytes than the answer: the connection's
    // state is unknown, so it is not used again.
    if (!exchange.keepOpen || exchange.at != exchange.buffer.size() || socket.bytesToWrite() > 0)
        close();
    return Failure::None;
}

HttpConnection::Answer HttpConnection::send(const QByteArray& verb, const QUrl& url, const Headers& headers,
                                            const QByteArray& body)
{
    return send(verb, url, headers, body.isEmpty() ? QByteArrayList() : QByteArrayList{body});
}

HttpConnection::Answer HttpConnection::send(const QByteArray& verb, const QUrl& url, const Headers& headers,
                                            const QByteArrayList& body)
{
    const bool tls = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const Target target{url.host(), quint16(url.port(tls ? 443 : 80)), tls};

    QUrl authority = url;
    authority.setUserInfo(QString());
    QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    if (url.hasQuery())
        path += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray head =
        verb + ' ' + path + " HTTP/1.1\r\nHost: " + authority.authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
    for (const auto& [name, value] : headers)
        head += name + ": " + value + "\r\n";
    qsizetype length = 0;
    for (const QByteArray& piece : body)
        length += piece.size();
    if (length > 0 || verb == "PUT")
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "\r\n";

    Answer answer;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool kept = keptOpen(target);
        if (!kept) {
            if (const Failure failure = open(target); failure != Failure::None) {
                close();
                answer.failure = failure;
                if (failure == Failure::Tls)
                    answer.refusedCertificate = m_refusedCertificate;
                return answer;
            }
        }
        Exchange exchange;
        const Failure failure = this->exchange(head, body, verb == "HEAD", exchange);
        if (failure == Failure::None)
            return std::move(exchange.answer);
        close();
        answer.failure = failure;
        const bool repeatable = verb != "PUT";
        if (!(kept && !exchange.began && failure == Failure::Unreachable && repeatable))
            break;
    }
    return answer;
}
