#include "navigation/SectionLinks.h"

#include "base/Defaults.h"
#include "store/LinkChanges.h"
#include "store/LinkSearchText.h"
#include "store/LinkStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace {

// Marks by position in the store's list for following a change, kept from one change to the next: made afresh
// each time, a library's length of them would cost the allocator fresh pages at every change.
std::vector<char>& marksFor(std::vector<char>& marks, size_t size)
{
    marks.assign(size, char(0));
    return marks;
}

using Chosen = std::vector<const SavedLink*>;

// The pool's priority of the work a chosen sort waits for: ahead of the tables made in the background.
constexpr int kSortPriority = 1;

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

// A missing source reads as the highest code point, which sorts after every name.
bool withoutSource(const SavedLink& link)
{
    static const QString highest = QString::fromUcs4(U"\U0010FFFF", 1);
    return !link.source || *link.source == highest;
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
    const int noSource = int(sources.size());
    std::vector<int> ranks;
    ranks.reserve(links.size());
    for (const SavedLink* link : links)
        ranks.push_back(withoutSource(*link) ? noSource : rank.value(*link->source));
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
    const LinkSortKeys::Positions& order = store.byTitle();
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

// The positions along `order` whose marks are set. Descending, the order is walked backwards by its groups of
// equal keys (`same`), each group in its own order, so that equal keys stay in library order.
template <class Positions, class Same>
std::vector<qsizetype> pickAlong(const Positions& order, const std::vector<char>& marks, bool descending,
                                 const Same& same)
{
    // Taken at its largest once: growing a long list step by step copies it again and again.
    std::vector<qsizetype> picked;
    picked.reserve(order.size());
    if (!descending) {
        for (const qsizetype at : order) {
            if (marks[size_t(at)])
                picked.push_back(at);
        }
        return picked;
    }
    for (size_t end = order.size(); end > 0;) {
        size_t start = end - 1;
        while (start > 0 && same(order[start - 1], order[end - 1]))
            --start;
        for (size_t at = start; at < end; ++at) {
            if (marks[size_t(order[at])])
                picked.push_back(order[at]);
        }
        end = start;
    }
    return picked;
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

SectionRows::SectionRows(const LinkStore& store) : m_store(store), m_collator(SectionLinks::standardCollator()) {}

bool SectionRows::isMember(const SavedLink& link, const QDateTime& now) const
{
    switch (m_section.kind()) {
    case LibrarySection::Kind::Archive:
        return link.archivedAt.has_value();
    case LibrarySection::Kind::Pinned:
        return !link.archivedAt && link.pin;
    default:
        return ::isMember(link, m_section, now);
    }
}

bool SectionRows::holdsQuery(const SavedLink& link) const
{
    return LinkSearchText::holds(link, m_query, LinkSearchText::Fields::Library);
}

int SectionRows::compareSources(const SavedLink& a, const SavedLink& b) const
{
    return compareSources(m_collator, a, b);
}

int SectionRows::compareSources(const QCollator& collator, const SavedLink& a, const SavedLink& b)
{
    const bool noneA = withoutSource(a);
    const bool noneB = withoutSource(b);
    if (noneA || noneB)
        return int(noneA) - int(noneB);
    if (const int order = collator.compare(*a.source, *b.source); order != 0)
        return order;
    return a.source->compare(*b.source);
}

// The order the fresh list has: the sort's own, then the order the section's links come in (Archive: most
// recently archived first; Pinned: by pin), then library order.
bool SectionRows::before(qsizetype a, qsizetype b) const
{
    const SavedLink& la = m_store.links().at(a);
    const SavedLink& lb = m_store.links().at(b);
    const auto compareTimes = [](const QDateTime& x, const QDateTime& y) {
        const qint64 dx = x.toMSecsSinceEpoch();
        const qint64 dy = y.toMSecsSinceEpoch();
        return dx < dy ? -1 : dx > dy ? 1 : 0;
    };
    int order = 0;
    if (m_section.kind() == LibrarySection::Kind::Pinned) {
        order = *la.pin < *lb.pin ? -1 : *lb.pin < *la.pin ? 1 : 0;
    } else {
        switch (m_order) {
        case Order::Oldest:
            order = compareTimes(la.savedAt, lb.savedAt);
            break;
        case Order::Az:
            order = m_store.sortKeys().compareTitles(a, b);
            break;
        case Order::Za:
            order = -m_store.sortKeys().compareTitles(a, b);
            break;
        case Order::Browser:
            order = compareSources(la, lb);
            [[fallthrough]];
        case Order::Newest:
            if (order == 0)
                order = compareTimes(lb.savedAt, la.savedAt);
            break;
        }
        if (order == 0 && m_section.kind() == LibrarySection::Kind::Archive)
            order = compareTimes(*lb.archivedAt, *la.archivedAt);
    }
    return order != 0 ? order < 0 : a < b;
}

std::vector<char> SectionRows::memberMarks(const QDateTime& now) const
{
    const QList<SavedLink>& links = m_store.links();
    std::vector<char> marks(size_t(links.size()), char(0));
    if (m_chosenFor && *m_chosenFor == std::pair(m_section, m_store.revision()) &&
        m_section.kind() != LibrarySection::Kind::Napping) {
        for (const qsizetype at : *m_members)
            marks[size_t(at)] = 1;
        return marks;
    }
    for (qsizetype at = 0; at < links.size(); ++at)
        marks[size_t(at)] = char(isMember(links.at(at), now));
    return marks;
}

bool SectionRows::lacksTimeKeys(const QString& sort) const
{
    const bool byTime = sort != QLatin1String("az") && sort != QLatin1String("za");
    const LibrarySection::Kind kind = m_section.kind();
    return byTime && kind != LibrarySection::Kind::Archive && kind != LibrarySection::Kind::Pinned &&
           m_timeKeys.revision != m_store.revision();
}

void SectionRows::readTimeKeys(QObject* context, std::function<void()> done)
{
    const quint64 revision = m_store.revision();
    if (m_readingTimeKeys == revision)
        return;
    m_readingTimeKeys = revision;
    QThreadPool::globalInstance()->start(
        [this, context = QPointer<QObject>(context), done = std::move(done), links = m_store.links(),
         collator = m_collator, revision]() mutable {
            auto keys = std::make_shared<TimeKeys>(timeKeysOf(links, collator));
            keys->revision = revision;
            links = {};
            // The rows live as long as their context: once it is gone, nothing is taken in.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, context = std::move(context), keys, done = std::move(done)] {
                    if (!context)
                        return;
                    if (m_readingTimeKeys == keys->revision)
                        m_readingTimeKeys.reset();
                    if (keys->revision == m_store.revision())
                        m_timeKeys = std::move(*keys);
                    done();
                },
                Qt::QueuedConnection);
        },
        kSortPriority);
}

