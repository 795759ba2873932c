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

SidebarRow row(LibrarySection section, const char* icon, qsizetype count, bool pill = false)
{
    QString title = section.title();
    return {std::move(section), QString::fromLatin1(icon), std::move(title), count, pill, false, std::nullopt};
}

SidebarRow fixedRow(LibrarySection::Kind kind, const char* icon, qsizetype count, bool pill = false)
{
    return row(LibrarySection::fixed(kind), icon, count, pill);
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
    m_content = compute(m_tally, store.folderSettings().customFolders(), clock.now());
    connect(&store, &LinkStore::linksChanged, this, &SidebarModel::linksChanged);
    connect(&store.folderSettings(), &FolderSettings::customFoldersChanged, this, &SidebarModel::refresh);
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

void SidebarModel::show()
{
    SidebarContent next = compute(m_tally, m_store.folderSettings().customFolders(), m_clock.now());
    const bool same = next.fixed == m_content.fixed && next.browsers == m_content.browsers &&
                      next.allFolders == m_content.allFolders && next.folders == m_content.folders &&
                      next.pinned == m_content.pinned;
    m_content = std::move(next);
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
        qsizetype& count = perFolder[link.folder];
        count += by;
        if (count <= 0)
            perFolder.remove(link.folder);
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

SidebarContent SidebarModel::compute(const Tally& tally, const QStringList& customFolders, const QDateTime& now)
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

    QSet<QString> names;
    for (auto it = tally.perFolder.cbegin(); it != tally.perFolder.cend(); ++it)
        names.insert(it.key());
    for (const QString& custom : customFolders)
        names.insert(custom);
    const QStringList folderNames = LinkStore::orderFolderNames(names);
    content.allFolders = fixedRow(Kind::AllFolders, "folders-duotone", folderNames.size());
    for (const QString& name : folderNames) {
        SidebarRow entry = row(LibrarySection::folder(name), "folder-simple-duotone", tally.perFolder.value(name));
        entry.tinted = true;
        content.folders.append(std::move(entry));
    }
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
