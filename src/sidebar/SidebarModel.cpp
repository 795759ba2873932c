/*
 * Keeps the sidebar's content (fixed sections, per-source rows, folder rows and pins) in step with
 * the LinkStore. A Tally holds counts from one full pass over the links. When the store's change
 * log allows it, follow adjusts the tally link by link; otherwise the tally is recounted. show
 * then builds new content from the tally and either merges a fresh folder order into the rows
 * (placeFolders) or replays the folder moves and count changes recorded since the last show
 * (followFolders). It tells SidebarFolderRows of each edit as it makes it and emits changed only
 * when something differs.
 */
#include "sidebar/SidebarModel.h"

#include "base/Clock.h"
#include "base/KeyGlyphs.h"
#include "sidebar/SidebarFolderRows.h"
#include "store/FolderTally.h"
#include "store/LinkStore.h"

#include <QCollator>
#include <QHash>
#include <algorithm>

namespace {

// Unread links saved before now minus this span count as napping.
constexpr qint64 kNapSeconds = 7'776'000; // 90 days
constexpr qsizetype kMenuBarKeys = 8;     // the popover opens the first eight pins by key
// Past this many runs of folder rows that came or went at once, the folder list is made afresh.
constexpr qsizetype kMostRuns = 64;
// Every folder row shares its icon's name; a library can hold tens of thousands of folders.
const QString kFolderIcon = QStringLiteral("folder-simple-duotone");

// The title is read from the section before the section is moved into the row.
SidebarRow row(LibrarySection section, const char* icon, qsizetype count, bool pill = false)
{
    QString title = section.title();
    return {std::move(section), QString::fromLatin1(icon), std::move(title), count, pill, false, std::nullopt};
}

SidebarRow fixedRow(LibrarySection::Kind kind, const char* icon, qsizetype count, bool pill = false)
{
    return row(LibrarySection::fixed(kind), icon, count, pill);
}

// A single collator, built on first use. It ignores case and compares digits as numbers, so
// "folder 2" sorts before "folder 10".
QCollator& nameCollator()
{
    static QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(true);
        return c;
    }();
    return collator;
}

} // namespace

SidebarRow SidebarFolder::row() const
{
    return {LibrarySection::folder(name), kFolderIcon, name, count, false, true, std::nullopt};
}

// A pill needs a positive count. Otherwise a count shows when it is positive or when the row is
// tinted, so a tinted row shows 0 rather than nothing.
SidebarRow::Trailing SidebarRow::trailing() const
{
    if (pill && count > 0)
        return Trailing::Pill;
    return count > 0 || tinted ? Trailing::Count : Trailing::None;
}

// The dot marks a pill row, or the Unread row, only while its count is above zero.
bool SidebarRow::dot() const
{
    return count > 0 && (pill || section == LibrarySection::fixed(LibrarySection::Kind::Unread));
}

// Only a collapsed sidebar gets help text, such as "Inbox · 3". With a count of zero it is just
// the title.
QString SidebarRow::help(bool collapsed) const
{
    if (!collapsed)
        return {};
    return count > 0 ? title + QStringLiteral(" · ") + QString::number(count) : title;
}

SidebarModel::SidebarModel(const LinkStore& store, const Clock& clock, QObject* parent)
    : QObject(parent), m_store(store), m_clock(clock), m_tally(tally(store.links())), m_seen(store.revision()),
      m_custom(store.folderSettings().customFolders()), m_folderRows(new SidebarFolderRows(m_content))
{
    // Clears whatever the initial full count left in the move and touched lists, and turns
    // tracking on so later counts record them.
    track();
    // The store keeps the same folders in the same order: they are not put in order again.
    m_content = contentOf(m_tally, store.folderNames(), clock.now());
    connect(&store, &LinkStore::linksChanged, this, &SidebarModel::linksChanged);
    connect(&store.folderSettings(), &FolderSettings::customFoldersChanged, this, &SidebarModel::customChanged);
}

SidebarModel::~SidebarModel() = default;

void SidebarModel::refresh()
{
    show();
}