const SectionRows::TimeKeys& SectionRows::timeKeys()
{
    if (m_timeKeys.revision != m_store.revision()) {
        m_timeKeys = timeKeysOf(m_store.links(), m_collator);
        m_timeKeys.revision = m_store.revision();
    }
    return m_timeKeys;
}

SectionRows::TimeKeys SectionRows::timeKeysOf(const QList<SavedLink>& links, const QCollator& collator)
{
    TimeKeys keys;
    const size_t count = size_t(links.size());
    keys.times.resize(count);
    keys.sources.resize(count);
    // Each source is numbered as it is first met, then the numbers are turned into the sources' ranks.
    QHash<QString, int> numbers;
    QList<const SavedLink*> sources;
    for (size_t at = 0; at < count; ++at) {
        const SavedLink& link = links.at(qsizetype(at));
        keys.times[at] = link.savedAt.toMSecsSinceEpoch();
        keys.sources[at] = -1;
        if (withoutSource(link))
            continue;
        auto number = numbers.constFind(*link.source);
        if (number == numbers.cend()) {
            number = numbers.insert(*link.source, int(sources.size()));
            sources.append(&link);
        }
        keys.sources[at] = *number;
    }
    std::vector<int> ranks(size_t(sources.size()));
    std::vector<int> byName(ranks.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::stable_sort(byName.begin(), byName.end(),
                     [&](int a, int b) { return compareSources(collator, *sources[a], *sources[b]) < 0; });
    for (size_t rank = 0; rank < byName.size(); ++rank)
        ranks[size_t(byName[rank])] = int(rank);
    keys.sourceCount = int(ranks.size());
    for (int& source : keys.sources)
        source = source < 0 ? keys.sourceCount : ranks[size_t(source)];
    keys.oldestFirst.resize(count);
    std::iota(keys.oldestFirst.begin(), keys.oldestFirst.end(), qsizetype(0));
    std::sort(keys.oldestFirst.begin(), keys.oldestFirst.end(), [&keys](qsizetype a, qsizetype b) {
        const qint64 ta = keys.times[size_t(a)];
        const qint64 tb = keys.times[size_t(b)];
        return ta != tb ? ta < tb : a < b;
    });
    return keys;
}

void SectionRows::chooseMembers(const QDateTime& now)
{
    const std::vector<char> marks = memberMarks(now);
    m_members = std::vector<qsizetype>();
    std::vector<qsizetype>& members = m_members.edit();
    m_chosenFor = std::pair(m_section, m_store.revision());
    m_membersAt = m_store.revision();
    ++m_membersVersion;
    const LibrarySection::Kind kind = m_section.kind();
    const bool byTitle = m_order == Order::Az || m_order == Order::Za;
    if (kind != LibrarySection::Kind::Archive && kind != LibrarySection::Kind::Pinned) {
        // The orders are kept for the whole list (the store's by title, this one's by time): the section's links
        // are picked from them.
        if (byTitle) {
            const LinkSortKeys& keys = m_store.sortKeys();
            members = pickAlong(m_store.byTitle(), marks, m_order == Order::Za,
                                [&keys](qsizetype a, qsizetype b) { return keys.sameTitle(a, b); });
            return;
        }
        const TimeKeys& keys = timeKeys();
        members = pickAlong(keys.oldestFirst, marks, m_order != Order::Oldest, [&keys](qsizetype a, qsizetype b) {
            return keys.times[size_t(a)] == keys.times[size_t(b)];
        });
        if (m_order == Order::Browser) {
            // Grouped by source, newest first inside each: a counting sort keeps the order within a group.
            std::vector<size_t> starts(size_t(keys.sourceCount) + 2, 0);
            for (const qsizetype at : members)
                ++starts[size_t(keys.sources[size_t(at)]) + 1];
            std::partial_sum(starts.begin(), starts.end(), starts.begin());
            std::vector<qsizetype> grouped(members.size());
            for (const qsizetype at : members)
                grouped[starts[size_t(keys.sources[size_t(at)])]++] = at;
            members = std::move(grouped);
        }
        return;
    }
    members.reserve(marks.size());
    for (qsizetype at = 0; at < qsizetype(marks.size()); ++at) {
        if (marks[size_t(at)])
            members.push_back(at);
    }
    if (byTitle || kind == LibrarySection::Kind::Pinned) {
        std::stable_sort(members.begin(), members.end(), [this](qsizetype a, qsizetype b) { return before(a, b); });
        return;
    }
    // The Archive by time (and source), then most recently archived: each member's keys are read once, then the
    // positions are sorted by them.
    const QList<SavedLink>& links = m_store.links();
    struct Keys
    {
        int source = 0;
        qint64 time = 0;
        qint64 archived = 0;
    };
    std::vector<Keys> keys(members.size());
    std::vector<int> ranks;
    if (m_order == Order::Browser) {
        // The few sources are ordered once; each link takes its source's rank.
        QHash<QString, int> rank;
        QList<const SavedLink*> sources;
        for (const qsizetype at : members) {
            const SavedLink& link = links.at(at);
            if (link.source && !rank.contains(*link.source)) {
                rank.insert(*link.source, 0);
                sources.append(&link);
            }
        }
        std::stable_sort(sources.begin(), sources.end(),
                         [this](const SavedLink* a, const SavedLink* b) { return compareSources(*a, *b) < 0; });
        for (qsizetype i = 0; i < sources.size(); ++i)
            rank[*sources[i]->source] = int(i);
        // Links without a source (or with the one that reads as none) come last.
        const int last = int(sources.size());
        ranks.assign(size_t(links.size()), last);
        for (const qsizetype at : members) {
            const SavedLink& link = links.at(at);
            if (!withoutSource(link))
                ranks[size_t(at)] = rank.value(*link.source);
        }
    }
    for (size_t i = 0; i < members.size(); ++i) {
        const SavedLink& link = links.at(members[i]);
        const qint64 time = link.savedAt.toMSecsSinceEpoch();
        keys[i] = {ranks.empty() ? 0 : ranks[size_t(members[i])], m_order == Order::Oldest ? time : -time,
                   link.archivedAt ? -link.archivedAt->toMSecsSinceEpoch() : 0};
    }
    std::vector<size_t> order(members.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) {
        return std::tie(keys[a].source, keys[a].time, keys[a].archived) <
               std::tie(keys[b].source, keys[b].time, keys[b].archived);
    });
    std::vector<qsizetype> sorted;
    sorted.reserve(order.size());
    for (const size_t i : order)
        sorted.push_back(members[i]);
    members = std::move(sorted);
}

