#include "importexport/HtmlBookmarks.h"

#include "capture/PageReader.h"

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

// PageReader::text leaves text alone that has no tag opener, no entity and no white space to collapse or
// trim; most titles and addresses are such text, and skipping the cleaner for them keeps big files quick.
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

// Cleans many fragments with PageReader::text at the cost of one call. Calling the cleaner per title costs
// more than the whole scan of a big file, so fragments are joined with a separator and cleaned together;
// this gives exactly the per-fragment results as long as no fragment can reach into its neighbour: one
// holding '<' (a tag could run past the separator) or the separator itself is cleaned alone. The separator
// is no white space and no part of an entity, so runs, entities and trimming all stop at it; the one space
// a collapsed run may leave at a fragment's edge is what trimming would have removed.
class BatchCleaner
{
public:
    explicit BatchCleaner(const QList<QStringView>& fragments) : m_fragments(fragments)
    {
        m_results.reserve(fragments.size());
        for (qsizetype index = 0; index < fragments.size(); ++index) {
            const QStringView fragment = fragments.at(index);
            if (isAlreadyClean(fragment)) {
                m_results.append(fragment.toString());
            } else if (fragment.contains(u'<') || fragment.contains(kSeparator)) {
                m_results.append(PageReader::text(fragment.toString()));
            } else {
                m_results.append(QString());
                if (!m_indices.isEmpty())
                    m_batch += kSeparator;
                m_batch += fragment;
                m_indices.append(index);
                // Batches stay small: replacing many entities in one long text is not linear in Qt.
                if (m_batch.size() >= kBatchSize)
                    flush();
            }
        }
        flush();
    }

    // The cleaned text of fragment `index`.
    const QString& at(qsizetype index) const { return m_results.at(index); }

private:
    static constexpr QChar kSeparator = QChar(0x0001);
    static constexpr qsizetype kBatchSize = 8192;

    void flush()
    {
        if (m_indices.isEmpty())
            return;
        const QString cleaned = PageReader::text(m_batch);
        const QList<QStringView> parts = QStringView(cleaned).split(kSeparator);
        for (qsizetype k = 0; k < m_indices.size(); ++k) {
            const qsizetype index = m_indices.at(k);
            if (parts.size() != m_indices.size()) {
                m_results[index] = PageReader::text(m_fragments.at(index).toString());
                continue;
            }
            QStringView part = parts.at(k);
            if (part.startsWith(u' '))
                part = part.sliced(1);
            if (part.endsWith(u' '))
                part.chop(1);
            m_results[index] = part.toString();
        }
        m_batch.clear();
        m_indices.clear();
    }

    const QList<QStringView>& m_fragments;
    QString m_batch;
    QList<qsizetype> m_indices;
    QList<QString> m_results;
};

// The first ADD_DATE="digits" of the attributes, as seconds since 1970.
std::optional<QDateTime> addDate(QStringView attributes)
{
    static constexpr QLatin1StringView kAddDate("add_date=\"");
    for (qsizetype at = 0; (at = attributes.indexOf(kAddDate, at, Qt::CaseInsensitive)) != kNone; ++at) {
        qsizetype end = at + kAddDate.size();
        while (end < attributes.size() && attributes[end] >= u'0' && attributes[end] <= u'9')
            ++end;
        if (end == at + kAddDate.size() || end >= attributes.size() || attributes[end] != u'"')
            continue;
        bool ok = false;
        const qlonglong seconds = attributes.sliced(at + kAddDate.size(), end - at - kAddDate.size()).toLongLong(&ok);
        return ok ? ImportedBookmark::dateFromSeconds(double(seconds)) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

QList<HtmlBookmarks::Match> HtmlBookmarks::matches(QStringView text)
{
    NextFinder greaterThan(text, QLatin1StringView(">"));
    NextFinder quote(text, QLatin1StringView("\""));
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
            // HREF must come before the tag's first '>'; when the first HREF there leads to no complete
            // link, no later one can, since every later piece would start further on.
            const qsizetype tagEnd = greaterThan.find(i + 3);
            const qsizetype h = tagEnd == kNone ? kNone : href.find(i + 3);
            const qsizetype q = h == kNone || h > tagEnd ? kNone : quote.find(h + 6);
            const qsizetype g = q == kNone ? kNone : greaterThan.find(q + 1);
            const qsizetype c = g == kNone ? kNone : linkEnd.find(g + 1);
            if (c != kNone) {
                Match m{Match::Kind::Link, i, c + 4};
                m.address = text.sliced(h + 6, q - h - 6);
                m.attributes = text.sliced(q + 1, g - q - 1);
                m.text = text.sliced(g + 1, c - g - 1);
                found.append(m);
                i = m.end;
                continue;
            }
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
    const BatchCleaner cleaner(fragments);

    BookmarkSource source{BookmarkSource::kFileId, name};
    source.bookmarks.reserve(links);
    std::optional<QString> pending;
    // Each open list with the innermost named folder at its level, so a link needs no search of the stack.
    QList<std::optional<QString>> innermostNamed;
    for (qsizetype k = 0; k < found.size(); ++k) {
        const Match& m = found.at(k);
        switch (m.kind) {
        case Match::Kind::Heading: {
            const QString& heading = cleaner.at(cleanedIndex.at(k));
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
            QString title = cleaner.at(cleanedIndex.at(k));
            if (title.isEmpty())
                title = m.address.toString();
            source.bookmarks.append({cleaner.at(cleanedIndex.at(k) + 1), std::move(title),
                                     innermostNamed.isEmpty() ? std::nullopt : innermostNamed.last(),
                                     addDate(m.attributes)});
            break;
        }
        }
    }
    return source;
}
