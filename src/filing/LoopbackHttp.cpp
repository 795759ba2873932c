/*
 * Sends one HTTP request to a loopback address or a Unix socket through HttpClient and hands the
 * outcome to `done` as a Reply. The address is first checked by ModelServerApi::refusal; a refused
 * one never reaches the client. Otherwise a request is built from the address, path and body, and
 * a Scheduler timer is started beside it. If the timer fires first, it cancels the request with
 * Failure::TimedOut. If the answer comes first, the answer callback cancels the timer. Either way,
 * the callback maps the client's failure kind to an error text for the user.
 */
#include "filing/LoopbackHttp.h"

#include "filing/ModelServerApi.h"

#include <QPointer>
#include <QTimer>
#include <memory>

LoopbackHttp::LoopbackHttp(Scheduler& scheduler, QObject* parent) : QObject(parent), m_scheduler(scheduler) {}

void LoopbackHttp::send(const QUrl& base, const QByteArray& path, const QByteArray& body,
                        std::chrono::milliseconds timeout, Done done)
{
    // A refused address still answers later, through a zero-delay single shot, so `done` never
    // runs inside send(). The reply carries no status, gives the refusal as its error and counts
    // as unreachable.
    if (const auto refused = ModelServerApi::refusal(base)) {
        QTimer::singleShot(0, this, [done = std::move(done), error = *refused] {
            done({.status = 0, .body = {}, .error = error, .unreachable = true});
        });
        return;
    }
    HttpClient::Request request;
    // Only a null body means GET; an empty but non-null body is still sent as a POST.
    request.verb = body.isNull() ? "GET" : "POST";
    QString place;
    // For "unix:/run/x.sock" the socket path is where the request goes and also the place named in
    // errors; the URL then carries only the path set below.
    if (base.scheme() == QLatin1String("unix")) {
        request.unixSocket = base.path();
        place = base.path();
    } else {
        request.url = base;
        // The name is never looked up: it could be made to point elsewhere.
        if (base.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            request.url.setHost(QStringLiteral("127.0.0.1"));
        place = request.url.authority();
    }
    request.url.setPath(QString::fromLatin1(path));
    if (!body.isNull()) {
        request.headers = {{"Content-Type", "application/json"}};
        request.body = {body};
    }
    request.maxBody = kMaxBody;

    // The timer id exists only after start() returns, but the answer callback must cancel that
    // timer, so both share it through this pointer; until it is set it holds 0.
    auto timer = std::make_shared<Scheduler::Id>(0);
    const HttpClient::Id id =
        m_client.start(std::move(request), [this, timer, place, done = std::move(done)](HttpClient::Answer answer) {
            m_scheduler.cancel(*timer);
            Reply reply;
            switch (answer.failure) {
            case HttpClient::Failure::None:
                // An HTTP error status still carries the server's own words in its body.
                reply.status = answer.status;
                reply.body = std::move(answer.body);
                break;
            case HttpClient::Failure::Unreachable:
                reply.error = QStringLiteral("No model server answers at %1.").arg(place);
                reply.unreachable = true;
                break;
            case HttpClient::Failure::TimedOut:
                reply.error = QStringLiteral("The model server did not answer in time.");
                break;
            case HttpClient::Failure::TooLarge:
                reply.error = QStringLiteral("The model server's answer is too large.");
                break;
            default:
                reply.error = QStringLiteral("The model server's answer was cut short: %1").arg(answer.error);
                break;
            }
            done(std::move(reply));
        });
    // The timeout may fire after this object is destroyed; the guard keeps it from touching
    // m_client then.
    const QPointer<LoopbackHttp> alive(this);
    *timer = m_scheduler.after(timeout, [this, alive, id] {
        if (alive)
            m_client.cancel(id, HttpClient::Failure::TimedOut);
    });
}
