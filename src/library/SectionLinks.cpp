#include "library/SectionLinks.h"

#include "base/Defaults.h"
#include "store/LinkStore.h"

#include <QHash>
#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace {

using Chosen = std::vector<const SavedLink*>;

// The positions of the links in a stable order by `less` over positions, so each key is computed once
// beforehand.
using Order = std::vector<size_t>;
template <class Less> Order byPosition(size_t count, Less less)
{
    Order order(count);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), less);
    return order;
}

std::vector<qint64> savedTimes(const Chosen& links)
{
    std::vector<qint64> times;
    times.reserve(links.size());
    for (const SavedLink* link : links)
        times.push_back(link->savedAt.toMSecsSinceEpoch());
    return times;
}

Order byTime(const Chosen& links, bool newestFirst)
{
    const std::vector<qint64> times = savedTimes(links);
    return byPosition(links.size(),
                      [&](size_t a, size_t b) { return newestFirst ? times[a] > times[b] : times[a] < times[b]; });
}

Order byTitle(const Chosen& links, bool ascending)
{
    const QCollator collator = SectionLinks::standardCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(links.size());
    for (const SavedLink* link : links)
        keys.push_back(collator.sortKey(link->title));
    return byPosition(links.size(), [&](size_t a, size_t b) {
        const int order = keys[a].compare(keys[b]);
        return ascending ? order < 0 : order > 0;
    });
}

