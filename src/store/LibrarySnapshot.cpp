#include "store/LibrarySnapshot.h"

#include <utility>

namespace {

// Past this many wrong guesses in one walk, or holes, putting the entries back in order pays for itself.
constexpr qsizetype kScatterLimit = 256;

} // namespace

void LibrarySnapshot::reset(const QList<SavedLink>& links, LibraryFiles::Pieces pieces)
{
    m_entries.clear();
    m_index.clear();
    m_holes = 0;
    m_read = links;
    m_readPieces = std::move(pieces.links);
    m_file = std::move(pieces.file);
}

void LibrarySnapshot::settle()
{
    if (m_read.isEmpty())
        return;
    QList<SavedLink> links = std::exchange(m_read, {});
    const QList<QByteArray> pieces = std::exchange(m_readPieces, {});
    // Once the store has changed its list this is the only owner, and the links move instead of copying.
    const bool owned = links.isDetached();
    m_entries.reserve(links.size());
    m_index.reserve(links.size());
    for (qsizetype i = 0; i < links.size(); ++i) {
        const qsizetype before = m_index.size();
        qsizetype& position = m_index[links.at(i).id];
        if (m_index.size() == before)
            continue; // a repeated id: the first record stands
        position = m_entries.size();
        m_entries.append({owned ? std::move(links[i]) : links.at(i), pieces.value(i), 0, true});
    }
}

void LibrarySnapshot::set(const SavedLink& link)
{
    settle();
    const qsizetype position = m_index.value(link.id, -1);
    if (position < 0)
        append(link, {}, 0);
    else
        m_entries[position] = {link, {}, m_entries[position].seen, true};
}

void LibrarySnapshot::drop(const QUuid& id)
{
    settle();
    const qsizetype position = m_index.value(id, -1);
    if (position >= 0)
        remove({position});
}

qsizetype LibrarySnapshot::find(const QUuid& id, qsizetype guess)
{
    settle();
    if (guess < m_entries.size() && m_entries.at(guess).live && m_entries.at(guess).link.id == id)
        return guess;
    return m_index.value(id, -1);
}

QList<qsizetype> LibrarySnapshot::unseen(quint64 round)
{
    settle();
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries.at(i);
        if (entry.live && entry.seen != round)
            positions.append(i);
    }
    return positions;
}

void LibrarySnapshot::remove(const QList<qsizetype>& positions)
{
    for (const qsizetype position : positions) {
        m_index.remove(m_entries.at(position).link.id);
        m_entries[position] = {};
        ++m_holes;
    }
}

void LibrarySnapshot::append(const SavedLink& link, const QByteArray& encoded, quint64 seen)
{
    settle();
    m_index.insert(link.id, m_entries.size());
    m_entries.append({link, encoded, seen, true});
}

void LibrarySnapshot::reorderIfScattered(const QList<SavedLink>& links, qsizetype misses)
{
    settle();
    if (misses <= kScatterLimit && m_holes <= kScatterLimit)
        return;
    QList<Entry> ordered;
    ordered.reserve(m_index.size());
    for (const SavedLink& link : links) {
        const qsizetype position = m_index.value(link.id, -1);
        if (position < 0 || !m_entries.at(position).live)
            continue; // a repeated id, already moved
        ordered.append(std::move(m_entries[position]));
        m_entries[position] = {};
    }
    m_entries = std::move(ordered);
    m_holes = 0;
    rebuildIndex();
}

void LibrarySnapshot::rebuildIndex()
{
    m_index.clear();
    m_index.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_index.insert(m_entries.at(i).link.id, i);
}