void SectionRows::rebuild(const LibrarySection& section, const QString& sort, const QByteArray& query,
                          const QDateTime& now)
{
    // The same section's links in another order: what the search let through stands, while nothing changed.
    const bool keepHolds = section == m_section && section.kind() != LibrarySection::Kind::Napping &&
                           !query.isEmpty() && query == m_query && m_holdsAt == m_store.revision() &&
                           m_holds.size() == size_t(m_store.links().size());
    m_picking.reset();
    m_section = section;
    m_sort = sort;
    m_order = orderOf(sort);
    chooseMembers(now);
    m_query = query;
    m_rows.clear();
    if (m_query.isEmpty()) {
        m_holds.clear();
        m_rows = *m_members;
        return;
    }
    if (!keepHolds) {
        const std::shared_ptr<const LinkSearchText> table = m_store.searchText();
        m_holds = table->marks(m_query, LinkSearchText::Fields::Library);
        m_holds.resize(size_t(m_store.links().size()), char(0));
        m_holdsAt = m_store.revision();
    }
    m_rows.reserve(m_members->size());
    for (const qsizetype at : *m_members) {
        if (m_holds[size_t(at)])
            m_rows.push_back(at);
    }
}

SectionRows::Order SectionRows::orderOf(const QString& sort)
{
    return sort == QLatin1String("oldest")    ? Order::Oldest
           : sort == QLatin1String("az")      ? Order::Az
           : sort == QLatin1String("za")      ? Order::Za
           : sort == QLatin1String("browser") ? Order::Browser
                                              : Order::Newest;
}

