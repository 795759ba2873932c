/*
 * Downloads a page through GuardedFetcher and parses its meta tags and title element in the
 * background. fetch then downloads the image the page names and has the thumbnailer turn those
 * bytes into the outcome's JPEG. The parsing helpers are hand-written scanners that follow the
 * patterns quoted above them. getPage is shared by fetch and title. fetch chains a second download
 * whose local-address rule depends on where the page ended after its redirects. Failures and
 * invalid addresses end in an empty result rather than an error.
 */
#include "previews/PreviewFetch.h"

#include "previews/Background.h"
#include "previews/LocalAddress.h"
#include "previews/Thumbnailer.h"

#include <QHash>

namespace {

// Pages and images get the same limits and differ only in maxBody, which also caps the announced
// length. keepFirstBytes, successOnly and keepPartial keep their defaults, so an oversized body, a
// non-2xx answer or a broken transfer gives nothing.
GuardedFetcher::Limits limits(qint64 maxBody)
{
    GuardedFetcher::Limits limits;
    limits.total = std::chrono::seconds(15);
    limits.silence = std::chrono::seconds(10);
    limits.maxDeclaredLength = maxBody;
    limits.maxBody = maxBody;
    limits.headers = {{"User-Agent", PreviewFetch::kUserAgent}};
    return limits;
}

bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == ':' || u == '_' || u == '-';
}

bool startsAtIgnoringCase(QStringView text, qsizetype at, QLatin1String lower)
{
    // The length test comes first so that sliced always stays inside the text.
    return at + lower.size() <= text.size() && text.sliced(at, lower.size()).compare(lower, Qt::CaseInsensitive) == 0;
}

