#include "feedback/FeedbackSender.h"

#include "base/SafeFile.h"
#include "previews/Background.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QStandardPaths>
#include <QUuid>
#include <memory>
#include <optional>

namespace {

// The outbox is private: the messages may carry screenshots and an e-mail address.
void makeOutbox(const QString& dir)
{
    // A folder that cannot be made shows as a failed write, which is what the caller reports.
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool writeToOutbox(const QString& dir, const QByteArray& body)
{
    makeOutbox(dir);
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json");
    // Written beside and moved into place, so a flush sees a whole file or none.
    return SafeFile::write(dir + QLatin1Char('/') + name, body);
}

FeedbackSender::Post classify(int status, const QByteArray& body)
{
    if (status == 200)
        return FeedbackSender::Post::sent();
    if (status > 499)
        return FeedbackSender::Post::retry();
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isObject())
        return FeedbackSender::Post::retry();
    const QJsonValue error = document.object().value(QStringLiteral("error"));
    return error.isString() ? FeedbackSender::Post::failed(error.toString()) : FeedbackSender::Post::retry();
}

// An answer larger than this is not read to its end: nothing the service says needs it.
constexpr qint64 kMaxAnswer = 1024 * 1024;

// The proxy the network manager names; without one, the environment's (https_proxy, no_proxy), as the machine's
// other programs reach the network.
void useProxy(HttpClient::Request& request, const QNetworkProxy& proxy)
{
    if (proxy.type() == QNetworkProxy::DefaultProxy) {
        request.proxyFromEnvironment = true;
        return;
    }
    if (proxy.type() != QNetworkProxy::HttpProxy && proxy.type() != QNetworkProxy::Socks5Proxy)
        return;
    QUrl address;
    address.setScheme(proxy.type() == QNetworkProxy::HttpProxy ? QStringLiteral("http") : QStringLiteral("socks5h"));
    address.setHost(proxy.hostName());
    address.setPort(proxy.port());
    address.setUserName(proxy.user());
    address.setPassword(proxy.password());
    request.proxy = address.toString(QUrl::FullyEncoded).toUtf8();
}

// Calls `done` unless the caller's context was given and is gone.
template <typename Answer> auto guarded(QObject* context, std::function<void(Answer)> done)
{
    return
        [guard = QPointer<QObject>(context), hadContext = context != nullptr, done = std::move(done)](Answer answer) {
            if (hadContext && !guard)
                return;
            if (done)
                done(std::move(answer));
        };
}

} // namespace

FeedbackSender::FeedbackSender(QNetworkAccessManager& network, Scheduler& scheduler, Options options, QObject* parent)
    : QObject(parent), m_network(network), m_scheduler(scheduler), m_options(std::move(options))
{}

FeedbackSender::FeedbackSender(QNetworkAccessManager& network, Scheduler& scheduler, QObject* parent)
    : FeedbackSender(network, scheduler, Options{endpoint(), defaultOutboxDir()}, parent)
{}

FeedbackSender::~FeedbackSender() = default;

QUrl FeedbackSender::endpoint()
{
    static const QUrl url(QStringLiteral("https://") + kMakerDomain + QStringLiteral("/api/feedback"));
    return url;
}

QString FeedbackSender::defaultOutboxDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Brambin/outbox");
}

void FeedbackSender::send(const QJsonObject& payload, QObject* context, std::function<void(Outcome)> done)
{
    auto answer = guarded(context, std::move(done));
    const QByteArray body = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    if (body.isEmpty()) {
        answer(Outcome::failed(kPrepareFailed));
        return;
    }
    // The sender is the context from here on: a closed form still gets its message delivered or queued.
    post(body, this, [this, body, answer](Post posted) {
        switch (posted.kind) {
        case Post::Kind::Sent:
            answer(Outcome::sent());
            return;
        case Post::Kind::Failed:
            answer(Outcome::failed(posted.text));
            return;
        case Post::Kind::Retry:
            runInBackground(
                this, [dir = m_options.outboxDir, body] { return writeToOutbox(dir, body); },
                [answer](bool written) { answer(written ? Outcome::queued() : Outcome::failed(kSaveFailed)); });
            return;
        }
    });
}