void SidebarModel::linksChanged()
{
    // The first callback applies the logged changes to the tally and returns false when it cannot
    // follow them. The second recounts the whole library, and the fresh tally then takes show's
    // fresh path. LinkChanges::take chooses which one runs.
    m_store.changes().take(
        m_seen, m_store.revision(),
        [this] {
            if (!follow())
                return false;
            show();
            return true;
        },
        [this] {
            m_tally = tally(m_store.links());
            show();
        });
}

// Compares the custom folder lists as sets and queues each added or removed name as a folder move.
// followFolders then inserts a row for a new custom folder, and removes a dropped one only if it
// also has no links.
void SidebarModel::customChanged()
{
    QStringList custom = m_store.folderSettings().customFolders();
    const QSet<QString> before(m_custom.cbegin(), m_custom.cend());
    const QSet<QString> after(custom.cbegin(), custom.cend());
    for (const QString& name : after) {
        if (!before.contains(name))
            m_tally.folderMoves.append({name, true});
    }
    for (const QString& name : before) {
        if (!after.contains(name))
            m_tally.folderMoves.append({name, false});
    }
    m_custom = std::move(custom);
    show();
}

// Each edit is counted as the old link removed and the new one added. Links appended at either end
// are then counted, and the pinned list is refetched only when a pinned link took part.
bool SidebarModel::follow()
{
    const LinkChanges& changes = m_store.changes();
    const QList<SavedLink>& links = m_store.links();
    bool pins = false;
    for (const LinkChanges::Edited& edited : changes.edited()) {
        const SavedLink& now = links.at(edited.position);
        // Which link lends its source's application icon depends on the order of every link.
        if (edited.before.source != now.source || edited.before.sourceID != now.sourceID)
            return false;
        m_tally.count(edited.before, -1, false);
        m_tally.count(now, +1, false);
        pins |= edited.before.pin || now.pin;
    }
    // Front additions are counted from the innermost outwards with front set, so each one
    // overwrites its source's app id. The link at index 0 ends up lending it, as the first link
    // would in a full pass in list order.
    for (qsizetype at = changes.addedFront() - 1; at >= 0; --at) {
        m_tally.count(links.at(at), +1, true);
        pins |= links.at(at).pin.has_value();
    }
    for (qsizetype at = links.size() - changes.addedBack(); at < links.size(); ++at) {
        m_tally.count(links.at(at), +1, false);
        pins |= links.at(at).pin.has_value();
    }
    if (pins)
        m_tally.pinned = m_store.pins().pinned();
    return true;
}

// Called right after a full count. Later calls to count record folder moves and touched folders,
// and fresh is cleared so show takes the incremental path until the next recount.
void SidebarModel::track()
{
    m_tally.fresh = false;
    m_tally.track = true;
    m_tally.folderMoves.clear();
    m_tally.touched.clear();
}

// Returns the index where name sits, or would be inserted, in the folder rows, which stay in
// FolderTally::before order. The model row is this index plus one, for All folders.
qsizetype SidebarModel::folderPlace(const QString& name) const
{
    const QList<SidebarFolder>& folders = m_content.folders;
    return std::lower_bound(folders.cbegin(), folders.cend(), name,
                            [](const SidebarFolder& folder, const QString& wanted) {
                                return FolderTally::before(folder.name, wanted);
                            }) -
           folders.cbegin();
}

SidebarFolder SidebarModel::folderFor(const QString& name) const
{
    return {name, m_tally.perFolder.value(name)};
}

bool SidebarModel::followFolders()
{
    bool changed = false;
    // A row put in or taken out where its folder stands, and the list told of it then.
    for (const auto& [name, came] : std::as_const(m_tally.folderMoves)) {
        const qsizetype at = folderPlace(name);
        const bool listed = at < m_content.folders.size() && m_content.folders.at(at).name == name;
        const int row = int(at) + 1;
        if (came && !listed) {
            m_folderRows->beginInsertRows({}, row, row);
            m_content.folders.insert(at, folderFor(name));
            m_folderRows->endInsertRows();
            changed = true;
        } else if (!came && listed && !m_tally.perFolder.contains(name) && !m_custom.contains(name)) {
            m_folderRows->beginRemoveRows({}, row, row);
            m_content.folders.remove(at);
            m_folderRows->endRemoveRows();
            changed = true;
        }
    }
    m_tally.folderMoves.clear();
    // Of the other rows, only those of the folders whose counts changed.
    for (const QString& name : std::as_const(m_tally.touched)) {
        const qsizetype at = folderPlace(name);
        if (at >= m_content.folders.size() || m_content.folders.at(at).name != name)
            continue;
        const qsizetype count = m_tally.perFolder.value(name);
        const qsizetype before = m_content.folders.at(at).count;
        if (before == count)
            continue;
        m_content.folders[at].count = count;
        const QModelIndex row = m_folderRows->index(int(at) + 1);
        emit m_folderRows->countChanged(row.row(), before);
        emit m_folderRows->dataChanged(row, row);
        changed = true;
    }
    m_tally.touched.clear();
    return changed;
}

