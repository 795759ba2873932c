/*
 * Sends one HTTP/1.1 POST through a QSslSocket and reads the answer by hand. The constructor
 * builds the request bytes once and writes them when the socket is connected, or after the TLS
 * handshake for https. Each readyRead appends to m_buffer and asks parse() whether the whole
 * answer is in. parse() skips interim 1xx heads, then frames the body by status 204/304, chunked
 * encoding, Content-Length, or the server's close. end() is the one exit, and every caller checks
 * m_ended first, so finished() is emitted once.
 */
#include "feedback/PlainPost.h"

#include <QSslSocket>
#include <optional>

namespace {

constexpr QByteArrayView kHeadEnd{"\r\n\r\n"};

// A Content-Length made of digits only, or nothing.
std::optional<qint64> length(const QByteArray& value)
{
    const QByteArray digits = value.trimmed();
    // Eighteen digits always fit in a qint64, whose largest value has nineteen, so toLongLong
    // cannot overflow here.
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    return digits.toLongLong();
}

// The body of a chunked answer once its last chunk is in, or nothing while it is incomplete; an empty
// optional with `broken` set when the framing is not HTTP.
std::optional<QByteArray> unchunk(const QByteArray& data, bool& broken)
{
    QByteArray body;
    qsizetype at = 0;
    for (;;) {
        const qsizetype lineEnd = data.indexOf("\r\n", at);
        if (lineEnd < 0)
            return std::nullopt;
        QByteArray size = data.mid(at, lineEnd - at);
        if (const qsizetype extension = size.indexOf(';'); extension >= 0)
            size.truncate(extension);
        bool ok = false;
        const qint64 count = size.trimmed().toLongLong(&ok, 16);
        // A chunk size that is not hex, or is larger than the whole answer may be, means the
        // framing is broken rather than incomplete.
        if (!ok || count < 0 || count > PlainPost::kMaxAnswer) {
            broken = true;
            return std::nullopt;
        }
        at = lineEnd + 2;
        // For "5\r\nhello\r\n0\r\n\r\n" the first pass takes "hello" and moves to 10. The second
        // reads size 0 and finds the final empty line at 11, so the body is "hello".
        if (count == 0)
            // Trailer fields, if any, end with an empty line.
            return data.indexOf(kHeadEnd, lineEnd) >= 0 ? std::optional(body) : std::nullopt;
        // The chunk's data and the CRLF after it must both have arrived before the chunk is taken.
        if (data.size() < at + count + 2)
            return std::nullopt;
        body += data.mid(at, count);
        at += count + 2;
    }
}

} // namespace

PlainPost::PlainPost(const QUrl& url, const QByteArray& contentType, const QByteArray& body, const QNetworkProxy& proxy,
                     QObject* parent)
    : QObject(parent), m_socket(new QSslSocket(this)), m_request(request(url, contentType, body))
{
    m_socket->setProxy(proxy);
    connect(m_socket, &QSslSocket::bytesWritten, this, &PlainPost::progressed);
    connect(m_socket, &QSslSocket::readyRead, this, &PlainPost::read);
    connect(m_socket, &QSslSocket::disconnected, this, [this] {
        if (!m_ended)
            end(parse(true));
    });
    connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A server that ends its answer by closing reports the close as an error.
        if (!m_ended)
            end(error == QAbstractSocket::RemoteHostClosedError && parse(true));
    });
    const bool secure = url.scheme() == QLatin1String("https");
    // For https the request waits for the encrypted signal, so nothing is written before the
    // handshake ends.
    if (secure) {
        connect(m_socket, &QSslSocket::encrypted, this, &PlainPost::send);
        m_socket->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    } else {
        connect(m_socket, &QSslSocket::connected, this, &PlainPost::send);
        m_socket->connectToHost(url.host(), quint16(url.port(80)));
    }
}

PlainPost::~PlainPost() = default;

QByteArray PlainPost::request(const QUrl& url, const QByteArray& contentType, const QByteArray& body)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 literal host such as ::1 must be bracketed in the Host field.
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (url.port(defaultPort) != defaultPort)
        host += ':' + QByteArray::number(url.port());
    QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    if (url.hasQuery())
        path += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    return "POST " + path + " HTTP/1.1\r\nHost: " + host + "\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void PlainPost::send()
{
    m_socket->write(m_request);
}

void PlainPost::read()
{
    m_buffer += m_socket->readAll();
    emit progressed();
    if (m_ended)
        return;
    // The extra 64 KiB leaves room for the head and the chunk framing around a body of kMaxAnswer.
    if (m_buffer.size() > kMaxAnswer + 64 * 1024) {
        end(false);
        return;
    }
    if (parse(false))
        end(true);
}

bool PlainPost::parse(bool closed)
{
    qsizetype headEnd = m_buffer.indexOf(kHeadEnd);
    while (headEnd >= 0) {
        const QByteArray head = m_buffer.left(headEnd);
        const QList<QByteArray> lines = head.split('\n');
        // "HTTP/1.1 200 OK" splits to "HTTP/1.1", "200" and "OK"; the second part is the status.
        const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
        if (status.size() < 2 || !status[0].startsWith("HTTP/1."))
            return false;
        bool ok = false;
        m_answer.status = status[1].toInt(&ok);
        if (!ok)
            return false;
        // An interim answer (100 Continue) comes before the real one.
        if (m_answer.status >= 100 && m_answer.status < 200) {
            // The interim head is dropped from the buffer and the loop looks for the next head.
            m_buffer.remove(0, headEnd + kHeadEnd.size());
            headEnd = m_buffer.indexOf(kHeadEnd);
            continue;
        }
        std::optional<qint64> declared;
        bool chunked = false;
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                declared = length(value);
            else if (name == "transfer-encoding")
                chunked = value.toLower().contains("chunked");
        }
        const QByteArray rest = m_buffer.mid(headEnd + kHeadEnd.size());
        // These statuses carry no body, whatever the head declares.
        if (m_answer.status == 204 || m_answer.status == 304) {
            m_answer.body.clear();
            return true;
        }
        if (chunked) {
            bool broken = false;
            const std::optional<QByteArray> body = unchunk(rest, broken);
            if (body)
                m_answer.body = *body;
            return body.has_value();
        }
        if (declared) {
            // Bytes beyond the declared length are ignored.
            if (rest.size() < *declared)
                return false;
            m_answer.body = rest.left(*declared);
            return true;
        }
        // Neither length nor chunks: the answer ends when the server closes.
        m_answer.body = rest;
        return closed;
    }
    return false;
}

void PlainPost::abort()
{
    if (!m_ended)
        end(false);
}

void PlainPost::end(bool transferred)
{
    // m_ended is set before the socket is aborted, so a disconnect or error the abort raises finds
    // the transfer already ended.
    m_ended = true;
    m_answer.transferred = transferred;
    m_socket->abort();
    emit finished(m_answer);
}
