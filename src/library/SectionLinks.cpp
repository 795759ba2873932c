#include "library/SectionLinks.h"

#include "base/Defaults.h"
#include "store/LinkStore.h"

#include <QHash>
#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Sorts `links` stably by `less` over their positions, so each key is computed once beforehand.
template <class Less> QList<SavedLink> byPosition(const QList<SavedLink>& links, Less less)
{
    std::vector<qsizetype> order(size_t(links.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), less);
    QList<SavedLink> out;
    out.reserve(links.size());
    for (qsizetype at : order)
        out.append(links[at]);
    return out;
}

std::vector<qint64> savedTimes(const QList<SavedLink>& links)
{
    std::vector<qint64> times;
    times.reserve(size_t(links.size()));
    for (const SavedLink& link : links)
        times.push_back(link.savedAt.toMSecsSinceEpoch());
    return times;
}

// The browser order: sources by the standard collation, links without a source last, newest first within a
// source. Sources the collation calls equal but that differ as text ("Arc", "arc") stay separate groups, ordered
// by their text, so the order is well defined and each group stays together, newest first.
QList<SavedLink> byBrowser(const QList<SavedLink>& links)
{
    QStringList sources;
    QHash<QString, int> rank;
    for (const SavedLink& link : links) {
        if (link.source && !rank.contains(*link.source)) {
            rank.insert(*link.source, 0);
            sources.append(*link.source);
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
    ranks.reserve(size_t(links.size()));
    for (const SavedLink& link : links)
        ranks.push_back(!link.source || *link.source == highest ? noSource : rank.value(*link.source));
    const std::vector<qint64> times = savedTimes(links);
    return byPosition(links, [&](qsizetype a, qsizetype b) {
        if (ranks[a] != ranks[b])
            return ranks[a] < ranks[b];
        return times[a] > times[b];
    });
}

QList<SavedLink> byTitle(const QList<SavedLink>& links, bool ascending)
{
    const QCollator collator = SectionLinks::standardCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(links.size()));
    for (const SavedLink& link : links)
        keys.push_back(collator.sortKey(link.title));
    return byPosition(links, [&](qsizetype a, qsizetype b) {
        const int order = keys[a].compare(keys[b]);
        return ascending ? order < 0 : order > 0;
    });
}

QList<SavedLink> byTime(const QList<SavedLink>& links, bool newestFirst)
{
    const std::vector<qint64> times = savedTimes(links);
    return byPosition(
        links, [&](qsizetype a, qsizetype b) { return newestFirst ? times[a] > times[b] : times[a] < times[b]; });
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

QList<SavedLink> SectionLinks::members(const LinkStore& store, const LibrarySection& section, const QDateTime& now)
{
    using Kind = LibrarySection::Kind;
    switch (section.kind()) {
    case Kind::Archive:
        return store.archived();
    case Kind::Pinned:
        return store.pins().pinned();
    case Kind::Settings:
        return {};
    default:
        break;
    }
    auto member = [&](const SavedLink& link) {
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
        default: // all links; All folders too, though the window never lists it
            return true;
        }
    };
    QList<SavedLink> out;
    for (const SavedLink& link : store.links()) {
        if (!link.archivedAt && member(link))
            out.append(link);
    }
    return out;
}

bool SectionLinks::matches(const SavedLink& link, const QString& query)
{
    if (query.isEmpty())
        return true;
    return link.title.contains(query, Qt::CaseInsensitive) || link.url.contains(query, Qt::CaseInsensitive) ||
           (link.summary && link.summary->contains(query, Qt::CaseInsensitive));
}

QList<SavedLink> SectionLinks::sorted(QList<SavedLink> links, const QString& key)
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

QList<SavedLink> SectionLinks::links(const LinkStore& store, const LibrarySection& section, const QString& query,
                                     const QString& sort, const QDateTime& now)
{
    QList<SavedLink> list = members(store, section, now);
    if (!query.isEmpty())
        list.removeIf([&](const SavedLink& link) { return !matches(link, query); });
    if (section.kind() == LibrarySection::Kind::Pinned)
        return list;
    return sorted(std::move(list), sort);
}

qsizetype SectionLinks::nappingCount(const QList<SavedLink>& links, const QDateTime& now)
{
    return std::count_if(links.begin(), links.end(), [&](const SavedLink& link) { return link.isNapping(now); });
}
