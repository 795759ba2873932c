/*
 * Builds one description of how the store's link list changed between two revisions: additions at
 * the front and back, in-place edits with each link's state before its first edit, or whole when
 * neither fits. recordAdded() shifts the recorded edit positions and rebuilds m_editedAt, the
 * index that keeps one entry per position. step() compares a follower's revision with from() and
 * to() to choose apply, rebuild or skip.
 */
#include "store/LinkChanges.h"

LinkChanges::Step LinkChanges::step(quint64& seen, quint64 current) const
{
    // Example, not whole, from 5 to 8: a follower at 5 applies and moves to 8; one at 8 skips; one
    // at 6 rebuilds and moves to current.
    if (!m_begun || m_to <= seen)
        return Step::Skip;
    if (!m_whole && m_from == seen) {
        seen = m_to;
        return Step::Apply;
    }
    seen = current;
    return Step::Rebuild;
}

void LinkChanges::take(quint64& seen, quint64 current, const std::function<bool()>& apply,
                       const std::function<void()>& rebuild) const
{
    switch (step(seen, current)) {
    case Step::Skip:
        return;
    case Step::Apply:
        if (apply())
            return;
        seen = current;
        break;
    case Step::Rebuild:
        break;
    }
    rebuild();
}

void LinkChanges::begin(quint64 revision)
{
    if (!m_begun) {
        m_begun = true;
        m_from = revision;
    }
}

void LinkChanges::recordAdded(qsizetype front, qsizetype back, qsizetype size)
{
    if (m_whole || front + back == 0)
        return;
    m_front += front;
    m_back += back;
    m_size = size;
    if (front == 0)
        return;
    m_editedAt.clear();
    for (qsizetype at = 0; at < m_edited.size(); ++at) {
        m_edited[at].position += front;
        m_editedAt.insert(m_edited.at(at).position, at);
    }
}

void LinkChanges::recordEdited(qsizetype position, const SavedLink& before)
{
    const bool added = position < m_front || (m_back > 0 && position >= m_size - m_back);
    if (m_whole || added || m_editedAt.contains(position))
        return;
    m_editedAt.insert(position, m_edited.size());
    m_edited.append({position, before});
}

void LinkChanges::recordWhole()
{
    m_whole = true;
    m_front = m_back = 0;
    m_edited.clear();
    m_editedAt.clear();
}

void LinkChanges::recordDifference(const QList<SavedLink>& before, const QList<SavedLink>& after)
{
    if (m_whole || before.isSharedWith(after))
        return;
    const qsizetype added = after.size() - before.size();
    const auto kept = [&](qsizetype offset) {
        for (qsizetype at = 0; at < before.size(); ++at) {
            if (after.at(offset + at).id != before.at(at).id)
                return false;
        }
        return true;
    };
    // Links taken out or moved are not described.
    qsizetype offset = 0;
    // Example: before [a,b]; after [x,a,b] keeps the old links at offset 1, one added at the
    // front; after [a,b,x] fails that and keeps them at offset 0, one added at the back; a shorter
    // list or a reorder is whole.
    if (added < 0 || (added > 0 && !kept(offset = added) && !kept(offset = 0)) || (added == 0 && !kept(0))) {
        recordWhole();
        return;
    }
    recordAdded(offset, added - offset, after.size());
    for (qsizetype at = 0; at < before.size(); ++at) {
        // Texts the edit left alone share their data, so an unchanged link compares in a few steps.
        if (!(after.at(offset + at) == before.at(at)))
            recordEdited(offset + at, before.at(at));
    }
}
