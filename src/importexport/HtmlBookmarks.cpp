#include "importexport/HtmlBookmarks.h"

#include "importexport/HtmlEntities.h"

namespace {

constexpr qsizetype kNone = -1;

// The pattern's \s: tab, line feed, form feed, carriage return and every Unicode separator.
bool isPatternSpace(QChar c)
{
    // ASCII holds one separator, the space; looking up the category of every character would cost more
    // than the rest of the scan.
    if (c.unicode() < 0x80)
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
    const QChar::Category category = c.category();
    return category == QChar::Separator_Space || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

char16_t lower(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
}

// `needle` is lower-case ASCII; letters match either case.
bool startsWithAscii(QStringView text, qsizetype at, QLatin1StringView needle)
{
    if (at + needle.size() > text.size())
        return false;
    for (qsizetype k = 0; k < needle.size(); ++k) {
        if (lower(text[at + k]) != char16_t(needle[k].unicode()))
            return false;
    }
    return true;
}

// The next occurrence of a needle at or after a position. Scans move forward, so the last answer is kept:
// while it still lies at or after the asked position it is the answer again, and "none found" stays true
// for every later position. This keeps the whole scan linear.
class NextFinder
{
public:
    NextFinder(QStringView text, QLatin1StringView needle) : m_text(text), m_needle(needle) {}

    qsizetype find(qsizetype from)
    {
        if (m_from != kNone && from >= m_from && (m_at == kNone || m_at >= from))
            return m_at;
        m_from = from;
        m_at = search(from);
        return m_at;
    }

private:
    qsizetype search(qsizetype from) const
    {
        const QChar first = m_needle[0];
        const bool letter = first.isLetter();
        const QChar upper = first.toUpper();
        for (qsizetype at = from; at + m_needle.size() <= m_text.size(); ++at) {
            const qsizetype found =
                letter ? indexOfEither(at, first, upper) : m_text.indexOf(first, at, Qt::CaseSensitive);
            if (found == kNone || found + m_needle.size() > m_text.size())
                return kNone;
            if (startsWithAscii(m_text, found, m_needle))
                return found;
            at = found;
        }
        return kNone;
    }

    qsizetype indexOfEither(qsizetype from, QChar a, QChar b) const
    {
        for (qsizetype at = from; at < m_text.size(); ++at) {
            if (m_text[at] == a || m_text[at] == b)
                return at;
        }
        return kNone;
    }

    QStringView m_text;
    QLatin1StringView m_needle;
    qsizetype m_from = kNone;
    qsizetype m_at = kNone;
};

const QStringList& rootNames()
{
    static const QStringList names = {"bookmarks bar",     "bookmarks menu",  "favorites bar", "favourites bar",
                                      "bookmarks toolbar", "other bookmarks", "favorites"};
    return names;
}

// Text with no tag opener, no reference and no white space to collapse or trim; most titles and addresses are
// such text, and are taken as they stand.
bool isAlreadyClean(QStringView text)
{
    if (text.isEmpty())
        return true;
    bool previousSpace = true; // a space at the start would be trimmed
    for (QChar c : text) {
        if (c == u'<' || c == u'&')
            return false;
        if (c == u' ') {
            if (previousSpace)
                return false;
            previousSpace = true;
            continue;
        }
        if (isPatternSpace(c))
            return false;
        previousSpace = false;
    }
    return !previousSpace;
}

// The plain text of a title, heading or address: tags (a '<', at least one character, the next '>') become a
// space, then every character reference is decoded, then white space runs become one space, trimmed. The page
// reader's cleaner does the same with nine references only; bookmark files hold any (Pocket writes "&#039;").
QString cleanText(QStringView html)
{
    if (isAlreadyClean(html))
        return html.toString();
    QString stripped;
    stripped.reserve(html.size());
    const qsizetype n = html.size();
    qsizetype gt = kNone;
    for (qsizetype i = 0; i < n; ++i) {
        if (html[i] == u'<') {
            if (gt < i + 1)
                gt = html.indexOf(u'>', i + 1);
            if (gt < 0) {
                stripped += html.sliced(i);
                break;
            }
            if (gt >= i + 2) {
                stripped += u' ';
                i = gt;
                continue;
            }
        }
        stripped += html[i];
    }
    const QString decoded = HtmlEntities::decode(stripped);
    QString out;
    out.reserve(decoded.size());
    bool inSpace = false;
    for (QChar c : decoded) {
        if (isPatternSpace(c)) {
            inSpace = true;
            continue;
        }
        if (inSpace && !out.isEmpty())
            out += u' ';
        inSpace = false;
        out += c;
    }
    return out;
}

// An opening <A ...> tag read attribute by attribute, as HTML reads it: a '>' inside a quoted value does not
// end the tag (Raindrop writes COVER="..." values that hold one).
struct LinkTag
{
    qsizetype end = kNone;       // the offset of the tag's closing '>'
    qsizetype hrefStart = kNone; // HREF's value
    qsizetype hrefEnd = kNone;
    qsizetype afterHref = kNone; // just past HREF's value (and its closing quote)
};

// Reads the tag whose attributes start at `from`; the quote finders keep the whole scan linear. Nothing
// when a quoted value never closes.
std::optional<LinkTag> readLinkTag(QStringView text, qsizetype from, NextFinder& doubleQuote, NextFinder& singleQuote)
{
    LinkTag tag;
    const qsizetype n = text.size();
    qsizetype at = from;
    for (;;) {
        while (at < n && (isPatternSpace(text[at]) || text[at] == u'/'))
            ++at;
        if (at >= n)
            return std::nullopt;
        if (text[at] == u'>') {
            tag.end = at;
            return tag;
        }
        const qsizetype nameStart = at;
        while (at < n && text[at] != u'=' && text[at] != u'>' && !isPatternSpace(text[at]) && text[at] != u'/')
            ++at;
        const QStringView name = text.sliced(nameStart, at - nameStart);
        qsizetype probe = at;
        while (probe < n && isPatternSpace(text[probe]))
            ++probe;
        if (probe >= n || text[probe] != u'=')
            continue;
        at = probe + 1;
        while (at < n && isPatternSpace(text[at]))
            ++at;
        if (at >= n)
            return std::nullopt;
        qsizetype valueStart = at;
        qsizetype valueEnd = at;
        if (text[at] == u'"' || text[at] == u'\'') {
            NextFinder& closing = text[at] == u'"' ? doubleQuote : singleQuote;
            valueStart = at + 1;
            valueEnd = closing.find(valueStart);
            if (valueEnd == kNone)
                return std::nullopt;
            at = valueEnd + 1;
        } else {
            while (at < n && text[at] != u'>' && !isPatternSpace(text[at]))
                ++at;
            valueEnd = at;
        }
        if (tag.hrefStart == kNone && name.compare(u"href", Qt::CaseInsensitive) == 0) {
            tag.hrefStart = valueStart;
            tag.hrefEnd = valueEnd;
            tag.afterHref = at;
        }
    }
}

// The first ADD_DATE=digits of the attributes (the digits quoted either way or not at all), as seconds since
// 1970.
std::optional<QDateTime> addDate(QStringView attributes)
{
    static constexpr QLatin1StringView kAddDate("add_date=");
    for (qsizetype at = 0; (at = attributes.indexOf(kAddDate, at, Qt::CaseInsensitive)) != kNone; ++at) {
        qsizetype start = at + kAddDate.size();
        const QChar quote = start < attributes.size() && (attributes[start] == u'"' || attributes[start] == u'\'')
                                ? attributes[start]
                                : QChar();
        if (!quote.isNull())
            ++start;
        qsizetype end = start;
        while (end < attributes.size() && attributes[end] >= u'0' && attributes[end] <= u'9')
            ++end;
        const bool closed = quote.isNull()
                                ? end == attributes.size() || isPatternSpace(attributes[end]) || attributes[end] == u'/'
                                : end < attributes.size() && attributes[end] == quote;
        if (end == start || !closed)
            continue;
        bool ok = false;
        const qlonglong seconds = attributes.sliced(start, end - start).toLongLong(&ok);
        return ok ? ImportedBookmark::dateFromSeconds(double(seconds)) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

QList<HtmlBookmarks::Match> HtmlBookmarks::matches(QStringView text)
{
    NextFinder greaterThan(text, QLatin1StringView(">"));
    NextFinder doubleQuote(text, QLatin1StringView("\""));
    NextFinder singleQuote(text, QLatin1StringView("'"));
    NextFinder href(text, QLatin1StringView("href=\""));
    NextFinder headingEnd(text, QLatin1StringView("</h3>"));
    NextFinder linkEnd(text, QLatin1StringView("</a>"));

    QList<Match> found;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while ((i = text.indexOf(u'<', i)) != kNone) {
        if (startsWithAscii(text, i, QLatin1StringView("<h3"))) {
            const qsizetype open = greaterThan.find(i + 3);
            const qsizetype close = open == kNone ? kNone : headingEnd.find(open + 1);
            if (close != kNone) {
                Match m{Match::Kind::Heading, i, close + 5};
                m.heading = text.sliced(open + 1, close - open - 1);
                found.append(m);
                i = m.end;
                continue;
            }
        } else if (startsWithAscii(text, i, QLatin1StringView("<dl>"))) {
            found.append({Match::Kind::OpenList, i, i + 4});
            i += 4;
            continue;
        } else if (startsWithAscii(text, i, QLatin1StringView("</dl>"))) {
            found.append({Match::Kind::CloseList, i, i + 5});
            i += 5;
            continue;
        } else if (i + 2 < n && lower(text[i + 1]) == u'a' && isPatternSpace(text[i + 2])) {
            const std::optional<LinkTag> tag = readLinkTag(text, i + 3, doubleQuote, singleQuote);
            // A value that never closes: the tag ends at its first '>', and it is a link only when HREF="..."
            // comes before that.
            qsizetype tagEnd = tag ? tag->end : greaterThan.find(i + 3);
            qsizetype hrefStart = tag ? tag->hrefStart : kNone;
            qsizetype hrefEnd = kNone;
            qsizetype afterHref = kNone;
            if (tag) {
                hrefEnd = tag->hrefEnd;
                afterHref = tag->afterHref;
            } else if (tagEnd != kNone) {
                const qsizetype h = href.find(i + 3);
                const qsizetype q = h == kNone || h > tagEnd ? kNone : doubleQuote.find(h + 6);
                if (q != kNone && q < tagEnd) {
                    hrefStart = h + 6;
                    hrefEnd = q;
                    afterHref = q + 1;
                }
            }
            if (tagEnd == kNone)
                break; // no '>' anywhere after: no link can follow
            const qsizetype c = hrefStart == kNone ? kNone : linkEnd.find(tagEnd + 1);
            if (c != kNone) {
                Match m{Match::Kind::Link, i, c + 4};
                m.address = text.sliced(hrefStart, hrefEnd - hrefStart);
                m.attributes = text.sliced(afterHref, tagEnd - afterHref);
                m.text = text.sliced(tagEnd + 1, c - tagEnd - 1);
                found.append(m);
                i = m.end;
                continue;
            }
            // What lies inside the tag's values is no markup.
            i = tagEnd + 1;
            continue;
        }
        ++i;
    }
    return found;
}

BookmarkSource HtmlBookmarks::read(const QString& text, const QString& name)
{
    const QList<Match> found = matches(text);
    // First every heading, link text and address is collected and cleaned, in match order.
    QList<QStringView> fragments;
    QList<qsizetype> cleanedIndex; // per match: headings and links own their first fragment, links two
    qsizetype links = 0;
    for (const Match& m : found) {
        cleanedIndex.append(fragments.size());
        if (m.kind == Match::Kind::Heading) {
            fragments.append(m.heading);
        } else if (m.kind == Match::Kind::Link) {
            fragments.append(m.text);
            fragments.append(m.address);
            ++links;
        }
    }
    QList<QString> cleaned;
    cleaned.reserve(fragments.size());
    for (const QStringView fragment : fragments)
        cleaned.append(cleanText(fragment));

    BookmarkSource source{BookmarkSource::kFileId, name};
    source.bookmarks.reserve(links);
    std::optional<QString> pending;
    // Each open list with the innermost named folder at its level, so a link needs no search of the stack.
    QList<std::optional<QString>> innermostNamed;
    for (qsizetype k = 0; k < found.size(); ++k) {
        const Match& m = found.at(k);
        switch (m.kind) {
        case Match::Kind::Heading: {
            const QString& heading = cleaned.at(cleanedIndex.at(k));
            pending = rootNames().contains(heading.toLower()) ? std::nullopt : std::optional<QString>(heading);
            break;
        }
        case Match::Kind::OpenList:
            innermostNamed.append(pending ? pending
                                          : (innermostNamed.isEmpty() ? std::nullopt : innermostNamed.last()));
            pending.reset();
            break;
        case Match::Kind::CloseList:
            if (!innermostNamed.isEmpty())
                innermostNamed.removeLast();
            break;
        case Match::Kind::Link: {
            QString title = cleaned.at(cleanedIndex.at(k));
            if (title.isEmpty())
                title = m.address.toString();
            source.bookmarks.append({cleaned.at(cleanedIndex.at(k) + 1), std::move(title),
                                     innermostNamed.isEmpty() ? std::nullopt : innermostNamed.last(),
                                     addDate(m.attributes)});
            break;
        }
        }
    }
    return source;
}
