#pragma once

#include "base/HttpClient.h"
#include "base/Scheduler.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <functional>

// HTTP requests to a server on this computer: a loopback address over TCP, or a Unix socket ("unix:/path").
// Any other address is refused before a byte is sent, with the reason; no proxy is ever used and redirects are
// not followed, so nothing sent here leaves the computer. Requests run on the event loop, on kept-alive
// connections; `done` is called once, later, on the thread that sent.
class LoopbackHttp : public QObject
{
    Q_OBJECT
public:
    struct Reply
    {
        int status = 0; // the HTTP status, 0 when none came
        QByteArray body;
        QString error;            // why no answer came; empty when one did
        bool unreachable = false; // nothing listens at the address
    };
    using Done = std::function<void(Reply)>;

    // Answers larger than this are cut off and fail: a model's answer here is a few hundred bytes.
    static constexpr qint64 kMaxBody = 4 * 1024 * 1024;

    // `scheduler` times the requests out.
    explicit LoopbackHttp(Scheduler& scheduler, QObject* parent = nullptr);

    // GET when `body` is null, else POST of JSON. The request is abandoned after `timeout`.
    void send(const QUrl& base, const QByteArray& path, const QByteArray& body, std::chrono::milliseconds timeout,
              Done done);

private:
    Scheduler& m_scheduler;
    HttpClient m_client;
};
