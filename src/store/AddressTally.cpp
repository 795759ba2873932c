#include "store/AddressTally.h"

#include <QHash>

namespace {

// A long run of edits with no save between them is cheaper to count again than to keep.
constexpr qsizetype kPendingEdits = 4096;

// The address's hash in 32 bits, never 0 (an empty slot).
quint32 hashOf(const QString& url)
{
    const quint64 full = qHash(url);
    const quint32 folded = quint32(full ^ (full >> 32));
    return folded == 0 ? 1 : folded;
}

} // namespace

void AddressTally::makeRoom(qsizetype links)
{
    size_t size = 16;
    while (size_t(links) * 5 > size * 4)
        size *= 2;
    if (size <= m_slots.size())
        return;
    std::vector<quint32> old = std::exchange(m_slots, std::vector<quint32>(size, 0));
    m_used = 0;
    for (const quint32 hash : old) {
        if (hash != 0)
            add(hash);
    }
}

void AddressTally::add(quint32 hash)
{
    const size_t mask = m_slots.size() - 1;
    size_t at = hash & mask;
    while (m_slots[at] != 0)
        at = (at + 1) & mask;
    m_slots[at] = hash;
    ++m_used;
}

void AddressTally::remove(quint32 hash)
{
    const size_t mask = m_slots.size() - 1;
    size_t hole = hash & mask;
    while (m_slots[hole] != hash) {
        if (m_slots[hole] == 0)
            return; // not held: nothing to take out
        hole = (hole + 1) & mask;
    }
    // Linear probing keeps no tombstones: each later slot of the run that may move back into the hole does, so
    // every hash stays reachable from its home slot without an empty slot between.
    for (size_t next = (hole + 1) & mask; m_slots[next] != 0; next = (next + 1) & mask) {
        const size_t home = m_slots[next] & mask;
        const bool staysPut = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (staysPut)
            continue;
        m_slots[hole] = m_slots[next];
        hole = next;
    }
    m_slots[hole] = 0;
    --m_used;
}

void AddressTally::make(const QList<SavedLink>& links)
{
    m_slots.clear();
    m_used = 0;
    makeRoom(links.size());
    for (const SavedLink& link : links)
        add(hashOf(link.url));
    m_pending = {};
    m_made = true;
}

void AddressTally::record(const std::function<void(LinkChanges&)>& record, quint64 revision)
{
    if (!m_made)
        return;
    m_pending.begin(revision);
    record(m_pending);
    if (m_pending.whole() || m_pending.edited().size() > kPendingEdits) {
        m_made = false;
        m_pending = {};
    }
}

void AddressTally::follow(const QList<SavedLink>& links)
{
    const LinkChanges changes = std::exchange(m_pending, {});
    makeRoom(m_used + changes.addedFront() + changes.addedBack());
    for (qsizetype i = 0; i < changes.addedFront(); ++i)
        add(hashOf(links.at(i).url));
    for (qsizetype i = links.size() - changes.addedBack(); i < links.size(); ++i)
        add(hashOf(links.at(i).url));
    for (const LinkChanges::Edited& edited : changes.edited()) {
        const QString& now = links.at(edited.position).url;
        if (now == edited.before.url)
            continue;
        remove(hashOf(edited.before.url));
        add(hashOf(now));
    }
}

bool AddressTally::mayHold(const QString& url, const QList<SavedLink>& links)
{
    if (!m_made)
        make(links);
    else if (!m_pending.isEmpty())
        follow(links);
    const quint32 hash = hashOf(url);
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask; m_slots[at] != 0; at = (at + 1) & mask) {
        if (m_slots[at] == hash)
            return true;
    }
    return false;
}
