#pragma once

#include "base/Scheduler.h"
#include "updates/Updater.h"

#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

class Clock;
class Defaults;
class QNetworkAccessManager;

// The updater of this desktop: reads the release feed over HTTPS once a day (and when the user asks), and
// tells which release is newer than the running version. It downloads and installs nothing; the user is
// sent to the release's page. Its switches and the time of its last check are stored under its own keys.
// Only an https feed is read, or an http one on the loopback address (tests).
class FeedUpdater : public Updater
{
    Q_OBJECT
public:
    static constexpr auto kChecksKey = "updaterAutomaticChecks";
    static constexpr auto kDownloadsKey = "updaterAutomaticDownloads";
    static constexpr auto kLastCheckKey = "updaterLastCheck";
    static constexpr auto kBuiltInFeed = "https://brambin.app/appcast.xml";
    static constexpr std::chrono::hours kInterval{24};
    // A check due at start-up waits this long, so launching stays quick. BRAMBIN_UPDATE_SETTLE_MS, a whole
    // number of milliseconds, sets another wait (the desktop check of the update card does not sit out the
    // minute).
    static constexpr std::chrono::seconds kSettle{60};
    // Larger answers are not a feed.
    static constexpr qint64 kMaxBytes = 2 * 1024 * 1024;

    struct Services
    {
        Defaults& defaults;
        const Clock& clock;
        Scheduler& scheduler;
        QNetworkAccessManager& network;
        QString currentVersion;
        QString builtInFeed = QString::fromLatin1(kBuiltInFeed);
    };

    explicit FeedUpdater(const Services& services, QObject* parent = nullptr);
    ~FeedUpdater() override;

    void setFeedOverride(FeedOverride feed) override { m_feedOverride = std::move(feed); }
    bool automaticallyChecks() const override;
    void setAutomaticallyChecks(bool on) override;
    bool automaticallyDownloads() const override;
    void setAutomaticallyDownloads(bool on) override;
    void start() override;
    void checkNow() override;

    // The feed the next check reads, or none when the address may not be read.
    std::optional<QUrl> feed() const;
    // Whether an address may be fetched as a feed or opened as a release page: https, or http on the loopback
    // address when `loopbackHttp`.
    static bool trusted(const QUrl& url, bool loopbackHttp);
    bool checking() const { return m_reply != nullptr; }

private:
    void schedule();
    void check(bool userInitiated);
    void finished(QNetworkReply* reply, bool userInitiated);

    Defaults& m_defaults;
    const Clock& m_clock;
    Scheduler& m_scheduler;
    QNetworkAccessManager& m_network;
    QString m_currentVersion;
    QString m_builtInFeed;
    std::chrono::milliseconds m_settle;
    FeedOverride m_feedOverride;
    bool m_started = false;
    std::optional<Scheduler::Id> m_next;
    QPointer<QNetworkReply> m_reply;
};
