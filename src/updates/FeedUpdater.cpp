/*
 * Checks the update feed on a timer and on request, and reports the outcome through signals. start
 * enables scheduling; schedule keeps at most one pending scheduler task, timed from the last check
 * stored in the defaults, and that task checks and schedules again. check records the time, vets
 * the feed address and sends one GET at a time; finished vets the reply and hands the body to
 * Appcast to find the newest release above the running version. m_next holds the pending task and
 * m_reply the request in flight.
 */
#include "updates/FeedUpdater.h"

#include "base/Clock.h"
#include "base/Defaults.h"

#include <QDateTime>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

using namespace std::chrono_literals;

namespace {

std::chrono::milliseconds settle()
{
    bool ok = false;
    const qint64 ms = qEnvironmentVariable("BRAMBIN_UPDATE_SETTLE_MS").toLongLong(&ok);
    // A value that is not a whole number, or is negative, falls back to kSettle.
    return ok && ms >= 0 ? std::chrono::milliseconds(ms) : FeedUpdater::kSettle;
}

} // namespace

FeedUpdater::FeedUpdater(const Services& services, QObject* parent)
    : Updater(parent), m_defaults(services.defaults), m_clock(services.clock), m_scheduler(services.scheduler),
      m_network(services.network), m_currentVersion(services.currentVersion), m_builtInFeed(services.builtInFeed),
      m_settle(settle())
{}

FeedUpdater::~FeedUpdater()
{
    // Disconnecting first keeps the abort's finished signal from reaching this destroyed object.
    if (m_next)
        m_scheduler.cancel(*m_next);
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

bool FeedUpdater::automaticallyChecks() const
{
    // On unless switched off.
    const QString key = QLatin1String(kChecksKey);
    // A missing key means on; a stored key is read as is.
    return !m_defaults.holdsBool(key) || m_defaults.boolValue(key);
}

void FeedUpdater::setAutomaticallyChecks(bool on)
{
    m_defaults.setValue(QLatin1String(kChecksKey), on);
    // Rescheduling cancels the pending check when switched off and arms one when switched on.
    schedule();
}

bool FeedUpdater::automaticallyDownloads() const
{
    return m_defaults.boolValue(QLatin1String(kDownloadsKey));
}

void FeedUpdater::setAutomaticallyDownloads(bool on)
{
    m_defaults.setValue(QLatin1String(kDownloadsKey), on);
}

void FeedUpdater::start()
{
    m_started = true;
    schedule();
}

void FeedUpdater::schedule()
{
    // Cancelling first keeps at most one pending check.
    if (m_next) {
        m_scheduler.cancel(*m_next);
        m_next.reset();
    }
    if (!m_started || !automaticallyChecks())
        return;
    // The next check is one interval after the last one, or shortly when that time has passed (or never was).
    const QDateTime now = m_clock.now();
    const QVariant last = m_defaults.value(QLatin1String(kLastCheckKey));
    std::chrono::milliseconds delay = m_settle;
    if (last.typeId() == QMetaType::QDateTime) {
        // Milliseconds from now until one interval after the last check; clamping to between the
        // settle delay and one interval turns a passed time into the settle delay, and a last
        // check dated in the future (a clock set back) into one full interval.
        const qint64 wait = now.msecsTo(last.toDateTime().addMSecs(std::chrono::milliseconds(kInterval).count()));
        delay = std::chrono::milliseconds(
            std::clamp<qint64>(wait, m_settle.count(), std::chrono::milliseconds(kInterval).count()));
    }
    m_next = m_scheduler.after(delay, [this] {
        // Cleared before check and schedule, so schedule does not cancel the task that is running.
        m_next.reset();
        check(false);
        schedule();
    });
}

std::optional<QUrl> FeedUpdater::feed() const
{
    const std::optional<QString> chosen = m_feedOverride ? m_feedOverride() : std::nullopt;
    const QUrl url(chosen.value_or(m_builtInFeed), QUrl::StrictMode);
    // Plain http is accepted here only for localhost or a loopback address.
    if (!trusted(url, true))
        return std::nullopt;
    return url;
}

bool FeedUpdater::trusted(const QUrl& url, bool loopbackHttp)
{
    // An address carrying a user name or password is refused.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (!loopbackHttp || url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

void FeedUpdater::checkNow()
{
    check(true);
}

void FeedUpdater::check(bool userInitiated)
{
    // A check while a request is in flight is dropped without any signal.
    if (m_reply)
        return;
    // Recorded before the address is vetted, so a failed check also waits a full interval before
    // the next.
    m_defaults.setValue(QLatin1String(kLastCheckKey), m_clock.now().toUTC());
    const std::optional<QUrl> url = feed();
    if (!url) {
        emit checkFailed(QStringLiteral("The update feed's address is not a secure address."), userInitiated);
        return;
    }
    QNetworkRequest request(*url);
    // A redirect may not leave https (nor reach another scheme).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(30'000);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Brambin/") + m_currentVersion);
    QNetworkReply* reply = m_network.get(request);
    m_reply = reply;
    // Tied to the reply's lifetime; aborting past the byte limit ends the reply with an error,
    // which finished reports.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, userInitiated] { finished(reply, userInitiated); });
}

void FeedUpdater::finished(QNetworkReply* reply, bool userInitiated)
{
    // Deleted later because it is still read below.
    reply->deleteLater();
    m_reply = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        emit checkFailed(reply->errorString(), userInitiated);
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        emit checkFailed(QStringLiteral("The update feed answered %1.").arg(status), userInitiated);
        return;
    }
    // Reading one byte past the limit tells a body at the limit from one beyond it.
    const QByteArray body = reply->read(kMaxBytes + 1);
    if (body.size() > kMaxBytes) {
        emit checkFailed(QStringLiteral("The update feed is too large."), userInitiated);
        return;
    }
    const auto items = Appcast::read(body);
    if (const auto* error = std::get_if<Appcast::Error>(&items)) {
        emit checkFailed(QStringLiteral("The update feed could not be read: ") + error->message, userInitiated);
        return;
    }
    if (const std::optional<AppcastItem> item = Appcast::newest(std::get<QList<AppcastItem>>(items), m_currentVersion))
        emit updateFound(*item, userInitiated);
    else
        emit noUpdateFound(userInitiated);
}
