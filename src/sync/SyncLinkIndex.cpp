#include "sync/SyncLinkIndex.h"

#include "store/LinkStore.h"

qsizetype SyncLinkIndex::position(const LinkStore& store, const QUuid& id)
{
    if (!m_made || m_revision != store.revision()) {
        const QList<SavedLink>& links = store.links();
        m_positions.clear();
        m_positions.reserve(links.size());
        // Backwards, so that of two links with one id the first is what stays.
        for (qsizetype i = links.size() - 1; i >= 0; --i)
            m_positions.insert(links.at(i).id, i);
        m_revision = store.revision();
        m_made = true;
        m_unique = m_positions.size() == links.size();
        m_last = -1;
    }
    // A first sync asks for every link in the list's order: the next one is the link after the last found, as
    // long as no two links share an id (else the first of them is the one).
    const QList<SavedLink>& links = store.links();
    if (m_unique && m_last + 1 < links.size() && links.at(m_last + 1).id == id)
        return ++m_last;
    const qsizetype at = m_positions.value(id, -1);
    if (at >= 0)
        m_last = at;
    return at;
}

const SavedLink* SyncLinkIndex::find(const LinkStore& store, const QUuid& id)
{
    const qsizetype at = position(store, id);
    return at < 0 ? nullptr : &store.links().at(at);
}

void SyncLinkIndex::kept(const LinkStore& store, quint64 before)
{
    if (m_made && m_revision == before)
        m_revision = store.revision();
}
