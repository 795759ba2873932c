/*
 * Condenses a web page's HTML into a labelled digest, and fetches pages to digest. Hand-written
 * scans produce the matches of the patterns listed below, in time linear in the page. digest()
 * builds one MetaScanner per page, and its tables serve every meta() query; it then adds JSON-LD
 * types, headings from headings(), and visible text after removeElements() strips non-content
 * elements, with text() cleaning each piece. fetch() checks the address, downloads through the
 * shared GuardedFetcher with fixed limits, and hands the body to digest() through runInBackground,
 * answering through `done`.
 */
#include "capture/PageReader.h"

#include "base/Graphemes.h"
#include "previews/Background.h"
#include "previews/GuardedFetcher.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>
#include <vector>

// The scans below give the matches of these patterns (case-insensitive, dot matching line breaks) without a
// backtracking engine, whose time on a page of unclosed openers grows with the square of its length:
//   tags         <[^>]+>
//   meta         <meta[^>]+(?:name|property)=["']KEY["'][^>]*content=["']([^"']+)
//                <meta[^>]+content=["']([^"']+)["'][^>]*(?:name|property)=["']KEY["']
//   headings     <h[12][^>]*>(.*?)</h[12]>
//   removal      <NAME[\s\S]*?</NAME>

namespace {

// Caps both the headings collected and the "@type" matches examined; generic types count toward
// the cap.
constexpr int kMaxMatches = 20;
// The three lengths are grapheme counts passed to firstCharacters: each meta value, the Text line,
// and the whole joined digest.
constexpr qsizetype kMetaLength = 300;
constexpr qsizetype kTextLength = 700;
constexpr qsizetype kDigestLength = 1400;

// White space as the regular-expression class \s understands it: tab, line feed, form feed, carriage return
// and every Unicode separator.
bool isSpace(QChar c)
{
    switch (c.unicode()) {
    case '\t':
    case '\n':
    case '\f':
    case '\r':
        return true;
    default:
        break;
    }
    const auto category = c.category();
    return category == QChar::Separator_Space || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Case-insensitive prefix test: each text character is lower-cased and compared with
// `lowerLiteral`, which must already be lower case. A literal running past either end gives false,
// so callers need no bounds check; "Content=" at 0 matches "content=".
bool startsAt(QStringView text, qsizetype at, QLatin1String lowerLiteral)
{
    if (at < 0 || at + lowerLiteral.size() > text.size())
        return false;
    for (qsizetype j = 0; j < lowerLiteral.size(); ++j) {
        if (text[at + j].toLower() != QLatin1Char(lowerLiteral[j]))
            return false;
    }
    return true;
}

// Finds meta values with the two meta patterns, following their leftmost-match and greedy rules. What does
// not depend on the key is computed once per page.
class MetaScanner
{
public:
    // One backward pass fills both next-position tables and collects content starts, so later
    // queries are lookups. Index n is a sentinel meaning "none ahead": for "a>b", m_gt is
    // {1,1,3,3}.
    explicit MetaScanner(QStringView text)
        // Left uninitialised: every element is written below, and pages are large.
        : m_text(text), m_gt(new qint32[size_t(text.size()) + 1]), m_quote(new qint32[size_t(text.size()) + 1])
    {
        const qsizetype n = text.size();
        m_gt[size_t(n)] = m_quote[size_t(n)] = qint32(n);
        for (qsizetype i = n - 1; i >= 0; --i) {
            m_gt[size_t(i)] = text[i] == QLatin1Char('>') ? qint32(i) : m_gt[size_t(i) + 1];
            m_quote[size_t(i)] = isQuote(text[i]) ? qint32(i) : m_quote[size_t(i) + 1];
            if (contentStartAt(i) >= 0)
                m_contents.push_back(qint32(i));
        }
        // The pass runs from the end, so the list is reversed into the ascending order that
        // lower_bound in capture() needs.
        std::reverse(m_contents.begin(), m_contents.end());
    }

    // The capture for one key: name or property first, then content first.
    std::optional<QString> capture(const QString& key, bool contentFirst) const
    {
        const std::vector<qint32> keys = keyPositions(key);
        if (keys.empty() || m_contents.empty())
            return std::nullopt;
        const qsizetype n = m_text.size();
        qsizetype pos = 0;
        // Only the first "<meta" between two '>' needs trying: a later one sees a subset of its candidates.
        while (pos < n) {
            const qsizetype i = m_text.indexOf(u"<meta", pos, Qt::CaseInsensitive);
            if (i < 0)
                break;
            // g ends the tag: the first '>' from the end of "<meta", or n. Every key and content
            // considered must start in [first, g), so no '>' lies between the opener and them.
            const qsizetype g = m_gt[size_t(i) + 5];
            const qsizetype first = i + 6; // `[^>]+` takes at least one character
            // `[^>]+` is greedy: the content latest in the tag is tried first.
            auto it = std::lower_bound(m_contents.begin(), m_contents.end(), qint32(g));
            // lower_bound finds the first content at or past g, and the loop walks back from there
            // through the contents inside this tag.
            while (it != m_contents.begin() && *(it - 1) >= first) {
                const qsizetype q = *--it;
                // start is the captured character after `content=` and its quote, and end the next
                // quote, which gives `[^"']+` (end is n when the quote never closes). In `<meta
                // name="description" content="Hi">`, the content at 25 gives start 34 and end 36,
                // capturing "Hi".
                const qsizetype start = q + 9;
                const qsizetype end = m_quote[size_t(start)];
                if (contentFirst) {
                    // Content-first needs a closing quote and a key starting after it, before the
                    // next '>' that follows that quote.
                    if (end >= n || !anyIn(keys, end + 1, m_gt[size_t(end) + 1]))
                        continue;
                } else if (!anyKeyEndingBy(keys, key, first, q)) {
                    break; // an earlier content has even fewer keys before it
                }
                return m_text.sliced(start, end - start).toString();
            }
            // If no '>' follows this opener, none follows any later opener, so no later tag can
            // match.
            if (g >= n)
                break;
            pos = g + 1;
        }
        return std::nullopt;
    }

private:
    // `content=["']` followed by a character that is not a quote: where that character is, or -1.
    qsizetype contentStartAt(qsizetype at) const
    {
        // p is the quote's position after the 8 characters of "content=". The c/C test cheaply
        // rejects most positions before startsAt runs; a hit returns at+9.
        const qsizetype p = at + 8;
        return p + 1 < m_text.size() && (m_text[at] == QLatin1Char('c') || m_text[at] == QLatin1Char('C')) &&
                       startsAt(m_text, at, QLatin1String("content=")) && isQuote(m_text[p]) && !isQuote(m_text[p + 1])
                   ? p + 1
                   : -1;
    }

    // `(?:name|property)=["']KEY["']` at `at`: the position after it, or -1.
    qsizetype keyEndAt(qsizetype at, const QString& key) const
    {
        qsizetype p = -1;
        if (startsAt(m_text, at, QLatin1String("name=")))
            p = at + 5;
        else if (startsAt(m_text, at, QLatin1String("property=")))
            p = at + 9;
        // KEY compares case-insensitively, and the quotes around it may differ; for
        // `name="description"` at 6 the result is 24, just past the closing quote.
        if (p < 0 || p >= m_text.size() || !isQuote(m_text[p]) || p + 1 + key.size() > m_text.size() ||
            m_text.sliced(p + 1, key.size()).compare(key, Qt::CaseInsensitive) != 0)
            return -1;
        p += 1 + key.size();
        return p < m_text.size() && isQuote(m_text[p]) ? p + 1 : -1;
    }

    // Every key start on the page, in ascending order, found by one full scan per capture() call.
    std::vector<qint32> keyPositions(const QString& key) const
    {
        std::vector<qint32> positions;
        for (qsizetype i = 0; i < m_text.size(); ++i) {
            const char16_t c = m_text[i].unicode();
            if ((c == 'n' || c == 'N' || c == 'p' || c == 'P') && keyEndAt(i, key) >= 0)
                positions.push_back(qint32(i));
        }
        return positions;
    }

    // Whether any position lies in [from, to), by binary search.
    static bool anyIn(const std::vector<qint32>& positions, qsizetype from, qsizetype to)
    {
        auto it = std::lower_bound(positions.begin(), positions.end(), qint32(from));
        return it != positions.end() && *it < to;
    }

    bool anyKeyEndingBy(const std::vector<qint32>& keys, const QString& key, qsizetype from, qsizetype by) const
    {
        // Keys that start in [from, by) qualify only if their full match also ends by `by`.
        for (auto it = std::lower_bound(keys.begin(), keys.end(), qint32(from)); it != keys.end() && *it < by; ++it) {
            if (keyEndAt(*it, key) <= by)
                return true;
        }
        return false;
    }

    QStringView m_text;
    std::unique_ptr<qint32[]> m_gt;    // next '>' at or after each position
    std::unique_ptr<qint32[]> m_quote; // next quote at or after each position
    std::vector<qint32> m_contents;    // where `content=["']x` starts, ascending
};

// The cleaned first value found for the first key that has one, at most 300 characters.
std::optional<QString> meta(const MetaScanner& scanner, const QStringList& keys)
{
    for (const QString& key : keys) {
        // Both attribute orders are tried for a key before the next key, so key order outranks
        // attribute order. A value that is empty after cleaning moves on to the next try.
        for (bool contentFirst : {false, true}) {
            if (const auto capture = scanner.capture(key, contentFirst)) {
                const QString value = PageReader::text(*capture);
                if (!value.isEmpty())
                    return PageReader::firstCharacters(value, kMetaLength);
            }
        }
    }
    return std::nullopt;
}

// Replaces every `<NAME ... </NAME>` (shortest) with one space.
QString removeElements(const QString& html, const QString& name)
{
    const QString open = QLatin1Char('<') + name;
    const QString close = QLatin1String("</") + name + QLatin1Char('>');
    QString out;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype i = html.indexOf(open, pos, Qt::CaseInsensitive);
        const qsizetype k = i < 0 ? -1 : html.indexOf(close, i + open.size(), Qt::CaseInsensitive);
        // If an opener has no closer after it, no later opener has one either, so the rest is kept
        // as it is.
        if (k < 0)
            break;
        out += QStringView(html).sliced(pos, i - pos);
        out += QLatin1Char(' ');
        pos = k + close.size();
    }
    // pos still 0 means nothing was removed, and the input is returned as it is.
    if (pos == 0)
        return html;
    out += QStringView(html).sliced(pos);
    return out;
}

// The raw texts of the first 20 first- and second-level headings.
QStringList headings(const QString& html)
{
    QStringList found;
    const qsizetype n = html.size();
    // The caller has already found '<' at i; this checks for h or H and then 1 or 2.
    auto isOpener = [&](qsizetype i) {
        return i + 2 < n && (html[i + 1] == QLatin1Char('h') || html[i + 1] == QLatin1Char('H')) &&
               (html[i + 2] == QLatin1Char('1') || html[i + 2] == QLatin1Char('2'));
    };
    // Closer levels need not match the opener's, as in the pattern's `</h[12]>`.
    auto closerAt = [&](qsizetype k) {
        return startsAt(html, k, QLatin1String("</h")) && k + 4 < n &&
               (html[k + 3] == QLatin1Char('1') || html[k + 3] == QLatin1Char('2')) && html[k + 4] == QLatin1Char('>');
    };
    qsizetype pos = 0;
    while (found.size() < kMaxMatches) {
        qsizetype i = html.indexOf(QLatin1Char('<'), pos);
        while (i >= 0 && !isOpener(i))
            i = html.indexOf(QLatin1Char('<'), i + 1);
        if (i < 0)
            break;
        const qsizetype g = html.indexOf(QLatin1Char('>'), i + 3);
        if (g < 0)
            break;
        // The lazy `(.*?)` ends at the first closer after the opener's '>'.
        qsizetype k = html.indexOf(u"</", g + 1);
        while (k >= 0 && !closerAt(k))
            k = html.indexOf(u"</", k + 1);
        if (k < 0)
            break;
        found << html.sliced(g + 1, k - g - 1);
        // Skips the five characters of the closer.
        pos = k + 5;
    }
    return found;
}

QStringList declaredTypes(const QString& html)
{
    // Captures "@type" values made only of letters. They are compared with the generic set
    // exactly, case included.
    static const QRegularExpression pattern(QStringLiteral(R"re("@type"\s*:\s*"([A-Za-z]+)")re"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption |
                                                QRegularExpression::UseUnicodePropertiesOption);
    static const QSet<QString> generic = {
        QStringLiteral("WebSite"),        QStringLiteral("WebPage"),  QStringLiteral("Organization"),
        QStringLiteral("BreadcrumbList"), QStringLiteral("ListItem"), QStringLiteral("SearchAction"),
        QStringLiteral("ImageObject"),    QStringLiteral("Offer"),    QStringLiteral("AggregateRating"),
        QStringLiteral("Rating"),         QStringLiteral("Person"),
    };
    QStringList types;
    int count = 0;
    // count includes the generic matches, so at most 20 matches are looked at in all.
    for (auto it = pattern.globalMatch(html); it.hasNext() && count < kMaxMatches; ++count) {
        const QString type = it.next().captured(1);
        if (!generic.contains(type))
            types << type;
    }
    return types;
}

} // namespace

QString PageReader::firstCharacters(const QString& text, qsizetype count)
{
    return Graphemes::left(text, count);
}

QString PageReader::text(const QString& html)
{
    // Tags: a '<' followed by at least one character up to the next '>'.
    QString stripped;
    stripped.reserve(html.size());
    const qsizetype n = html.size();
    qsizetype gt = -1;
    // "a<b>c" becomes "a c". "<>" keeps '<' as text, since `[^>]+` needs one character. gt is
    // reused while it still lies ahead, so each '>' is searched for once.
    for (qsizetype i = 0; i < n; ++i) {
        if (html[i] == QLatin1Char('<')) {
            if (gt < i + 1)
                gt = html.indexOf(QLatin1Char('>'), i + 1);
            // With no '>' after this '<', no later '<' can close either, so the rest is copied
            // verbatim.
            if (gt < 0) {
                stripped += QStringView(html).sliced(i);
                break;
            }
            if (gt >= i + 2) {
                stripped += QLatin1Char(' ');
                i = gt;
                continue;
            }
        }
        stripped += html[i];
    }

    // In this order, each on the result of the one before.
    static const std::pair<QLatin1String, QString> entities[] = {
        {QLatin1String("&amp;"), QStringLiteral("&")},      {QLatin1String("&quot;"), QStringLiteral("\"")},
        {QLatin1String("&#39;"), QStringLiteral("'")},      {QLatin1String("&#x27;"), QStringLiteral("'")},
        {QLatin1String("&nbsp;"), QStringLiteral(" ")},     {QLatin1String("&lt;"), QStringLiteral("<")},
        {QLatin1String("&gt;"), QStringLiteral(">")},       {QLatin1String("&rsquo;"), QString(QChar(0x2019))},
        {QLatin1String("&mdash;"), QString(QChar(0x2014))},
    };
    // Because each replacement runs on the previous result, "&amp;lt;" becomes "&lt;" and then
    // "<".
    for (const auto& [entity, replacement] : entities)
        stripped.replace(entity, replacement);

    QString out;
    out.reserve(stripped.size());
    // Leading white space is dropped because out is still empty, and interior runs become one
    // space. Trailing white space is never written, because a space is added only before a later
    // character: "  a \n b  " gives "a b".
    bool inSpace = false;
    for (QChar c : std::as_const(stripped)) {
        if (isSpace(c)) {
            inSpace = true;
            continue;
        }
        if (inSpace && !out.isEmpty())
            out += QLatin1Char(' ');
        inSpace = false;
        out += c;
    }
    return out;
}

std::optional<QString> PageReader::digest(const QString& html)
{
    // One scanner serves all four meta queries below.
    const MetaScanner scanner(html);
    QStringList lines;
    if (const auto description = meta(scanner, {QStringLiteral("og:description"), QStringLiteral("description"),
                                                QStringLiteral("twitter:description")}))
        lines << QStringLiteral("Description: ") + *description;

    QStringList types = declaredTypes(html);
    // og:type is compared case-sensitively with "website". removeDuplicates keeps first
    // occurrences, and at most three types are listed.
    if (const auto ogType = meta(scanner, {QStringLiteral("og:type")}); ogType && *ogType != QLatin1String("website"))
        types << *ogType;
    types.removeDuplicates();
    if (!types.isEmpty())
        lines << QStringLiteral("Page declares itself as: ") + types.mid(0, 3).join(QStringLiteral(", "));

    if (const auto site = meta(scanner, {QStringLiteral("og:site_name"), QStringLiteral("application-name")}))
        lines << QStringLiteral("Site name: ") + *site;

    QStringList heads;
    for (const QString& raw : headings(html)) {
        const QString heading = text(raw);
        if (Graphemes::endOf(heading, 3) >= 0)
            heads << heading;
    }
    if (!heads.isEmpty())
        lines << QStringLiteral("Headings: ") + heads.mid(0, 5).join(QStringLiteral(" | "));

    // Names are removed one after another, each on the previous result. Headings above come from
    // the raw html, so headings inside these elements still count.
    QString body = html;
    for (const char* name : {"script", "style", "noscript", "svg", "head", "nav", "footer"})
        body = removeElements(body, QLatin1String(name));
    const QString visible = text(body);
    if (Graphemes::endOf(visible, 41) >= 0)
        lines << QStringLiteral("Text: ") + firstCharacters(visible, kTextLength);

    if (lines.isEmpty())
        return std::nullopt;
    // The 1400 cap applies to the joined lines, so the last lines may be cut or dropped.
    return firstCharacters(lines.join(QLatin1Char('\n')), kDigestLength);
}

void PageReader::fetch(const QString& address, QObject* context, Done done) const
{
    // The scheme as written: "HTTP://..." is refused, as the URL parser would lower-case it.
    const QUrl url(address);
    // Queued, so `done` runs from context's event loop rather than inside this call.
    if (!url.isValid() || url.scheme().isEmpty() || !address.startsWith(QLatin1String("http"))) {
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    GuardedFetcher::Limits limits;
    limits.total = std::chrono::seconds(8);
    limits.silence = std::chrono::seconds(4);
    limits.maxDeclaredLength = kMaxDeclaredLength;
    limits.maxBody = kMaxBytes;
    limits.keepFirstBytes = true;
    limits.successOnly = false;
    limits.keepPartial = true;
    limits.headers = {{"User-Agent", kUserAgent}, {"Accept", "text/html"}};
    m_fetcher.get(url, limits, GuardedFetcher::Local::IfStartIsLocal, context,
                  [context, done = std::move(done)](std::optional<GuardedFetcher::Result> page) mutable {
                      if (!page) {
                          done(std::nullopt);
                          return;
                      }
                      // The body is moved into the background task and decoded as UTF-8, whatever
                      // charset the page declares.
                      runInBackground(
                          context, [body = std::move(page->body)] { return digest(QString::fromUtf8(body)); },
                          std::move(done));
                  });
}
