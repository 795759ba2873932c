#pragma once

#include "previews/GuardedFetcher.h"
#include "previews/Previews.h"

#include <QUrl>

class Thumbnailer;

// The network and parsing side of previews: downloads a page, reads its meta tags, downloads the preview
// image the page names and has it made into a thumbnail. Pages may be on local addresses (the user saved
// them), but a public page may lead neither its redirects nor its image to a local address. Every failure
// ends in "nothing" for the part concerned; what was obtained is kept (a page whose image fails still gives
// its description). Parsing and thumbnails run on worker threads.
class PreviewFetch final : public Previews::Source
{
public:
    // What a page says about itself.
    struct Page
    {
        std::optional<QUrl> image; // absolute
        std::optional<QString> text;
        std::optional<QString> title;
    };

    static constexpr qint64 kMaxPageBytes = 4'000'000;
    static constexpr qint64 kParsedPageBytes = 600'000;
    static constexpr qint64 kMaxImageBytes = 8'000'000;
    static constexpr auto kUserAgent = "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0";

    PreviewFetch(GuardedFetcher& fetcher, const Thumbnailer& thumbnailer);

    void fetch(const QString& address, QObject* context, std::function<void(Previews::Outcome)> done) override;
    void title(const QString& address, QObject* context, std::function<void(std::optional<QString>)> done) override;

    // Reads the meta tags (the first tag of a key wins) and the title element; relative image addresses are
    // resolved against `base`, the page's address after redirects.
    static Page parse(const QString& html, const QUrl& base);
    // Decodes &amp; &quot; &#39; &#x27; &lt; &gt;, in that order, and nothing else.
    static QString decodeEntities(QString text);

private:
    // Downloads and parses a page; `done` gets the page and its address after redirects, or nothing.
    void getPage(const QUrl& url, QObject* context, std::function<void(std::optional<std::pair<Page, QUrl>>)> done);

    GuardedFetcher& m_fetcher;
    const Thumbnailer& m_thumbnailer;
};
