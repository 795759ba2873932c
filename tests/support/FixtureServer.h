#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <optional>
#include <utility>

// A small HTTP/1.1 server on 127.0.0.1 for network tests. Each path answers with a canned response that can
// be ordinary, redirecting, huge, slow (part of the body, then silence until the test sends more), silent or
// malformed. Every connection is closed after its answer. Requests are recorded.
class FixtureServer : public QObject
{
    Q_OBJECT
public:
    struct Response
    {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Content-Length: the body's size; a value here announces another; -1 announces none (the body then
        // ends when the connection closes).
        std::optional<qint64> declaredLength;
        // Send only this many body bytes, then hold the connection open until sendMore() or never.
        qint64 stallAfter = -1;
        // Send nothing at all, not even the status line.
        bool silent = false;
        // Send these bytes instead of a well-formed answer, then close.
        std::optional<QByteArray> raw;
    };

    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;                       // as long as its Content-Length says
    };

    explicit FixtureServer(QObject* parent = nullptr);
    ~FixtureServer() override;

    quint16 port() const { return m_port; }
    // "http://<host>:<port><path>", host 127.0.0.1 unless given.
    QString url(const QByteArray& path, const QString& host = QStringLiteral("127.0.0.1")) const;

    void serve(const QByteArray& path, Response response) { m_routes.insert(path, std::move(response)); }
    // Answers every request for `path` with what `script` makes of it (a scripted peer, such as a model server).
    void script(const QByteArray& path, std::function<Response(const Request&)> script)
    {
        m_scripts.insert(path, std::move(script));
    }
    // Stops listening (a server that went away) and listens again on the same port.
    void stop();
    bool restart();
    void serve(const QByteArray& path, const QByteArray& body, const QByteArray& contentType = "text/html");
    void redirect(const QByteArray& path, const QByteArray& location, int status = 302);

    // Sends `bytes` more of the held body on every stalled connection (the rest when -1), closing each
    // connection once its body is complete.
    void sendMore(qint64 bytes = -1);

    const QList<Request>& requests() const { return m_requests; }

signals:
    void requestReceived(const QByteArray& path);

private:
    struct Held
    {
        QPointer<QTcpSocket> socket;
        QByteArray rest;
    };
    void onConnection();
    void onData(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);

    QTcpServer m_server;
    QHash<QByteArray, Response> m_routes;
    QHash<QByteArray, std::function<Response(const Request&)>> m_scripts;
    quint16 m_port = 0;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Held> m_held;
    QList<Request> m_requests;
};