void FeedbackSender::post(const QByteArray& body, QObject* context, std::function<void(Post)> done)
{
    auto answer = guarded(context, std::move(done));
    HttpClient::Request request;
    request.verb = "POST";
    request.url = m_options.url;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = {body};
    request.maxBody = kMaxAnswer;
    useProxy(request, m_network.proxy());

    // The time-out counts silence: every byte that moves either way starts it again, so a large message on a
    // slow line is not cut off while it is still going.
    auto timer = std::make_shared<Scheduler::Id>(0);
    auto transfer = std::make_shared<HttpClient::Id>(0);
    const QPointer<FeedbackSender> alive(this);
    auto rearm = [this, alive, timer, transfer] {
        m_scheduler.cancel(*timer);
        *timer = m_scheduler.after(kTimeout, [this, alive, transfer] {
            if (alive)
                m_http.cancel(*transfer, HttpClient::Failure::TimedOut);
        });
    };
    rearm();
    *transfer = m_http.start(
        std::move(request),
        [this, timer, answer](const HttpClient::Answer& reply) {
            m_scheduler.cancel(*timer);
            if (reply.failure != HttpClient::Failure::None) {
                answer(Post::retry());
                return;
            }
            answer(classify(reply.status, reply.body));
        },
        rearm);
}

void FeedbackSender::flush()
{
    if (m_flushing) {
        m_flushAgain = true;
        return;
    }
    m_flushing = true;
    runInBackground(
        this,
        [dir = m_options.outboxDir] {
            makeOutbox(dir);
            // One listing, in the order the folder gives it; a message queued from now on waits for the
            // next flush.
            return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                       QDir::Unsorted);
        },
        [this](QStringList names) {
            m_waiting = std::move(names);
            flushNext();
        });
}

void FeedbackSender::flushNext()
{
    // Only "json" exactly: the temporary files of a write in progress and anything else put there stay.
    while (!m_waiting.isEmpty() && QFileInfo(m_waiting.first()).suffix() != QLatin1String("json"))
        m_waiting.removeFirst();
    if (m_waiting.isEmpty()) {
        endFlush();
        return;
    }
    const QString path = m_options.outboxDir + QLatin1Char('/') + m_waiting.takeFirst();
    runInBackground(
        this,
        [path]() -> std::optional<QByteArray> {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return std::nullopt;
            return file.readAll();
        },
        [this, path](std::optional<QByteArray> bytes) {
            if (!bytes) {
                flushNext();
                return;
            }
            post(*bytes, this, [this, path](Post answer) {
                if (answer.kind == Post::Kind::Retry) {
                    // The service cannot take messages now; the rest waits for the next flush.
                    m_waiting.clear();
                    endFlush();
                    return;
                }
                // Sent or refused: either way it is done with. A file that cannot be removed is posted again
                // next time.
                runInBackground(
                    this, [path] { return QFile::remove(path); }, [this](bool) { flushNext(); });
            });
        });
}

void FeedbackSender::endFlush()
{
    m_flushing = false;
    emit flushFinished();
    if (m_flushAgain) {
        m_flushAgain = false;
        flush();
    }
}

void FeedbackSender::followNetwork()
{
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    QNetworkInformation* information = QNetworkInformation::instance();
    m_reachability = information->reachability();
    connect(information, &QNetworkInformation::reachabilityChanged, this, &FeedbackSender::reachabilityChanged);
}

void FeedbackSender::reachabilityChanged(QNetworkInformation::Reachability reachability)
{
    const bool cameOnline = reachability == QNetworkInformation::Reachability::Online &&
                            m_reachability != QNetworkInformation::Reachability::Online;
    m_reachability = reachability;
    if (cameOnline)
        flush();
}
