/*
 * Counts napping links without walking the list: recount seeds the tally at a clock, follow counts
 * each touched link out as it was and in as it is, and count moves the clock forward, turning
 * awake save times that now nap into napping ones.
 */
#include "links/NapTally.h"

#include "store/LinkChanges.h"

namespace {

bool candidate(const SavedLink& link)
{
    return !link.archivedAt && !link.openedAt;
}

// Whether a link saved at `saved`, unopened, naps at `now`.
bool napsAt(const QDateTime& saved, const QDateTime& now)
{
    SavedLink probe;
    probe.savedAt = saved;
    return probe.isNapping(now);
}

} // namespace

void NapTally::recount(const QList<SavedLink>& links, const std::vector<qsizetype>& positions, const QDateTime& now)
{
    m_napping = 0;
    m_awake.clear();
    m_now = now;
    for (const qsizetype at : positions)
        take(links.at(at), +1);
}

void NapTally::follow(const QList<SavedLink>& links, const LinkChanges& changes, const Member& member)
{
    for (const LinkChanges::Edited& edited : changes.edited()) {
        if (member(edited.before))
            take(edited.before, -1);
        if (const SavedLink& now = links.at(edited.position); member(now))
            take(now, +1);
    }
    const auto added = [&](qsizetype at) {
        if (member(links.at(at)))
            take(links.at(at), +1);
    };
    for (qsizetype at = 0; at < changes.addedFront(); ++at)
        added(at);
    // Links added at the back fill the last addedBack positions; with addedBack zero the loop
    // starts at links.size() and runs none.
    for (qsizetype at = links.size() - changes.addedBack(); at < links.size(); ++at)
        added(at);
}

qsizetype NapTally::count(const QDateTime& now)
{
    if (now > m_now) {
        m_now = now;
        // The multiset runs oldest save time first, and the loop stops at the first one that does
        // not nap yet at the new clock.
        while (!m_awake.empty() && napsAt(*m_awake.cbegin(), m_now)) {
            m_awake.erase(m_awake.cbegin());
            ++m_napping;
        }
    }
    return m_napping;
}

void NapTally::take(const SavedLink& link, int by)
{
    if (!candidate(link))
        return;
    if (napsAt(link.savedAt, m_now)) {
        m_napping += by;
        return;
    }
    if (by > 0) {
        m_awake.insert(link.savedAt);
    } else if (const auto found = m_awake.find(link.savedAt); found != m_awake.end()) {
        m_awake.erase(found);
    }
}
