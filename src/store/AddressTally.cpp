#include "store/AddressTally.h"

namespace {

// A long run of edits with no save between them is cheaper to count again than to keep.
constexpr qsizetype kPendingEdits = 4096;

} // namespace

void AddressTally::count(const QString& url, qsizetype step)
{
    const auto found = m_counts.find(qHash(url));
    if (found == m_counts.end())
        m_counts.insert(qHash(url), step);
    else if ((*found += step) == 0)
        m_counts.erase(found);
}

void AddressTally::make(const QList<SavedLink>& links)
{
    m_counts.clear();
    m_counts.reserve(links.size());
    for (const SavedLink& link : links)
        count(link.url, 1);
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
    for (qsizetype i = 0; i < changes.addedFront(); ++i)
        count(links.at(i).url, 1);
    for (qsizetype i = links.size() - changes.addedBack(); i < links.size(); ++i)
        count(links.at(i).url, 1);
    for (const LinkChanges::Edited& edited : changes.edited()) {
        const QString& now = links.at(edited.position).url;
        if (now == edited.before.url)
            continue;
        count(edited.before.url, -1);
        count(now, 1);
    }
}

bool AddressTally::mayHold(const QString& url, const QList<SavedLink>& links)
{
    if (!m_made)
        make(links);
    else if (!m_pending.isEmpty())
        follow(links);
    return m_counts.contains(qHash(url));
}