bool SectionRows::ordersAside(const QString& sort) const
{
    const LibrarySection::Kind kind = m_section.kind();
    return (sort == QLatin1String("az") || sort == QLatin1String("za")) && kind != LibrarySection::Kind::Archive &&
           kind != LibrarySection::Kind::Pinned && kind != LibrarySection::Kind::Napping &&
           m_membersAt == m_store.revision();
}

void SectionRows::orderAside(QObject* context, const QString& sort,
                             std::function<void(std::optional<std::vector<qsizetype>>)> done)
{
    // The pick reads the order by title and the members as they stand now, shared: the store and these rows
    // change copies of them meanwhile, so nothing is copied here. A long list newly written costs a fault per
    // page, which is why the lists the pick makes, the rows and the view's copy of them included, are made there.
    struct Pick
    {
        std::shared_ptr<const LinkSortKeys::Made> keys;
        std::shared_ptr<const std::vector<qsizetype>> members;
        size_t size = 0;
        bool descending = false;
        bool copyRows = false;
        std::vector<qsizetype> picked;
        std::vector<qsizetype> rows;
        std::vector<qsizetype> shown;
    };
    auto pick = std::make_shared<Pick>();
    pick->keys = m_store.sharedTitleOrder();
    pick->members = m_members.share();
    pick->size = size_t(m_store.links().size());
    pick->descending = orderOf(sort) == Order::Za;
    pick->copyRows = m_query.isEmpty();
    const quint64 revision = m_store.revision();
    const quint64 version = m_membersVersion;
    const quint64 id = ++m_picks;
    m_picking = id;
    QThreadPool::globalInstance()->start(
        [this, context = QPointer<QObject>(context), pick, revision, version, id, section = m_section, query = m_query,
         sort, done = std::move(done)]() mutable {
            std::vector<char> marks(pick->size, char(0));
            for (const qsizetype at : *pick->members)
                marks[size_t(at)] = 1;
            // Let go at once: a change of the members meanwhile then copies none.
            pick->members.reset();
            const LinkSortKeys::Made& keys = *pick->keys;
            pick->picked = pickAlong(keys.order, marks, pick->descending,
                                     [&keys](qsizetype a, qsizetype b) { return keys.sameTitle(a, b); });
            pick->keys.reset();
            if (pick->copyRows) {
                pick->rows = pick->picked;
                pick->shown = pick->picked;
            }
            // The rows live as long as their context: once it is gone, nothing is taken in.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, context = std::move(context), pick, revision, version, id, section = std::move(section),
                 query = std::move(query), sort = std::move(sort), done = std::move(done)] {
                    if (!context || m_picking != id)
                        return;
                    m_picking.reset();
                    if (m_store.revision() != revision || m_membersVersion != version || m_section != section) {
                        done(std::nullopt);
                        return;
                    }
                    m_sort = sort;
                    m_order = orderOf(sort);
                    m_members = std::move(pick->picked);
                    ++m_membersVersion;
                    if (pick->copyRows && m_query == query) {
                        m_rows = std::move(pick->rows);
                        done(std::move(pick->shown));
                        return;
                    }
                    takeRows();
                    done(m_rows);
                },
                Qt::QueuedConnection);
        },
        kSortPriority);
}

