/*
 * Makes blocking HTTP requests on top of an asynchronous client by running a local event loop
 * until the answer arrives. Requests to loopback hosts skip the environment's proxy, and PUTs are
 * marked not resendable. Broken and TooLarge failures are reported as Unreachable.
 */
#include "sync/HttpConnection.h"

#include <QEventLoop>
#include <QHostAddress>
#include <optional>

bool HttpConnection::isLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

HttpConnection::HttpConnection(int timeoutMs) : m_timeoutMs(timeoutMs) {}

HttpConnection::Answer HttpConnection::send(const QByteArray& verb, const QUrl& url, const Headers& headers,
                                            const QByteArray& body)
{
    // An empty body becomes an empty piece list rather than one empty piece.
    return send(verb, url, headers, body.isEmpty() ? QByteArrayList() : QByteArrayList{body});
}

HttpConnection::Answer HttpConnection::send(const QByteArray& verb, const QUrl& url, const Headers& headers,
                                            const QByteArrayList& body)
{
    HttpClient::Request request;
    request.verb = verb;
    request.url = url;
    request.headers = headers;
    request.body = body;
    request.resendable = verb != "PUT";
    request.proxyFromEnvironment = !isLoopback(url.host());
    request.idleTimeout = std::chrono::milliseconds(m_timeoutMs);

    std::optional<Answer> answer;
    QEventLoop loop;
    const HttpClient::Id id = m_client.start(std::move(request), [&answer, &loop](Answer a) {
        answer = std::move(a);
        loop.quit();
    });
    // The callback may already have run inside start, and then the loop is never entered.
    if (!answer)
        loop.exec();
    // The loop also ends when the thread is asked to end.
    if (!answer)
        m_client.cancel(id, Failure::Stopped);
    if (answer->failure == Failure::Broken || answer->failure == Failure::TooLarge)
        answer->failure = Failure::Unreachable;
    return std::move(*answer);
}
