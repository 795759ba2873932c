#include "mcp/FoldedLinks.h"

#include <QHash>
#include <QStringMatcher>
#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>

namespace {

bool same(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

bool same(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}

bool sameText(const SavedLink& a, const SavedLink& b)
{
    return same(a.title, b.title) && same(a.url, b.url) && same(a.note, b.note) && same(a.summary, b.summary);
}

// One field, folded, and the zero byte that ends it. Plain ASCII, most of every library, is folded here
// byte by byte; the rest by Qt's case folding.
void appendFolded(QByteArray& to, const QString& field)
{
    const bool ascii = std::all_of(field.cbegin(), field.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        const qsizetype at = to.size();
        if (to.capacity() < at + field.size() + 1)
            to.reserve(2 * (at + field.size() + 1));
        to.resize(at + field.size());
        char* out = to.data() + at;
        for (const QChar c : field) {
            const char16_t u = c.unicode();
            *out++ = char(u >= u'A' && u <= u'Z' ? u + (u'a' - u'A') : u);
        }
    } else {
        to += field.toCaseFolded().toUtf8();
    }
    to += '\0';
}

void appendFolded(QByteArray& to, const SavedLink& link)
{
    appendFolded(to, link.title);
    appendFolded(to, link.url);
    appendFolded(to, link.note.value_or(QString()));
    appendFolded(to, link.summary.value_or(QString()));
}

} // namespace

FoldedLinks::FoldedLinks(const QList<SavedLink>& links, const FoldedLinks* previous) : m_links(links)
{
    QHash<QUuid, qsizetype> before;
    if (previous) {
        before.reserve(previous->m_links.size());
        for (qsizetype i = previous->m_links.size() - 1; i >= 0; --i)
            before.insert(previous->m_links.at(i).id, i);
    }
    qsizetype size = 0;
    for (const SavedLink& link : links)
        size += link.title.size() + link.url.size() + (link.note ? link.note->size() : 0) +
                (link.summary ? link.summary->size() : 0) + 4;
    m_text.reserve(size);
    m_starts.reserve(size_t(links.size()) + 1);
    for (const SavedLink& link : links) {
        m_starts.push_back(m_text.size());
        const auto found = before.constFind(link.id);
        if (found != before.cend() && sameText(previous->m_links.at(*found), link))
            m_text += previous->textOf(*found);
        else
            appendFolded(m_text, link);
    }
    m_starts.push_back(m_text.size());
}

QByteArrayView FoldedLinks::textOf(qsizetype index) const
{
    const size_t at = size_t(index);
    return QByteArrayView(m_text).sliced(m_starts[at], m_starts[at + 1] - m_starts[at]);
}

FoldedLinks::Query::Query(const QString& text)
    : m_text(text), m_folded(text.toCaseFolded().toUtf8()), m_crossesFields(text.contains(QChar(0)))
{}

std::vector<qsizetype> FoldedLinks::matching(const Query& query) const
{
    std::vector<qsizetype> found;
    if (query.isEmpty()) {
        found.resize(size_t(m_links.size()));
        std::iota(found.begin(), found.end(), 0);
        return found;
    }
    if (query.m_crossesFields) {
        const QStringMatcher matcher(query.m_text, Qt::CaseInsensitive);
        auto in = [&matcher](const std::optional<QString>& field) { return field && matcher.indexIn(*field) >= 0; };
        for (qsizetype i = 0; i < m_links.size(); ++i) {
            const SavedLink& link = m_links.at(i);
            if (in(link.title) || in(link.url) || in(link.note) || in(link.summary))
                found.push_back(i);
        }
        return found;
    }
    // A match never spans a zero byte, so never two fields or two links; after one, the search goes on at
    // the next link.
    const char* const text = m_text.constData();
    const char* const end = text + m_text.size();
    const QByteArray& needle = query.m_folded;
    // memmem() runs fastest through long stretches without a match but prepares itself at every call; where
    // matches are dense (every few links), a searcher prepared once does better.
    const std::boyer_moore_horspool_searcher prepared(needle.cbegin(), needle.cend());
    auto search = [&](const char* from, bool dense) -> const char* {
        if (dense)
            return prepared(from, end).first;
        const void* hit = memmem(from, size_t(end - from), needle.constData(), size_t(needle.size()));
        return hit ? static_cast<const char*>(hit) : end;
    };
    // The start of the link after the one a match is in; every start before it is at or before the match.
    auto next = m_starts.begin() + 1;
    for (const char* from = text;;) {
        const qsizetype passed = next - m_starts.begin();
        const char* const hit = search(from, found.size() >= 16 && passed < qsizetype(found.size()) * 8);
        if (hit == end)
            break;
        const qsizetype at = hit - text;
        // Matches come in order, mostly within the next few links.
        for (int step = 0; step < 8 && *next <= at; ++step)
            ++next;
        if (*next <= at)
            next = std::upper_bound(next, m_starts.end(), at);
        found.push_back(qsizetype(next - m_starts.begin()) - 1);
        from = text + *next;
    }
    return found;
}

std::shared_ptr<const FoldedLinks> FoldedLinksCache::table(const QList<SavedLink>& links, quint64 revision)
{
    const std::lock_guard lock(m_mutex);
    // A search that took its list before the latest change reads a table of its own.
    if (m_table && revision < m_revision)
        return std::make_shared<const FoldedLinks>(links, m_table.get());
    if (!m_table || m_revision != revision) {
        m_table = std::make_shared<const FoldedLinks>(links, m_table.get());
        m_revision = revision;
    }
    return m_table;
}
