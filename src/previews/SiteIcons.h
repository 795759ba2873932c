#pragma once

#include "previews/GuardedFetcher.h"

#include <QByteArray>
#include <QCache>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

class Clock;

// The icons of web sites ("/favicon.ico" of a link's host), fetched for the lists, cards and tiles that show
// them. Every download goes through the guarded fetcher (a public site may not lead it to a local address)
// and only a 2xx answer of an image type, no larger than kMaxBytes, is kept. Icons are shared by every link
// of a host and kept in memory for the life of the process, within kMaxIcons; a failed download is tried
// again only after kRetryAfter. Main thread only.
class SiteIcons : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 256 * 1024;
    static constexpr int kMaxIcons = 512;
    static constexpr qint64 kRetryAfterSeconds = 300;

    SiteIcons(GuardedFetcher& fetcher, const Clock& clock, QObject* parent = nullptr);

    // The icon address of a link's address: "/favicon.ico" resolved against it (scheme, user, host and port
    // kept, query and fragment dropped); nothing when the address does not parse.
    static std::optional<QUrl> iconAddress(const QString& url);

    // The icon's bytes for a link's address once downloaded. Asks for them when they are neither here nor
    // on their way nor failed lately; iconArrived() tells when they come.
    std::optional<QByteArray> bytes(const QString& url);
    // A download of the icon of this link's address is under way.
    bool loading(const QString& url) const;
    // Marks the icon of `iconAddress` as unusable (its bytes do not decode), like a failed download.
    void reject(const QString& iconAddress);

    // Downloads started so far, for tests of the sharing and retry rules.
    int downloads() const { return m_downloads; }

signals:
    // An icon was downloaded and accepted; `iconAddress` is its key (iconAddress(url).toString()).
    void iconArrived(const QString& iconAddress);

private:
    struct Entry
    {
        enum class State
        {
            Loading,
            Loaded,
            Failed,
        } state = State::Loading;
        QByteArray bytes;
        QDateTime failedAt;
    };

    void fetch(const QUrl& address, const QString& key);
    static bool isImageType(const QByteArray& contentType);

    GuardedFetcher& m_fetcher;
    const Clock& m_clock;
    QCache<QString, Entry> m_entries;
    int m_downloads = 0;
};
