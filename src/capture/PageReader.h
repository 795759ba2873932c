#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class GuardedFetcher;
class QObject;

// Reads one web page for the filing model and condenses its HTML into a short plain-text digest of at most
// five labelled lines (description, declared page types, site name, headings, visible text). Everything is
// done by scanning the raw text: there is no HTML parser and no JavaScript. Each scan runs in time linear in
// the page, so a hostile page cannot make the digest burn CPU.
//
// The static functions are pure and may run on any thread.
class PageReader
{
public:
    using Done = std::function<void(std::optional<QString>)>;

    explicit PageReader(GuardedFetcher& fetcher) : m_fetcher(fetcher) {}

    // Downloads the page at `address` (at most 524,288 bytes within 8 seconds, 4 seconds of silence at most)
    // and calls `done` on this thread with its digest. Nothing when the address is not http(s) as written, the
    // download fails or the page yields no digest. Redirects to local addresses are refused unless the page
    // itself is on a local address.
    void fetch(const QString& address, QObject* context, Done done) const;

    // The digest of a page, at most 1400 characters; nothing when no line has content.
    static std::optional<QString> digest(const QString& html);

    // The plain text of an HTML fragment: tags removed, nine entities decoded (no others), white space
    // collapsed to single spaces and trimmed. The one HTML-to-text cleaner of the application.
    static QString text(const QString& html);

    // The first `count` user-perceived characters of `text`.
    static QString firstCharacters(const QString& text, qsizetype count);

    static constexpr qint64 kMaxBytes = 524'288;
    static constexpr qint64 kMaxDeclaredLength = 50'000'000;
    static constexpr auto kUserAgent = "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0";

private:
    GuardedFetcher& m_fetcher;
};