// Brings the folder rows to next, a list in the same order. For example, rows A B C D against next
// A C E give three runs (B gone, D gone, E come), since a run starts whenever the step changes to
// a non-zero kind.
bool SidebarModel::placeFolders(QList<SidebarFolder> next)
{
    QList<SidebarFolder>& rows = m_content.folders;
    const auto before = [](const SidebarFolder& a, const SidebarFolder& b) {
        return FolderTally::before(a.name, b.name);
    };
    // Both lists stand in the same order: a merge finds the runs of rows that went and came. Past a few runs,
    // each a shift of the rows after it, the list is made afresh.
    qsizetype runs = 0;
    int last = 0; // what the last step was: 0 a row kept, -1 one gone, +1 one come
    for (qsizetype i = 0, j = 0; i < rows.size() || j < next.size();) {
        const bool gone = j == next.size() || (i < rows.size() && before(rows.at(i), next.at(j)));
        const bool came = !gone && (i == rows.size() || before(next.at(j), rows.at(i)));
        const int step = gone ? -1 : came ? +1 : 0;
        i += step <= 0;
        j += step >= 0;
        runs += step != 0 && step != last;
        last = step;
    }
    // Beyond kMostRuns, a single reset replaces the list instead of many shifting inserts and
    // removals.
    if (runs > kMostRuns) {
        m_folderRows->beginResetModel();
        rows = std::move(next);
        m_folderRows->endResetModel();
        return true;
    }
    // changed starts true if any row came or went, and count-only changes set it below.
    bool changed = runs > 0;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < rows.size() || j < next.size()) {
        if (j == next.size() || (i < rows.size() && before(rows.at(i), next.at(j)))) {
            qsizetype end = i + 1;
            while (end < rows.size() && (j == next.size() || before(rows.at(end), next.at(j))))
                ++end;
            // A run of rows that all sort before next[j] goes out in one removal. Model rows are
            // offset by one, so indexes i..end-1 are model rows i+1..end.
            m_folderRows->beginRemoveRows({}, int(i) + 1, int(end));
            rows.remove(i, end - i);
            m_folderRows->endRemoveRows();
        } else if (i == rows.size() || before(next.at(j), rows.at(i))) {
            qsizetype end = j + 1;
            while (end < next.size() && (i == rows.size() || before(next.at(end), rows.at(i))))
                ++end;
            // The run is inserted as default rows and filled in before endInsertRows, which leaves
            // i and j just past the run.
            m_folderRows->beginInsertRows({}, int(i) + 1, int(i + end - j));
            rows.insert(i, end - j, SidebarFolder());
            for (; j < end; ++i, ++j)
                rows[i] = std::move(next[j]);
            m_folderRows->endInsertRows();
        } else {
            if (rows.at(i) != next.at(j)) {
                // Rows of the same name: their counts differ.
                const qsizetype counted = rows.at(i).count;
                rows[i] = std::move(next[j]);
                const QModelIndex row = m_folderRows->index(int(i) + 1);
                emit m_folderRows->countChanged(row.row(), counted);
                emit m_folderRows->dataChanged(row, row);
                changed = true;
            }
            ++i;
            ++j;
        }
    }
    return changed;
}