void SectionRows::takeRows()
{
    m_rows.clear();
    if (m_query.isEmpty()) {
        m_rows = *m_members;
        return;
    }
    m_rows.reserve(m_members->size());
    for (const qsizetype at : *m_members) {
        if (size_t(at) < m_holds.size() && m_holds[size_t(at)])
            m_rows.push_back(at);
    }
}

std::vector<qsizetype> SectionRows::setAnswer(const QByteArray& query, std::vector<qsizetype> passed)
{
    m_query = query;
    m_holds.clear();
    if (!m_query.isEmpty()) {
        m_holds.assign(size_t(m_store.links().size()), char(0));
        for (const qsizetype at : passed)
            m_holds[size_t(at)] = 1;
        m_holdsAt = m_store.revision();
    }
    return std::exchange(m_rows, std::move(passed));
}

QList<SavedLink> SectionRows::links() const
{
    const QList<SavedLink>& links = m_store.links();
    QList<SavedLink> out;
    out.reserve(qsizetype(m_rows.size()));
    for (const qsizetype at : m_rows)
        out.append(links.at(at));
    return out;
}

std::vector<SectionRows::Edit> SectionRows::follow(const LinkChanges& changes, const QDateTime& now)
{
    if (m_section.kind() == LibrarySection::Kind::Napping ||
        changes.addedFront() + changes.addedBack() + changes.edited().size() >= kChooseAgainFrom)
        return followAfresh(changes, now);
    return followAlong(changes, now);
}

qsizetype SectionRows::indexIn(const std::vector<qsizetype>& list, qsizetype position, bool searchable) const
{
    if (searchable) {
        // Written out rather than std::lower_bound, which wants the list in order: a link edited with this one may
        // stand out of order where it was, and the search then ends beside the link, which the walk finds.
        size_t low = 0;
        size_t high = list.size();
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            if (before(list[middle], position))
                low = middle + 1;
            else
                high = middle;
        }
        if (low < list.size() && list[low] == position)
            return qsizetype(low);
    }
    const auto found = std::find(list.begin(), list.end(), position);
    return found == list.end() ? -1 : qsizetype(found - list.begin());
}

