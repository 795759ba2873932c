/*
 * Maps a link's address to its host's "/favicon.ico" address and keeps one cache entry per icon
 * address, so every link of a host shares one download. bytes() answers a Loaded entry at once;
 * otherwise it calls fetch(), unless a download is under way or one failed lately. fetch() puts in
 * a Loading entry. Its fetcher callback then replaces that entry with Loaded bytes or a Failed
 * time. reject() writes the same Failed state for bytes that later prove unusable.
 */
#include "previews/SiteIcons.h"

#include "base/Clock.h"

using namespace std::chrono_literals;

// kMaxIcons is the cache's total cost, and each insert here uses the default cost of one, so at
// most 512 entries stay and the least recently used go first.
SiteIcons::SiteIcons(GuardedFetcher& fetcher, const Clock& clock, QObject* parent)
    : QObject(parent), m_fetcher(fetcher), m_clock(clock), m_entries(kMaxIcons)
{}

std::optional<QUrl> SiteIcons::iconAddress(const QString& url)
{
    const QUrl base(url, QUrl::StrictMode);
    if (!base.isValid())
        return std::nullopt;
    const QUrl icon = base.resolved(QUrl(QStringLiteral("/favicon.ico")));
    if (!icon.isValid())
        return std::nullopt;
    return icon.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
}

std::optional<QByteArray> SiteIcons::bytes(const QString& url)
{
    const std::optional<QUrl> address = iconAddress(url);
    if (!address)
        return std::nullopt;
    const QString key = address->toString();
    if (Entry* entry = m_entries.object(key)) {
        if (entry->state == Entry::State::Loaded)
            return entry->bytes;
        // A Failed entry waits kRetryAfterSeconds: one that failed 299 s ago answers nothing, one
        // that failed 300 s ago falls through to a new download.
        if (entry->state == Entry::State::Loading || entry->failedAt.secsTo(m_clock.now()) < kRetryAfterSeconds)
            return std::nullopt;
    }
    fetch(*address, key);
    return std::nullopt;
}

bool SiteIcons::loading(const QString& url) const
{
    const std::optional<QUrl> address = iconAddress(url);
    const Entry* entry = address ? m_entries.object(address->toString()) : nullptr;
    return entry && entry->state == Entry::State::Loading;
}

void SiteIcons::reject(const QString& iconAddress)
{
    auto* entry = new Entry{Entry::State::Failed, {}, m_clock.now()};
    m_entries.insert(iconAddress, entry);
}

void SiteIcons::fetch(const QUrl& address, const QString& key)
{
    // The Loading entry goes in first, so a bytes() call for the same icon before the answer
    // starts no second download; the insert deletes any Failed entry under the key.
    m_entries.insert(key, new Entry);
    const QString scheme = address.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || address.host().isEmpty()) {
        reject(key);
        return;
    }
    ++m_downloads;
    GuardedFetcher::Limits limits;
    limits.total = 15s;
    limits.silence = 10s;
    limits.maxDeclaredLength = kMaxBytes;
    limits.maxBody = kMaxBytes;
    limits.successOnly = true;
    // Icons go out as the default session sends them: the desktop browser User-Agent is for pages only.
    m_fetcher.get(address, limits, GuardedFetcher::Local::IfStartIsLocal, this,
                  [this, key](std::optional<GuardedFetcher::Result> result) {
                      if (!result || result->body.isEmpty() || !isImageType(result->contentType)) {
                          reject(key);
                          return;
                      }
                      m_entries.insert(key, new Entry{Entry::State::Loaded, result->body, {}});
                      emit iconArrived(key);
                  });
}

bool SiteIcons::isImageType(const QByteArray& contentType)
{
    // Parameters and case are dropped: "Image/PNG; charset=x" becomes "image/png" and passes.
    const QByteArray type = contentType.split(';').constFirst().trimmed().toLower();
    return type.startsWith("image/");
}