void SidebarModel::show()
{
    // Each branch builds the next content from the tally. The folder rows are edited in place on
    // m_content and then carried over into next, replacing the list that next was built with.
    const QDateTime now = m_clock.now();
    SidebarContent next;
    bool folders = false;
    if (m_tally.fresh) {
        // Counted afresh: the folder rows are brought to the new order's.
        track();
        next = contentOf(m_tally, folderOrder(m_tally, m_custom), now);
        folders = placeFolders(std::move(next.folders));
    } else {
        next = contentOf(m_tally, {}, now);
        folders = followFolders();
    }
    // All folders counts the rows now listed, which includes custom folders without links.
    next.allFolders.count = m_content.folders.size();
    next.folders = std::move(m_content.folders);
    const bool allFolders = next.allFolders != m_content.allFolders;
    const bool same = !folders && !allFolders && next.fixed == m_content.fixed && next.browsers == m_content.browsers &&
                      next.pinned == m_content.pinned;
    SidebarRow allBefore = m_content.allFolders;
    m_content = std::move(next);
    if (allFolders) {
        // countChanged for row 0 is sent only when the count is all that differs: the old row with
        // the new count swapped in must equal the new row.
        const qsizetype before = std::exchange(allBefore.count, m_content.allFolders.count);
        if (allBefore == m_content.allFolders)
            emit m_folderRows->countChanged(0, before);
        emit m_folderRows->dataChanged(m_folderRows->index(0), m_folderRows->index(0));
    }
    if (!same)
        emit changed();
}

// Adds by (+1 or -1) for one link to each tally it belongs to. An archived link counts only as
// archived. An active link counts toward the inbox or its folder, the unread times if it is
// unopened, and its source. For example, perFolder["Work"] at 1 and a removal of a Work link take
// it to 0, which erases the entry and, while tracking, queues the move (Work, false).
void SidebarModel::Tally::count(const SavedLink& link, int by, bool front, bool sorted)
{
    if (link.archivedAt) {
        archived += by;
        return;
    }
    active += by;
    if (link.folder == SavedLink::kInbox) {
        inbox += by;
    } else {
        auto found = perFolder.find(link.folder);
        if (found == perFolder.end()) {
            found = perFolder.insert(link.folder, 0);
            if (track)
                folderMoves.append({link.folder, true});
        }
        *found += by;
        if (track)
            touched.insert(link.folder);
        if (*found <= 0) {
            perFolder.erase(found);
            if (track)
                folderMoves.append({link.folder, false});
        }
    }
    if (!link.openedAt) {
        const qint64 time = link.savedAt.toMSecsSinceEpoch();
        // During a full pass the times are appended and sorted later. Otherwise each time is
        // inserted in order, or one equal time is erased.
        if (!sorted) {
            unreadTimes.push_back(time);
        } else {
            const auto at = std::lower_bound(unreadTimes.begin(), unreadTimes.end(), time);
            if (by > 0)
                unreadTimes.insert(at, time);
            else if (at != unreadTimes.end() && *at == time)
                unreadTimes.erase(at);
        }
    }
    if (link.source) {
        auto found = sources.find(*link.source);
        if (found == sources.end()) {
            if (by < 0)
                return;
            // sourcesMet numbers the sources in the order they are first met, which breaks ties in
            // contentOf's sort.
            found = sources.insert(*link.source, Source{0, std::nullopt, sourcesMet++});
        }
        found->count += by;
        if (found->count <= 0)
            sources.erase(found);
        else if (by > 0 && link.sourceID && (front || !found->appId))
            found->appId = link.sourceID;
    }
}

SidebarModel::Tally SidebarModel::tally(const QList<SavedLink>& links)
{
    // One pass over the library; the folder and source tallies are hashed, never a scan per folder.
    Tally tally;
    for (const SavedLink& link : links) {
        tally.count(link, +1, false, false);
        if (!link.archivedAt && link.pin)
            tally.pinned.append(link);
    }
    // contentOf binary searches the unread times, so they are sorted once here.
    std::sort(tally.unreadTimes.begin(), tally.unreadTimes.end());
    // The sort is stable, so links with equal pin values keep library order.
    std::stable_sort(tally.pinned.begin(), tally.pinned.end(),
                     [](const SavedLink& a, const SavedLink& b) { return *a.pin < *b.pin; });
    return tally;
}

SidebarContent SidebarModel::compute(const QList<SavedLink>& links, const QStringList& customFolders,
                                     const QDateTime& now)
{
    return compute(tally(links), customFolders, now);
}