// Sources by the standard collation, links without a source last, newest first within a source. Sources the
// collation calls equal but that differ as text ("Arc", "arc") stay separate groups, ordered by their text, so
// the order is well defined and each group stays together, newest first.
Order byBrowser(const Chosen& links)
{
    QStringList sources;
    QHash<QString, int> rank;
    for (const SavedLink* link : links) {
        if (link->source && !rank.contains(*link->source)) {
            rank.insert(*link->source, 0);
            sources.append(*link->source);
        }
    }
    const QCollator collator = SectionLinks::standardCollator();
    std::stable_sort(sources.begin(), sources.end(), [&](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    for (int i = 0; i < sources.size(); ++i)
        rank[sources[i]] = i;
    // A missing source reads as the highest code point, which sorts after every name.
    const QString highest = QString::fromUcs4(U"\U0010FFFF", 1);
    const int noSource = int(sources.size());
    std::vector<int> ranks;
    ranks.reserve(links.size());
    for (const SavedLink* link : links)
        ranks.push_back(!link->source || *link->source == highest ? noSource : rank.value(*link->source));
    const std::vector<qint64> times = savedTimes(links);
    return byPosition(links.size(), [&](size_t a, size_t b) {
        if (ranks[a] != ranks[b])
            return ranks[a] < ranks[b];
        return times[a] > times[b];
    });
}

Order ordered(const Chosen& links, const QString& key)
{
    if (key == QLatin1String("oldest"))
        return byTime(links, false);
    if (key == QLatin1String("az"))
        return byTitle(links, true);
    if (key == QLatin1String("za"))
        return byTitle(links, false);
    if (key == QLatin1String("browser"))
        return byBrowser(links);
    return byTime(links, true);
}

bool isMember(const SavedLink& link, const LibrarySection& section, const QDateTime& now)
{
    using Kind = LibrarySection::Kind;
    if (link.archivedAt)
        return false;
    switch (section.kind()) {
    case Kind::Inbox:
        return link.folder == SavedLink::kInbox;
    case Kind::Unread:
        return !link.openedAt;
    case Kind::Napping:
        return link.isNapping(now);
    case Kind::Folder:
        return link.folder == section.name();
    case Kind::Browser:
        return link.source && *link.source == section.name();
    case Kind::Settings:
        return false;
    default: // all links; All folders too, though the window never lists it
        return true;
    }
}

// The store keeps its links' order by title: the section's links are picked from it in that order. Descending,
// links with equal titles stay in library order, as a stable sort leaves them.
QList<SavedLink> titleOrdered(const LinkStore& store, const LibrarySection& section, const QString& query,
                              const QDateTime& now, bool ascending)
{
    const QList<SavedLink>& links = store.links();
    const std::vector<qsizetype>& order = store.byTitle();
    const LinkSortKeys& keys = store.sortKeys();
    std::vector<qsizetype> picked;
    for (const qsizetype at : order) {
        if (isMember(links.at(at), section, now) && SectionLinks::matches(links.at(at), query))
            picked.push_back(at);
    }
    QList<SavedLink> out;
    out.reserve(qsizetype(picked.size()));
    if (ascending) {
        for (const qsizetype at : picked)
            out.append(links.at(at));
        return out;
    }
    for (size_t end = picked.size(); end > 0;) {
        size_t start = end - 1;
        while (start > 0 && keys.sameTitle(picked[start - 1], picked[end - 1]))
            --start;
        for (size_t at = start; at < end; ++at)
            out.append(links.at(picked[at]));
        end = start;
    }
    return out;
}

QList<SavedLink> copied(const Chosen& links, const std::optional<Order>& order)
{
    QList<SavedLink> out;
    out.reserve(qsizetype(links.size()));
    for (size_t i = 0; i < links.size(); ++i)
        out.append(*links[order ? (*order)[i] : i]);
    return out;
}

} // namespace

const QList<SectionLinks::Sort>& SectionLinks::sorts()
{
    static const QList<Sort> kSorts = {
        {QStringLiteral("newest"), QStringLiteral("Newest first")},
        {QStringLiteral("oldest"), QStringLiteral("Oldest first")},
        {QStringLiteral("az"), QStringLiteral("Title A\u2013Z")},
        {QStringLiteral("za"), QStringLiteral("Title Z\u2013A")},
        {QStringLiteral("browser"), QStringLiteral("By browser")},
    };
    return kSorts;
}

QString SectionLinks::sortValue(const Defaults& defaults)
{
    return defaults.stringValue(QLatin1String(kSortKey)).value_or(QLatin1String(kNewest));
}

QCollator SectionLinks::standardCollator()
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

bool SectionLinks::matches(const SavedLink& link, const QString& query)
{
    if (query.isEmpty())
        return true;
    return link.title.contains(query, Qt::CaseInsensitive) || link.url.contains(query, Qt::CaseInsensitive) ||
           (link.summary && link.summary->contains(query, Qt::CaseInsensitive));
}

QList<SavedLink> SectionLinks::sorted(const QList<SavedLink>& links, const QString& key)
{
    Chosen chosen;
    chosen.reserve(size_t(links.size()));
    for (const SavedLink& link : links)
        chosen.push_back(&link);
    return copied(chosen, ordered(chosen, key));
}

// The links are chosen, filtered and ordered by address, and copied once at the end.
QList<SavedLink> SectionLinks::links(const LinkStore& store, const LibrarySection& section, const QString& query,
                                     const QString& sort, const QDateTime& now)
{
    using Kind = LibrarySection::Kind;
    // Archive and Pinned come from lists the store makes afresh; they live here until the copy.
    QList<SavedLink> held;
    const QList<SavedLink>* from = &store.links();
    if (section.kind() == Kind::Archive) {
        held = store.archived();
        from = &held;
    } else if (section.kind() == Kind::Pinned) {
        held = store.pins().pinned();
        from = &held;
    }
    const bool fromStore = from == &store.links();
    const bool byTitle = sort == QLatin1String("az") || sort == QLatin1String("za");
    if (fromStore && byTitle)
        return titleOrdered(store, section, query, now, sort == QLatin1String("az"));
    Chosen chosen;
    for (const SavedLink& link : *from) {
        if ((!fromStore || isMember(link, section, now)) && matches(link, query))
            chosen.push_back(&link);
    }
    if (section.kind() == Kind::Pinned)
        return copied(chosen, std::nullopt);
    return copied(chosen, ordered(chosen, sort));
}

qsizetype SectionLinks::nappingCount(const QList<SavedLink>& links, const QDateTime& now)
{
    // Archived links never nap: the banner counts only what the Napping section lists.
    return std::count_if(links.begin(), links.end(),
                         [&](const SavedLink& link) { return !link.archivedAt && link.isNapping(now); });
}
