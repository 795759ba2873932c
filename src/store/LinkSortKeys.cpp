#include "store/LinkSortKeys.h"

#include "store/LinkChanges.h"

#include <algorithm>
#include <numeric>

const std::vector<qsizetype>& LinkSortKeys::byTitle(const QList<SavedLink>& links)
{
    if (!m_made) {
        m_collator = QCollator();
        m_collator.setNumericMode(true);
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
        m_keys.clear();
        m_keys.reserve(size_t(links.size()));
        for (const SavedLink& link : links)
            m_keys.push_back(m_collator.sortKey(link.title));
        m_order.resize(size_t(links.size()));
        std::iota(m_order.begin(), m_order.end(), qsizetype(0));
        std::stable_sort(m_order.begin(), m_order.end(),
                         [this](qsizetype a, qsizetype b) { return m_keys[size_t(a)].compare(m_keys[size_t(b)]) < 0; });
        m_made = true;
    }
    return m_order;
}

bool LinkSortKeys::before(qsizetype a, qsizetype b) const
{
    const int order = m_keys[size_t(a)].compare(m_keys[size_t(b)]);
    return order != 0 ? order < 0 : a < b;
}

void LinkSortKeys::insert(qsizetype position)
{
    m_order.insert(std::lower_bound(m_order.begin(), m_order.end(), position,
                                    [this](qsizetype a, qsizetype b) { return before(a, b); }),
                   position);
}

void LinkSortKeys::follow(const LinkChanges& changes, const QList<SavedLink>& links)
{
    if (!m_made || changes.isEmpty())
        return;
    if (changes.whole()) {
        m_made = false;
        m_keys.clear();
        m_order.clear();
        return;
    }
    const qsizetype front = changes.addedFront();
    if (front > 0) {
        std::vector<QCollatorSortKey> added;
        added.reserve(size_t(front));
        for (qsizetype at = 0; at < front; ++at)
            added.push_back(m_collator.sortKey(links.at(at).title));
        m_keys.insert(m_keys.begin(), added.begin(), added.end());
        for (qsizetype& at : m_order)
            at += front;
    }
    // Edited titles leave the order under their old keys, then come back under their new ones.
    QList<qsizetype> retitled;
    for (const LinkChanges::Edited& edited : changes.edited()) {
        if (edited.before.title == links.at(edited.position).title)
            continue;
        const auto at = std::lower_bound(m_order.begin(), m_order.end(), edited.position,
                                         [this](qsizetype a, qsizetype b) { return before(a, b); });
        if (at != m_order.end() && *at == edited.position)
            m_order.erase(at);
        retitled.append(edited.position);
    }
    for (const qsizetype position : std::as_const(retitled))
        m_keys[size_t(position)] = m_collator.sortKey(links.at(position).title);
    for (qsizetype at = links.size() - changes.addedBack(); at < links.size(); ++at)
        m_keys.push_back(m_collator.sortKey(links.at(at).title));
    for (qsizetype at = 0; at < front; ++at)
        insert(at);
    for (const qsizetype position : std::as_const(retitled))
        insert(position);
    for (qsizetype at = links.size() - changes.addedBack(); at < links.size(); ++at)
        insert(at);
}