// Collects the names of folders with links plus the custom folders, sorted by FolderTally::before.
// unique then drops adjacent equal strings, such as a custom name listed twice.
QStringList SidebarModel::folderOrder(const Tally& tally, const QStringList& customFolders)
{
    QStringList names;
    names.reserve(tally.perFolder.size() + customFolders.size());
    for (auto it = tally.perFolder.cbegin(); it != tally.perFolder.cend(); ++it)
        names.append(it.key());
    for (const QString& custom : customFolders) {
        if (!tally.perFolder.contains(custom))
            names.append(custom);
    }
    std::sort(names.begin(), names.end(), FolderTally::before);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

SidebarContent SidebarModel::compute(const Tally& tally, const QStringList& customFolders, const QDateTime& now)
{
    return contentOf(tally, folderOrder(tally, customFolders), now);
}

SidebarContent SidebarModel::contentOf(const Tally& tally, const QStringList& folderNames, const QDateTime& now)
{
    const qint64 napCutoff = now.toMSecsSinceEpoch() - kNapSeconds * 1000;
    const qsizetype unread = qsizetype(tally.unreadTimes.size());
    // Counts unread links saved strictly before the cutoff. For example, times 1, 5 and 9 with a
    // cutoff of 6 give 2.
    const qsizetype napping =
        std::lower_bound(tally.unreadTimes.cbegin(), tally.unreadTimes.cend(), napCutoff) - tally.unreadTimes.cbegin();

    using Kind = LibrarySection::Kind;
    SidebarContent content;
    content.fixed = {
        fixedRow(Kind::Inbox, "tray-duotone", tally.inbox, true),
        fixedRow(Kind::All, "books-duotone", tally.active),
        fixedRow(Kind::Unread, "eye-closed-duotone", unread),
        fixedRow(Kind::Napping, "hourglass-medium-duotone", napping),
        fixedRow(Kind::Archive, "archive-duotone", tally.archived),
    };
    // The Pinned row appears only when there is at least one pin.
    if (!tally.pinned.isEmpty())
        content.fixed.append(fixedRow(Kind::Pinned, "push-pin-duotone", tally.pinned.size()));

    struct Source
    {
        QString name;
        const Tally::Source* tally;
    };
    QList<Source> sources;
    for (auto it = tally.sources.cbegin(); it != tally.sources.cend(); ++it)
        sources.append({it.key(), &it.value()});
    // Sources are ordered by count, most first, then by collated name. Names the collator calls
    // equal, such as ones differing only in case, fall back to the order first met.
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) {
        if (a.tally->count != b.tally->count)
            return a.tally->count > b.tally->count;
        if (nameBefore(a.name, b.name) || nameBefore(b.name, a.name))
            return nameBefore(a.name, b.name);
        return a.tally->firstSeen < b.tally->firstSeen;
    });
    for (const Source& source : std::as_const(sources)) {
        const char* icon = source.name == kAssistantSource ? "brain-duotone" : "app-window-duotone";
        SidebarRow entry = row(LibrarySection::browser(source.name), icon, source.tally->count);
        entry.appId = source.tally->appId;
        content.browsers.append(std::move(entry));
    }

    content.allFolders = fixedRow(Kind::AllFolders, "folders-duotone", folderNames.size());
    content.folders.reserve(folderNames.size());
    // A custom folder without links gets a count of 0 from value().
    for (const QString& name : folderNames)
        content.folders.append({name, tally.perFolder.value(name)});
    content.settings = fixedRow(Kind::Settings, "gear-six-duotone", 0);
    content.pinned = tally.pinned;
    return content;
}

QString SidebarModel::pinnedHint(qsizetype pins)
{
    // The hint is capped at the eight keyed pins: 3 pins give "⌘1–3" and 12 give "⌘1–8", before
    // KeyGlyphs::shownText.
    return KeyGlyphs::shownText(QStringLiteral("⌘1–%1 in the tray").arg(std::min(pins, kMenuBarKeys)));
}

bool SidebarModel::nameBefore(const QString& a, const QString& b)
{
    return nameCollator().compare(a, b) < 0;
}
