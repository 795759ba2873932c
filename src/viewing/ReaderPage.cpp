/*
 * Decodes the extraction's JSON into an Article and builds the reader page as one string. decode()
 * checks every field's type before an Article exists. page() joins the fixed fragments, the
 * caller's CSS, kStyle, the escaped host, title and meta line, and finally the article's HTML as
 * it stands.
 */
#include "viewing/ReaderPage.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr QLatin1StringView kHead{
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"color-scheme\" content=\"light dark\"><style>"};
constexpr QLatin1StringView kBodyStart{"</style></head><body><div class=\"src\">"};
constexpr QLatin1StringView kSiteEnd{"</div><h1 class=\"t\">"};
constexpr QLatin1StringView kTitleEnd{"</h1><div class=\"meta\">"};
constexpr QLatin1StringView kMetaEnd{"</div>"};
constexpr QLatin1StringView kTail{"</body></html>"};

} // namespace

const char* const ReaderPage::kStyle =
    "html{background:var(--bg)}"
    "body{max-width:640px;margin:0 auto;padding:52px 28px 120px;color:var(--body);"
    "font:19px/1.62 ui-serif,'New York',Georgia,serif;-webkit-font-smoothing:antialiased}"
    ".src{font:500 13px -apple-system,sans-serif;color:var(--muted)}"
    "h1.t{font:700 40px/1.08 'Funnel Display',-apple-system,sans-serif;letter-spacing:-0.02em;color:var(--ink);"
    "margin:12px 0}"
    ".meta{font:500 13px -apple-system,sans-serif;color:var(--muted);padding-bottom:26px;margin-bottom:30px;"
    "border-bottom:1px solid var(--line)}"
    "h1,h2,h3,h4{font-family:'Funnel Display',-apple-system,sans-serif;color:var(--ink);line-height:1.2;"
    "margin:1.8em 0 .6em}"
    "a{color:var(--link)}"
    "img,video,svg,iframe{max-width:100%;height:auto;border-radius:var(--media-radius)}"
    "figure{margin:1.6em 0}"
    "figcaption{font:13px/1.4 -apple-system,sans-serif;color:var(--muted);margin-top:6px}"
    "blockquote{border-left:3px solid var(--mark);margin:1.6em 0;padding:2px 0 2px 20px;font-style:italic;"
    "color:var(--ink)}"
    "pre,code{font:14px/1.5 ui-monospace,Menlo,monospace}"
    "pre{overflow:auto;padding:14px;border-radius:var(--code-radius);background:var(--code)}"
    "hr{border:none;border-top:1px solid var(--line)}"
    "table{border-collapse:collapse;font-size:15px}"
    "td,th{border:1px solid var(--line);padding:6px 8px}";

std::optional<ReaderPage::Article> ReaderPage::decode(const QByteArray& json)
{
    // Malformed JSON gives a null document, so this one check rejects both a parse failure and a
    // top-level array.
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue title = object.value(QLatin1String("title"));
    const QJsonValue content = object.value(QLatin1String("content"));
    const QJsonValue length = object.value(QLatin1String("length"));
    const QJsonValue byline = object.value(QLatin1String("byline"));
    if (!title.isString() || !content.isString() || !length.isDouble())
        return std::nullopt;
    // When the byline is absent or null, toString() gives an empty string, which metaLine reads as
    // no author. A number or an object rejects the whole article.
    if (!byline.isUndefined() && !byline.isNull() && !byline.isString())
        return std::nullopt;
    const double count = length.toDouble();
    // JSON numbers arrive as doubles, so a whole count is checked by truncation: 12.5 becomes 12,
    // differs, and is refused.
    if (count < 0 || count != qint64(count))
        return std::nullopt;
    return Article{title.toString(), byline.toString(), content.toString(), qint64(count)};
}

qint64 ReaderPage::readingMinutes(qint64 length)
{
    // Integer division rounds down: 1199 and 2399 both give 1, and 2400 gives 2.
    return length < 1200 ? 1 : length / 1200;
}

QString ReaderPage::escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Each character is checked once, so the entities this adds are not escaped again: "a&<b"
        // becomes "a&amp;&lt;b".
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

QString ReaderPage::metaLine(const Article& article)
{
    const QString minutes = QString::number(readingMinutes(article.length)) + QLatin1String(" min read");
    if (article.byline.isEmpty())
        return minutes;
    // The byline is joined raw; page() escapes the whole joined line, so a byline cannot add
    // markup.
    return article.byline + QStringLiteral(" · ") + minutes;
}

QString ReaderPage::page(const Article& article, const QString& host, const QString& head)
{
    const QString site = escaped(host);
    const QString title = escaped(article.title);
    const QString meta = escaped(metaLine(article));
    const QLatin1StringView style{kStyle};
    QString out;
    // One allocation: the article can run to megabytes.
    out.reserve(kHead.size() + head.size() + style.size() + kBodyStart.size() + site.size() + kSiteEnd.size() +
                title.size() + kTitleEnd.size() + meta.size() + kMetaEnd.size() + article.content.size() +
                kTail.size());
    // The fragments are added in template order: each closing constant ends the element that the
    // value before it filled.
    out += kHead;
    out += head;
    out += style;
    out += kBodyStart;
    out += site;
    out += kSiteEnd;
    out += title;
    out += kTitleEnd;
    out += meta;
    out += kMetaEnd;
    // Only the host, title and meta line are escaped; the content goes in as the extraction's
    // HTML.
    out += article.content;
    out += kTail;
    return out;
}
