/*
 * Runs the fixture HTTP server. onConnection wires each accepted socket; onData collects that
 * socket's bytes in m_buffers until the headers and the announced body are in, then records the
 * Request. answer picks a scripted, routed or 404 response and writes it. A response that stalls
 * is parked in m_held until sendMore writes the rest and closes.
 */
#include "support/FixtureServer.h"

FixtureServer::FixtureServer(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FixtureServer::onConnection);
    // Port 0 lets the system choose a free port; m_port keeps it so that restart() can listen on
    // the same one after stop().
    m_server.listen(QHostAddress::LocalHost, 0);
    m_port = m_server.serverPort();
}

void FixtureServer::stop()
{
    m_server.close();
}

bool FixtureServer::restart()
{
    // False when listening on the saved port fails.
    return m_server.listen(QHostAddress::LocalHost, m_port);
}

FixtureServer::~FixtureServer()
{
    // The sockets are the server's children; they must go while the buffers they report to still exist.
    for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>()) {
        // The sockets' lambdas use this object as context, so they are disconnected first and
        // deleting a socket runs none of them.
        socket->disconnect(this);
        delete socket;
    }
}

QString FixtureServer::url(const QByteArray& path, const QString& host) const
{
    return QStringLiteral("http://%1:%2%3").arg(host).arg(port()).arg(QString::fromLatin1(path));
}

void FixtureServer::serve(const QByteArray& path, const QByteArray& body, const QByteArray& contentType)
{
    Response response;
    // Only Content-Type is set here; answer() adds Content-Length from the body.
    response.headers = {{"Content-Type", contentType}};
    response.body = body;
    serve(path, std::move(response));
}

void FixtureServer::redirect(const QByteArray& path, const QByteArray& location, int status)
{
    Response response;
    // The body stays empty, so answer() announces Content-Length: 0.
    response.status = status;
    response.headers = {{"Location", location}};
    serve(path, std::move(response));
}

void FixtureServer::sendMore(qint64 bytes)
{
    for (Held& held : m_held) {
        // The QPointer turns null once the socket has been deleted after its disconnect.
        if (!held.socket)
            continue;
        // A negative count takes the whole rest. With 10 bytes held, sendMore(4) writes 4 and
        // leaves 6.
        const QByteArray part = bytes < 0 ? held.rest : held.rest.left(bytes);
        held.rest.remove(0, part.size());
        held.socket->write(part);
        if (held.rest.isEmpty())
            held.socket->disconnectFromHost();
    }
}

void FixtureServer::onConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Each socket gets its own collect-and-answer path; the destroyed hook drops its buffer so
        // that m_buffers holds no deleted sockets.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
    }
}

void FixtureServer::onData(QTcpSocket* socket)
{
    // operator[] creates an empty buffer on the first data.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Until the blank line arrives, the request waits for the next readyRead.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    Request request;
    // "GET /x HTTP/1.1" gives method GET and path /x; missing words give empty values.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines with no colon, or with nothing before it, are skipped.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A request with a body is answered once all of it arrived.
    const qint64 length = request.headers.value("content-length").toLongLong();
    // With the header end at 100 and 110 bytes buffered, 6 body bytes are present; a length of 20
    // waits. A missing Content-Length reads as 0.
    if (buffer.size() - end - 4 < length)
        return;
    request.body = buffer.mid(end + 4, length);
    buffer.clear();
    // The request is recorded before the answer and the signal, so both see it in requests().
    m_requests << request;
    answer(socket, request);
    emit requestReceived(request.path);
}

void FixtureServer::answer(QTcpSocket* socket, const Request& request)
{
    const auto route = m_routes.constFind(request.path);
    Response response;
    // A script for a path wins over a route for the same path.
    if (const auto script = m_scripts.constFind(request.path); script != m_scripts.cend()) {
        response = (*script)(request);
    } else if (route == m_routes.cend()) {
        response.status = 404;
        response.body = "<html><body>Not here</body></html>";
    } else {
        response = *route;
    }
    // Nothing is written and the connection stays open.
    if (response.silent)
        return;
    // Raw bytes skip the status line, the headers and any stall.
    if (response.raw) {
        socket->write(*response.raw);
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Fixture\r\nConnection: close\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // A 5-byte body announces 5 by default, 100 if declaredLength says so, and no header at all
    // for -1.
    const qint64 declared = response.declaredLength.value_or(response.body.size());
    if (declared >= 0)
        head += "Content-Length: " + QByteArray::number(declared) + "\r\n";
    socket->write(head + "\r\n");
    // stallAfter 3 on "abcdef" writes "abc" and holds "def" for sendMore(), leaving the connection
    // open.
    if (response.stallAfter >= 0) {
        socket->write(response.body.left(response.stallAfter));
        m_held << Held{socket, response.body.mid(response.stallAfter)};
        return;
    }
    socket->write(response.body);
    socket->disconnectFromHost();
}