std::vector<SectionRows::Edit> SectionRows::followAlong(const LinkChanges& changes, const QDateTime& now)
{
    const QList<SavedLink>& links = m_store.links();
    const qsizetype size = links.size();
    const qsizetype front = changes.addedFront();
    const bool query = !m_query.isEmpty();
    m_chosenFor.reset();
    std::vector<qsizetype>& members = m_members.edit();
    if (front > 0) {
        for (qsizetype& at : members)
            at += front;
        for (qsizetype& at : m_rows)
            at += front;
    }
    if (query) {
        m_holds.insert(m_holds.begin(), size_t(front), char(0));
        m_holds.resize(size_t(size), char(0));
    }
    const auto placeOf = [this](const std::vector<qsizetype>& list, qsizetype position) {
        return std::lower_bound(list.begin(), list.end(), position,
                                [this](qsizetype a, qsizetype b) { return before(a, b); });
    };

    // The edited links where they were, and whether each was a row; the answers are those from before the change.
    struct Touched
    {
        qsizetype position;
        qsizetype member = -1; // its index among the members before the change
        bool wasRow = false;
        bool isMember = false;
        bool kept = false; // a member that stays where it is
    };
    std::vector<Touched> touched;
    for (const LinkChanges::Edited& edited : changes.edited()) {
        Touched one{edited.position};
        one.isMember = isMember(links.at(edited.position), now);
        if (isMember(edited.before, now))
            one.member = indexIn(members, edited.position, one.isMember);
        one.wasRow = one.member >= 0 && (!query || m_holds[size_t(edited.position)]);
        touched.push_back(one);
    }
    std::vector<qsizetype> added;
    for (qsizetype at = 0; at < front; ++at)
        added.push_back(at);
    for (qsizetype at = size - changes.addedBack(); at < size; ++at)
        added.push_back(at);
    if (query) {
        for (const qsizetype at : added)
            m_holds[size_t(at)] = holdsQuery(links.at(at));
        for (const Touched& one : touched)
            m_holds[size_t(one.position)] = holdsQuery(links.at(one.position));
        m_holdsAt = m_store.revision();
    }
    const auto isRow = [&](qsizetype position) { return !query || m_holds[size_t(position)]; };

    // An edited member stays where it is when it still comes after the member before it that stays and before the
    // next member not edited; the edited members are looked at along the order, so those that stay stay in order.
    std::vector<Touched*> along;
    for (Touched& one : touched) {
        if (one.member >= 0)
            along.push_back(&one);
    }
    std::sort(along.begin(), along.end(), [](const Touched* a, const Touched* b) { return a->member < b->member; });
    for (size_t n = 0; n < along.size(); ++n) {
        Touched& one = *along[n];
        if (!one.isMember)
            continue;
        qsizetype previous = one.member - 1;
        for (size_t m = n; m > 0 && along[m - 1]->member == previous && !along[m - 1]->kept; --m)
            --previous;
        qsizetype next = one.member + 1;
        for (size_t m = n + 1; m < along.size() && along[m]->member == next; ++m)
            ++next;
        one.kept = (previous < 0 || before(members[size_t(previous)], one.position)) &&
                   (next >= qsizetype(members.size()) || before(one.position, members[size_t(next)]));
    }

    std::vector<Edit> edits;
    // The rows that go, from the last up, so that each row is counted as the rows stand when it goes.
    std::vector<qsizetype> leaving;
    for (const Touched& one : touched) {
        if (one.wasRow && !(one.kept && isRow(one.position))) {
            const qsizetype row = query ? indexIn(m_rows, one.position, one.isMember) : one.member;
            if (row >= 0)
                leaving.push_back(row);
        }
    }
    std::sort(leaving.begin(), leaving.end(), std::greater<>());
    for (const qsizetype row : leaving) {
        edits.push_back({Edit::Kind::Remove, int(row), m_rows[size_t(row)]});
        m_rows.erase(m_rows.begin() + row);
    }
    std::vector<qsizetype> moved;
    for (const Touched& one : touched) {
        if (one.member >= 0 && !one.kept)
            moved.push_back(one.member);
    }
    std::sort(moved.begin(), moved.end(), std::greater<>());
    for (const qsizetype member : moved)
        members.erase(members.begin() + member);

    // Then the links that come, where they now belong.
    for (const Touched& one : touched) {
        if (one.isMember && !one.kept)
            added.push_back(one.position);
    }
    for (const qsizetype at : added) {
        if (!isMember(links.at(at), now))
            continue;
        const auto place = placeOf(members, at);
        if (place == members.end() || *place != at)
            members.insert(place, at);
    }
    for (const Touched& one : touched) {
        if (one.kept && !one.wasRow)
            added.push_back(one.position);
    }
    for (const qsizetype at : added) {
        if (!isMember(links.at(at), now) || !isRow(at))
            continue;
        const auto place = placeOf(m_rows, at);
        if (place != m_rows.end() && *place == at)
            continue;
        edits.push_back({Edit::Kind::Insert, int(place - m_rows.begin()), at});
        m_rows.insert(place, at);
    }
    // Rows that stayed show their link as it is now.
    for (const Touched& one : touched) {
        if (one.kept && one.wasRow && isRow(one.position))
            edits.push_back({Edit::Kind::Change, int(placeOf(m_rows, one.position) - m_rows.begin()), one.position});
    }
    m_membersAt = m_store.revision();
    ++m_membersVersion;
    return edits;
}

