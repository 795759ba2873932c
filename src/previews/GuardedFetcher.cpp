#include "previews/GuardedFetcher.h"

#include "previews/LocalAddress.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Errors that only report the HTTP status of an answer whose body still arrives.
bool isStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::ContentGoneError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError) ||
           error == QNetworkReply::ProtocolInvalidOperationError;
}

} // namespace

// One download, from the first lookup to the last byte. Deletes itself when it ends.
class GuardedFetcher::Transfer final : public QObject
{
public:
    Transfer(GuardedFetcher& owner, const Limits& limits, Local local, QObject* context, Done done)
        : m_owner(owner), m_limits(limits), m_local(local), m_context(context), m_done(std::move(done))
    {
        // Dropped together with the caller: a context that goes takes its downloads along.
        setParent(context);
    }

    ~Transfer() override { stop(); }

    void start(const QUrl& url)
    {
        m_totalTimer = m_owner.m_scheduler.after(m_limits.total, [this] { finish(std::nullopt); });
        // Callers get their answer from the event loop, never from inside get().
        QMetaObject::invokeMethod(
            this, [this, url] { hop(url); }, Qt::QueuedConnection);
    }

private:
    void hop(const QUrl& url)
    {
        m_url = url;
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
            url.host().isEmpty()) {
            finish(std::nullopt);
            return;
        }
        if (LocalAddress::hasLiteralHost(url)) {
            vet({QHostAddress(url.host())});
            return;
        }
        m_owner.m_resolver.lookup(url.host(QUrl::FullyEncoded), this,
                                  [this](const QList<QHostAddress>& addresses) { vet(addresses); });
    }

    // Judges the addresses of this hop as a whole, then tries them in order.
    void vet(const QList<QHostAddress>& addresses)
    {
        if (addresses.isEmpty() || addresses.first().isNull()) {
            finish(std::nullopt);
            return;
        }
        bool allowed = true;
        if (m_redirects == 0) {
            // The start address itself is judged only when the download may reach no local address at all.
            m_allowLocal =
                m_local == Local::Allowed || (m_local == Local::IfStartIsLocal && LocalAddress::isLocal(m_url));
            allowed = m_local != Local::Refused || !LocalAddress::isLocalResolved(m_url, addresses);
        } else {
            allowed = LocalAddress::allowsRedirect(m_url, m_allowLocal, addresses);
        }
        if (!allowed) {
            finish(std::nullopt);
            return;
        }
        m_addresses = addresses;
        m_tried = 0;
        connectNext();
    }

    // Connects to the next address judged above, not to whatever a second lookup would answer.
    void connectNext()
    {
        const QHostAddress address = m_addresses.at(m_tried++);
        m_answered = false;
        QUrl wire = m_url;
        wire.setHost(address.toString());
        QNetworkRequest request(wire);
        QByteArray host = m_url.host(QUrl::FullyEncoded).toUtf8();
        if (m_url.port() != -1)
            host += ':' + QByteArray::number(m_url.port());
        request.setRawHeader("Host", host);
        request.setPeerVerifyName(m_url.host(QUrl::FullyEncoded));
        // HTTP/2 would name the address instead of the host in its :authority field.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto& [name, value] : m_limits.headers)
            request.setRawHeader(name, value);

        m_reply = m_owner.m_network.get(request);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &Transfer::onMetaData);
        connect(m_reply, &QNetworkReply::readyRead, this, &Transfer::onReadyRead);
        connect(m_reply, &QNetworkReply::finished, this, &Transfer::onFinished);
        restartSilence();
    }

    // A name often has addresses that cannot all be reached (IPv6 and IPv4, one of them down): an address
    // that gave no answer at all hands over to the next one.
    bool tryNextAddress()
    {
        if (m_answered || m_tried >= m_addresses.size())
            return false;
        dropReply();
        connectNext();
        return true;
    }

    void onMetaData()
    {
        restartSilence();
        m_answered = true;
        m_status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        m_contentType = m_reply->rawHeader("Content-Type");
        const QByteArray location = m_reply->rawHeader("Location");
        if (isRedirect(m_status) && !location.isEmpty()) {
            dropReply();
            const QUrl target = m_url.resolved(QUrl::fromEncoded(location.trimmed()));
            if (++m_redirects > kMaxRedirects || !target.isValid()) {
                finish(std::nullopt);
                return;
            }
            hop(target);
            return;
        }
        if (m_limits.successOnly && (m_status < 200 || m_status > 299)) {
            finish(std::nullopt);
            return;
        }
        const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() > m_limits.maxDeclaredLength)
            finish(std::nullopt);
    }

    void onReadyRead()
    {
        restartSilence();
        m_body += m_reply->read(m_limits.maxBody + 1 - m_body.size());
        if (m_body.size() > m_limits.maxBody) {
            if (!m_limits.keepFirstBytes) {
                finish(std::nullopt);
                return;
            }
            m_body.truncate(m_limits.maxBody);
            finish(Result{m_body, m_url, m_status, m_contentType});
        }
    }

    void onFinished()
    {
        const auto error = m_reply->error();
        if (error == QNetworkReply::NoError || (isStatusError(error) && m_status > 0)) {
            onReadyRead();
            if (m_reply) // reading did not end the transfer
                finish(Result{m_body, m_url, m_status, m_contentType});
            return;
        }
        if (tryNextAddress())
            return;
        if (m_limits.keepPartial && !m_body.isEmpty())
            finish(Result{m_body, m_url, m_status, m_contentType});
        else
            finish(std::nullopt);
    }

    void restartSilence()
    {
        m_owner.m_scheduler.cancel(m_silenceTimer);
        m_silenceTimer = m_owner.m_scheduler.after(m_limits.silence, [this] { onSilence(); });
    }

    // A stalled server ends the request the way a broken connection does.
    void onSilence()
    {
        m_silenceTimer = 0;
        if (tryNextAddress())
            return;
        if (m_limits.keepPartial && !m_body.isEmpty())
            finish(Result{m_body, m_url, m_status, m_contentType});
        else
            finish(std::nullopt);
    }

    void dropReply()
    {
        if (!m_reply)
            return;
        m_reply->disconnect(this);
        m_reply->deleteLater(); // deleting a running reply closes its connection
        m_reply = nullptr;
    }

    void stop()
    {
        m_owner.m_scheduler.cancel(m_totalTimer);
        m_owner.m_scheduler.cancel(m_silenceTimer);
        m_totalTimer = m_silenceTimer = 0;
        dropReply();
    }

    void finish(std::optional<Result> result)
    {
        if (m_finished)
            return;
        m_finished = true;
        stop();
        Done done = std::move(m_done);
        deleteLater();
        if (m_context)
            done(std::move(result));
    }

    GuardedFetcher& m_owner;
    const Limits m_limits;
    const Local m_local;
    QPointer<QObject> m_context;
    Done m_done;
    QUrl m_url;
    QList<QHostAddress> m_addresses; // of this hop, all judged
    qsizetype m_tried = 0;
    bool m_answered = false; // the current address sent an answer's head
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    Scheduler::Id m_totalTimer = 0;
    Scheduler::Id m_silenceTimer = 0;
    int m_redirects = 0;
    int m_status = 0;
    QByteArray m_contentType;
    bool m_allowLocal = false;
    bool m_finished = false;
};

GuardedFetcher::GuardedFetcher(QNetworkAccessManager& network, HostResolver& resolver, Scheduler& scheduler)
    : m_network(network), m_resolver(resolver), m_scheduler(scheduler)
{}

void GuardedFetcher::get(const QUrl& url, const Limits& limits, Local local, QObject* context, Done done)
{
    auto* transfer = new Transfer(*this, limits, local, context, std::move(done));
    transfer->start(url);
}
