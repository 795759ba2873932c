#include "sidebar/SidebarModel.h"

#include "base/Clock.h"
#include "base/KeyGlyphs.h"
#include "store/LinkStore.h"

#include <QCollator>
#include <QHash>
#include <algorithm>

namespace {

constexpr qint64 kNapSeconds = 7'776'000; // 90 days
constexpr qsizetype kMenuBarKeys = 8;     // the popover opens the first eight pins by key
// Every folder row shares its icon's name; a library can hold tens of thousands of folders.
const QString kFolderIcon = QStringLiteral("folder-simple-duotone");

SidebarRow row(LibrarySection section, const char* icon, qsizetype count, bool pill = false)
{
    QString title = section.title();
    return {std::move(section), QString::fromLatin1(icon), std::move(title), count, pill, false, std::nullopt};
}

SidebarRow fixedRow(LibrarySection::Kind kind, const char* icon, qsizetype count, bool pill = false)
{
    return row(LibrarySection::fixed(kind), icon, count, pill);
}

// A folder's place in the store's folder order (LinkStore::orderFolderNames): its name's code points in the
// canonical form, then the name itself.
QList<uint> orderKey(const QString& name)
{
    return name.normalized(QString::NormalizationForm_C).toUcs4();
}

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

SidebarRow::Trailing SidebarRow::trailing() const
{
    if (pill && count > 0)
        return Trailing::Pill;
    return count > 0 || tinted ? Trailing::Count : Trailing::None;
}

bool SidebarRow::dot() const
{
    return count > 0 && (pill || section == LibrarySection::fixed(LibrarySection::Kind::Unread));
}

QString SidebarRow::help(bool collapsed) const
{
    if (!collapsed)
        return {};
    return count > 0 ? title + QStringLiteral(" · ") + QString::number(count) : title;
}

SidebarModel::SidebarModel(const LinkStore& store, const Clock& clock, QObject* parent)
    : QObject(parent), m_store(store), m_clock(clock), m_tally(tally(store.links())), m_seen(store.revision())
{
    orderAfresh();
    m_content = contentOf(m_tally, orderedNames(), clock.now());
    connect(&store, &LinkStore::linksChanged, this, &SidebarModel::linksChanged);
    connect(&store.folderSettings(), &FolderSettings::customFoldersChanged, this, [this] {
        m_customChanged = true;
        refresh();
    });
}

void SidebarModel::refresh()
{
    show();
}

void SidebarModel::linksChanged()
{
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

void SidebarModel::orderAfresh()
{
    QSet<QString> names;
    names.reserve(m_tally.perFolder.size());
    for (auto it = m_tally.perFolder.cbegin(); it != m_tally.perFolder.cend(); ++it)
        names.insert(it.key());
    for (const QString& custom : m_store.folderSettings().customFolders())
        names.insert(custom);
    m_ordered.clear();
    m_ordered.reserve(std::size_t(names.size()));
    for (const QString& name : std::as_const(names))
        m_ordered.emplace_back(orderKey(name), name);
    std::sort(m_ordered.begin(), m_ordered.end());
    m_tally.fresh = false;
    m_tally.track = true;
    m_tally.folderMoves.clear();
    m_tally.touched.clear();
    m_customChanged = false;
}

QStringList SidebarModel::orderedNames() const
{
    QStringList names;
    names.reserve(qsizetype(m_ordered.size()));
    for (const auto& entry : m_ordered)
        names.append(entry.second);
    return names;
}

int SidebarModel::folderRow(const QString& name) const
{
    const std::pair<QList<uint>, QString> entry{orderKey(name), name};
    const auto at = std::lower_bound(m_ordered.begin(), m_ordered.end(), entry);
    return at != m_ordered.end() && *at == entry ? int(at - m_ordered.begin()) : -1;
}

SidebarRow SidebarModel::folderRowFor(const QString& name) const
{
    return {LibrarySection::folder(name), kFolderIcon, name, m_tally.perFolder.value(name), false, true, std::nullopt};
}

bool SidebarModel::followFolders()
{
    if (m_tally.folderMoves.isEmpty())
        return false;
    const QStringList custom = m_store.folderSettings().customFolders();
    bool changed = false;
    // The folder rows shown follow the order: a row put in or taken out where its folder stands.
    for (const auto& [name, came] : std::as_const(m_tally.folderMoves)) {
        std::pair<QList<uint>, QString> entry{orderKey(name), name};
        const auto at = std::lower_bound(m_ordered.begin(), m_ordered.end(), entry);
        const bool listed = at != m_ordered.end() && *at == entry;
        const qsizetype row = at - m_ordered.begin();
        if (came && !listed) {
            m_ordered.insert(at, std::move(entry));
            m_content.folders.insert(row, folderRowFor(name));
            changed = true;
        } else if (!came && listed && !m_tally.perFolder.contains(name) && !custom.contains(name)) {
            m_ordered.erase(at);
            m_content.folders.remove(row);
            changed = true;
        }
    }
    m_tally.folderMoves.clear();
    return changed;
}

void SidebarModel::show()
{
    const QDateTime now = m_clock.now();
    if (m_tally.fresh || m_customChanged) {
        orderAfresh();
        SidebarContent next = contentOf(m_tally, orderedNames(), now);
        const bool same = next.fixed == m_content.fixed && next.browsers == m_content.browsers &&
                          next.allFolders == m_content.allFolders && next.folders == m_content.folders &&
                          next.pinned == m_content.pinned;
        m_content = std::move(next);
        m_tally.touched.clear();
        m_changedFolders.reset();
        if (!same)
            emit changed();
        return;
    }
    // Folders that came or went are rows put in or taken out; of the others, only the rows of the folders whose
    // counts changed are made again.
    const bool moved = followFolders();
    SidebarContent next = contentOf(m_tally, {}, now);
    next.allFolders.count = qsizetype(m_ordered.size());
    bool same = !moved && next.fixed == m_content.fixed && next.browsers == m_content.browsers &&
                next.allFolders == m_content.allFolders && next.pinned == m_content.pinned;
    QList<int> rows;
    for (const QString& name : std::as_const(m_tally.touched)) {
        const int at = folderRow(name);
        const qsizetype count = m_tally.perFolder.value(name);
        if (at < 0 || m_content.folders.at(at).count == count)
            continue;
        m_content.folders[at].count = count;
        rows.append(at);
    }
    m_tally.touched.clear();
    same = same && rows.isEmpty();
    std::sort(rows.begin(), rows.end());
    next.folders = std::move(m_content.folders);
    m_content = std::move(next);
    if (moved)
        m_changedFolders.reset();
    else
        m_changedFolders = std::move(rows);
    if (!same)
        emit changed();
}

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
    std::sort(tally.unreadTimes.begin(), tally.unreadTimes.end());
    std::stable_sort(tally.pinned.begin(), tally.pinned.end(),
                     [](const SavedLink& a, const SavedLink& b) { return *a.pin < *b.pin; });
    return tally;
}

SidebarContent SidebarModel::compute(const QList<SavedLink>& links, const QStringList& customFolders,
                                     const QDateTime& now)
{
    return compute(tally(links), customFolders, now);
}

QStringList SidebarModel::folderOrder(const Tally& tally, const QStringList& customFolders)
{
    QSet<QString> names;
    names.reserve(tally.perFolder.size() + customFolders.size());
    for (auto it = tally.perFolder.cbegin(); it != tally.perFolder.cend(); ++it)
        names.insert(it.key());
    for (const QString& custom : customFolders)
        names.insert(custom);
    return LinkStore::orderFolderNames(names);
}

SidebarContent SidebarModel::compute(const Tally& tally, const QStringList& customFolders, const QDateTime& now)
{
    return contentOf(tally, folderOrder(tally, customFolders), now);
}

SidebarContent SidebarModel::contentOf(const Tally& tally, const QStringList& folderNames, const QDateTime& now)
{
    const qint64 napCutoff = now.toMSecsSinceEpoch() - kNapSeconds * 1000;
    const qsizetype unread = qsizetype(tally.unreadTimes.size());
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
    for (const QString& name : folderNames)
        content.folders.append(
            {LibrarySection::folder(name), kFolderIcon, name, tally.perFolder.value(name), false, true, std::nullopt});
    content.settings = fixedRow(Kind::Settings, "gear-six-duotone", 0);
    content.pinned = tally.pinned;
    return content;
}

QString SidebarModel::pinnedHint(qsizetype pins)
{
    return KeyGlyphs::shownText(QStringLiteral("⌘1–%1 in the tray").arg(std::min(pins, kMenuBarKeys)));
}

bool SidebarModel::nameBefore(const QString& a, const QString& b)
{
    return nameCollator().compare(a, b) < 0;
}