std::vector<SectionRows::Edit> SectionRows::followAfresh(const LinkChanges& changes, const QDateTime& now)
{
    const QList<SavedLink>& links = m_store.links();
    const size_t size = size_t(links.size());
    const qsizetype front = changes.addedFront();
    m_chosenFor.reset();
    // The rows before are kept aside, and the list the rows before the last change were in holds the new ones:
    // for the same reason as the marks, no list as long as the section is made afresh.
    thread_local std::vector<qsizetype> spareRows;
    std::vector<qsizetype> oldRows = std::exchange(m_rows, std::move(spareRows));
    m_rows.clear();
    if (front > 0) {
        for (qsizetype& at : m_members.edit())
            at += front;
        for (qsizetype& at : oldRows)
            at += front;
    }
    // Links added or edited: each is looked at again; the rest keep their places and their answers.
    thread_local std::vector<char> touchedMarks;
    thread_local std::vector<char> oldMarks;
    thread_local std::vector<char> newMarks;
    std::vector<char>& touched = marksFor(touchedMarks, size);
    std::vector<qsizetype> looked;
    for (qsizetype at = 0; at < front; ++at)
        looked.push_back(at);
    for (qsizetype at = qsizetype(size) - changes.addedBack(); at < qsizetype(size); ++at)
        looked.push_back(at);
    for (const LinkChanges::Edited& edited : changes.edited())
        looked.push_back(edited.position);
    for (const qsizetype at : looked)
        touched[size_t(at)] = 1;
    if (!m_query.isEmpty()) {
        m_holds.insert(m_holds.begin(), size_t(front), char(0));
        m_holds.resize(size, char(0));
        for (const qsizetype at : looked)
            m_holds[size_t(at)] = holdsQuery(links.at(at));
        m_holdsAt = m_store.revision();
    }
    // Napping depends on the time as well: its links are chosen again.
    if (m_section.kind() == LibrarySection::Kind::Napping) {
        chooseMembers(now);
    } else {
        std::vector<qsizetype>& members = m_members.edit();
        std::erase_if(members, [&touched](qsizetype at) { return touched[size_t(at)] != 0; });
        for (const qsizetype at : looked) {
            if (!isMember(links.at(at), now))
                continue;
            const auto place = std::lower_bound(members.begin(), members.end(), at,
                                                [this](qsizetype a, qsizetype b) { return before(a, b); });
            if (place == members.end() || *place != at)
                members.insert(place, at);
        }
    }
    m_membersAt = m_store.revision();
    ++m_membersVersion;
    m_rows.clear();
    m_rows.reserve(m_members->size());
    for (const qsizetype at : *m_members) {
        if (m_query.isEmpty() || m_holds[size_t(at)])
            m_rows.push_back(at);
    }

    // The rows before and after: those in both keep their order, unless touched; a touched row that stays at
    // its place changes there, one that moves leaves and comes back where it now belongs.
    std::vector<char>& inOld = marksFor(oldMarks, size);
    std::vector<char>& inNew = marksFor(newMarks, size);
    for (const qsizetype at : oldRows)
        inOld[size_t(at)] = 1;
    for (const qsizetype at : m_rows)
        inNew[size_t(at)] = 1;
    std::vector<Edit> edits;
    // inOld also says 2 of a row that left early, to come back later, and 3 of one that came in early.
    std::vector<char>& removed = inOld;
    size_t i = 0;
    size_t j = 0;
    int row = 0;
    while (i < oldRows.size() || j < m_rows.size()) {
        if (i < oldRows.size()) {
            const qsizetype at = oldRows[i];
            if (!inNew[size_t(at)] || inOld[size_t(at)] == 3) {
                edits.push_back({Edit::Kind::Remove, row, at});
                ++i;
                continue;
            }
            if (j < m_rows.size() && m_rows[j] == at) {
                if (touched[size_t(at)])
                    edits.push_back({Edit::Kind::Change, row, at});
                ++row;
                ++i;
                ++j;
                continue;
            }
            if (touched[size_t(at)]) {
                edits.push_back({Edit::Kind::Remove, row, at});
                removed[size_t(at)] = 2;
                ++i;
                continue;
            }
        }
        const qsizetype at = m_rows[j];
        if (inOld[size_t(at)] != 1 || touched[size_t(at)]) {
            if (inOld[size_t(at)] == 1)
                removed[size_t(at)] = 3;
            edits.push_back({Edit::Kind::Insert, row, at});
            ++row;
            ++j;
            continue;
        }
        // Two untouched rows changed places: the one before goes, and comes back where it now belongs.
        edits.push_back({Edit::Kind::Remove, row, oldRows[i]});
        removed[size_t(oldRows[i])] = 2;
        ++i;
    }
    spareRows = std::move(oldRows);
    return edits;
}