// The attributes of one tag with a quoted value, names lower-cased; a later one of a name replaces an
// earlier one. Unquoted values are no attributes. Scans like `([a-zA-Z:_-]+)\s*=\s*("([^"]*)"|'([^']*)')`.
QHash<QString, QString> attributes(QStringView tag)
{
    QHash<QString, QString> found;
    const qsizetype n = tag.size();
    qsizetype i = 0;
    while (i < n) {
        // Worked case: for <meta property="og:title" content='A "B"'>, the scan skips '<'. It then
        // reads the name meta, finds a space instead of '=' and resumes after the name. It stores
        // property as og:title and content as A "B".
        if (!isNameChar(tag[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && isNameChar(tag[end]))
            ++end;
        qsizetype p = end;
        while (p < n && tag[p].isSpace())
            ++p;
        if (p < n && tag[p] == QLatin1Char('=')) {
            ++p;
            while (p < n && tag[p].isSpace())
                ++p;
            if (p < n && (tag[p] == QLatin1Char('"') || tag[p] == QLatin1Char('\''))) {
                // A value ends at the next copy of its own opening quote, so a double quote may
                // sit inside a single-quoted value. Without a closing quote the name is dropped
                // and the scan goes on after it.
                const qsizetype close = tag.indexOf(tag[p], p + 1);
                if (close >= 0) {
                    found.insert(tag.sliced(i, end - i).toString().toLower(),
                                 tag.sliced(p + 1, close - p - 1).toString());
                    i = close + 1;
                    continue;
                }
            }
        }
        // Any later start inside the same name fails the same way.
        i = end;
    }
    return found;
}

// Every `<meta\s[^>]*>` tag, first tag of a key winning, values decoded and trimmed.
QHash<QString, QString> metaTags(const QString& html)
{
    QHash<QString, QString> meta;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype i = html.indexOf(QLatin1String("<meta"), pos, Qt::CaseInsensitive);
        // A character must follow "<meta" so that html[i + 5] exists; a "<meta" at the very end
        // ends the scan.
        if (i < 0 || i + 5 >= html.size())
            break;
        // Skips tags such as <metadata> whose name only begins with meta; resuming at i + 5 cannot
        // find the same match again.
        if (!html[i + 5].isSpace()) {
            pos = i + 5;
            continue;
        }
        const qsizetype g = html.indexOf(QLatin1Char('>'), i + 6);
        if (g < 0)
            break; // no later tag can close either
        // The slice runs from '<' to '>' inclusive; the tag name is scanned too, but with no '='
        // after it, it is never an attribute.
        const auto attrs = attributes(QStringView(html).sliced(i, g - i + 1));
        pos = g + 1;
        const auto property = attrs.constFind(QStringLiteral("property"));
        const auto name = attrs.constFind(QStringLiteral("name"));
        if (property == attrs.cend() && name == attrs.cend())
            continue;
        // property is preferred when a tag has both. Keys are lower-cased, so OG:Title and
        // og:title are one key. A tag without content does not claim its key, and a later tag with
        // content still can.
        const QString key = (property != attrs.cend() ? *property : *name).toLower();
        const auto content = attrs.constFind(QStringLiteral("content"));
        if (content == attrs.cend() || meta.contains(key))
            continue;
        meta.insert(key, PreviewFetch::decodeEntities(*content).trimmed());
    }
    return meta;
}

// An empty value counts as missing and the next key is tried. For example, an empty og:description
// falls through to twitter:description and then to description.
std::optional<QString> firstValue(const QHash<QString, QString>& meta, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const QString value = meta.value(QLatin1String(key));
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

// The text of the first `<title[^>]*>([^<]*)</title>`.
std::optional<QString> titleElement(const QString& html)
{
    qsizetype pos = 0;
    qsizetype failedAt = -1; // the '>' of a tag whose text did not end in "</title>"
    for (;;) {
        const qsizetype i = html.indexOf(QLatin1String("<title"), pos, Qt::CaseInsensitive);
        if (i < 0)
            return std::nullopt;
        // The tag name is not checked for an end, so "<titlex>" opens a title too, as the quoted
        // pattern allows.
        const qsizetype g = html.indexOf(QLatin1Char('>'), i + 6);
        if (g < 0)
            return std::nullopt;
        // The next search starts one past this "<title", so a failed tag leads on to the next one.
        pos = i + 1;
        // Several "<title" openings before one '>' all reach the same text; once that text has
        // failed, the others are skipped instead of being rescanned.
        if (g == failedAt)
            continue; // everything after this '>' was tried already
        qsizetype lt = html.indexOf(QLatin1Char('<'), g + 1);
        // The text runs to the first '<' and must end exactly in "</title>", in any case. For
        // example, "<title>A &amp; B</title>" gives g = 6 and lt = 16, so the slice is "A &amp; B"
        // and the result is "A & B".
        if (lt >= 0 && startsAtIgnoringCase(html, lt, QLatin1String("</title>"))) {
            const QString value = PreviewFetch::decodeEntities(html.sliced(g + 1, lt - g - 1)).trimmed();
            // An empty or blank first title ends the search with nothing; later title elements are
            // not tried.
            return value.isEmpty() ? std::nullopt : std::optional(value);
        }
        failedAt = g;
    }
}

bool isHttpAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

template <typename T> void answerLater(QObject* context, std::function<void(T)> done, T value)
{
    // Posting to context's thread means done runs only after the caller has returned. If context
    // is deleted first, Qt discards the posted call.
    QMetaObject::invokeMethod(
        context, [done = std::move(done), value = std::move(value)] { done(value); }, Qt::QueuedConnection);
}

} // namespace

PreviewFetch::PreviewFetch(GuardedFetcher& fetcher, const Thumbnailer& thumbnailer)
    : m_fetcher(fetcher), m_thumbnailer(thumbnailer)
{}

QString PreviewFetch::decodeEntities(QString text)
{
    // &amp; is replaced first, so "&amp;lt;" becomes "&lt;" and then "<".
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&#x27;"), QLatin1String("'"))
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"));
}

PreviewFetch::Page PreviewFetch::parse(const QString& html, const QUrl& base)
{
    const auto meta = metaTags(html);
    Page page;
    if (const auto image =
            firstValue(meta, {"og:image:secure_url", "og:image", "twitter:image", "twitter:image:src"})) {
        // Only the first non-empty image key is tried; if QUrl finds that value invalid, the page
        // has no image and the later keys are not read.
        const QUrl reference(*image);
        if (reference.isValid())
            page.image = base.resolved(reference);
    }
    page.text = firstValue(meta, {"og:description", "twitter:description", "description"});
    page.title = firstValue(meta, {"og:title", "twitter:title"});
    // The title element is read only when neither og:title nor twitter:title has a non-empty
    // value.
    if (!page.title)
        page.title = titleElement(html);
    return page;
}

void PreviewFetch::getPage(const QUrl& url, QObject* context,
                           std::function<void(std::optional<std::pair<Page, QUrl>>)> done)
{
    // IfStartIsLocal lets a page saved on a local address redirect among local addresses, but a
    // public start may not turn local.
    m_fetcher.get(url, limits(kMaxPageBytes), GuardedFetcher::Local::IfStartIsLocal, context,
                  [context, done = std::move(done)](std::optional<GuardedFetcher::Result> result) mutable {
                      if (!result) {
                          done(std::nullopt);
                          return;
                      }
                      runInBackground(
                          context,
                          [body = result->body.left(kParsedPageBytes), base = result->finalUrl] {
                              return std::optional(std::pair(parse(QString::fromUtf8(body), base), base));
                          },
                          std::move(done));
                  });
}

void PreviewFetch::fetch(const QString& address, QObject* context, std::function<void(Previews::Outcome)> done)
{
    const QUrl url(address);
    if (!url.isValid()) {
        // Answers through the event loop rather than at once, so done never runs inside fetch
        // itself.
        answerLater(context, std::move(done), Previews::Outcome{});
        return;
    }
    getPage(url, context, [this, context, done = std::move(done)](std::optional<std::pair<Page, QUrl>> loaded) mutable {
        if (!loaded) {
            done({});
            return;
        }
        const auto& [page, finalUrl] = *loaded;
        // An image with any other scheme, such as data:, is dropped and the description is still
        // delivered.
        if (!page.image || !isHttpAddress(*page.image)) {
            done({std::nullopt, page.text});
            return;
        }
        // A public page cannot make us fetch its image from the local network; a local page may. The page
        // meant is the one after redirects, judged by its name or literal address.
        const auto local =
            LocalAddress::isLocal(finalUrl) ? GuardedFetcher::Local::Allowed : GuardedFetcher::Local::Refused;
        m_fetcher.get(*page.image, limits(kMaxImageBytes), local, context,
                      [this, context, text = page.text,
                       done = std::move(done)](std::optional<GuardedFetcher::Result> image) mutable {
                          if (!image) {
                              done({std::nullopt, text});
                              return;
                          }
                          runInBackground(
                              context,
                              [this, bytes = std::move(image->body), text] {
                                  // The lambda captures this, so the thumbnailer is used from the
                                  // background job through the stored reference.
                                  return Previews::Outcome{m_thumbnailer.thumbnail(bytes), text};
                              },
                              std::move(done));
                      });
    });
}

void PreviewFetch::title(const QString& address, QObject* context, std::function<void(std::optional<QString>)> done)
{
    const QUrl url(address);
    if (!url.isValid()) {
        answerLater(context, std::move(done), std::optional<QString>());
        return;
    }
    getPage(url, context, [done = std::move(done)](std::optional<std::pair<Page, QUrl>> loaded) {
        // Only the parsed title is passed on; a failed download and a page without a title both
        // give nothing.
        done(loaded ? loaded->first.title : std::nullopt);
    });
}
