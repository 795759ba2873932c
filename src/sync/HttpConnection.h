#pragma once

#include "base/HttpClient.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QUrl>

// The few requests a WebDAV folder needs, one after another on a kept-alive connection, each waited for. A body
// given in pieces goes piece after piece, never joined, and requests go without Nagle's delay (curl's default):
// with it, a body's last packet waits for the server's delayed acknowledgement, tens of milliseconds per upload.
// https checks the certificate against the system's store; redirects are answered as they come, never followed.
// A proxy is taken from the environment (https_proxy, no_proxy), but never for this computer: plain http is
// allowed only there, and through a proxy the password would cross the network readable.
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
    using Headers = HttpClient::Headers;
    // Unreachable also covers a connection that broke before the whole answer came.
    using Failure = HttpClient::Failure;
    using Answer = HttpClient::Answer;

    explicit HttpConnection(int timeoutMs = 30'000);
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // Sends one request to `url` (http or https) and waits for its answer; nothing moving for the time-out
    // fails it. `headers` go as given, after Host; a body goes with its Content-Length.
    Answer send(const QByteArray& verb, const QUrl& url, const Headers& headers, const QByteArray& body = {});
    // The same with a body given in pieces, sent in order as one body.
    Answer send(const QByteArray& verb, const QUrl& url, const Headers& headers, const QByteArrayList& body);

    // Whether `host` names this computer: "localhost" or a loopback address.
    static bool isLoopback(const QString& host);

    // Connections opened so far.
    int opened() const { return m_client.opened(); }

private:
    int m_timeoutMs;
    HttpClient m_client;
};
