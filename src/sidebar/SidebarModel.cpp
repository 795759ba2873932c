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
    : QObject(parent), m_store(store), m_clock(clock)
{
    m_content = compute(store.links(), store.folderSettings().customFolders(), clock.now());
    connect(&store, &LinkStore::linksChanged, this, &SidebarModel::refresh);
    connect(&store.folderSettings(), &FolderSettings::customFoldersChanged, this, &SidebarModel::refresh);
}

void SidebarModel::refresh()
{
    SidebarContent next = compute(m_store.links(), m_store.folderSettings().customFolders(), m_clock.now());
    const bool same = next.fixed == m_content.fixed && next.browsers == m_content.browsers &&
                      next.allFolders == m_content.allFolders && next.folders == m_content.folders &&
                      next.pinned == m_content.pinned;
    m_content = std::move(next);
    if (!same)
        emit changed();
}

SidebarContent SidebarModel::compute(const QList<SavedLink>& links, const QStringList& customFolders,
                                     const QDateTime& now)
{
    struct Source
    {
        QString name;
        qsizetype count = 0;
        std::optional<QString> appId;
    };

    // One pass over the library; the folder and source tallies are hashed, never a scan per folder.
    const qint64 napCutoff = now.toMSecsSinceEpoch() - kNapSeconds * 1000;
    qsizetype inbox = 0, active = 0, unread = 0, napping = 0, archived = 0;
    QHash<QString, qsizetype> perFolder;
    QHash<QString, qsizetype> sourceIndex;
    QList<Source> sources;
    QList<SavedLink> pinned;
    for (const SavedLink& link : links) {
        if (link.archivedAt) {
            ++archived;
            continue;
        }
        ++active;
        if (link.folder == SavedLink::kInbox)
            ++inbox;
        else
            ++perFolder[link.folder];
        if (!link.openedAt) {
            ++unread;
            if (link.savedAt.toMSecsSinceEpoch() < napCutoff)
                ++napping;
        }
        if (link.source) {
            auto found = sourceIndex.constFind(*link.source);
            if (found == sourceIndex.cend())
                found = sourceIndex.insert(*link.source, [&sources, &link] {
                    sources.append({*link.source, 0, std::nullopt});
                    return sources.size() - 1;
                }());
            Source& source = sources[*found];
            ++source.count;
            if (!source.appId && link.sourceID)
                source.appId = link.sourceID;
        }
        if (link.pin)
            pinned.append(link);
    }
    std::stable_sort(pinned.begin(), pinned.end(),
                     [](const SavedLink& a, const SavedLink& b) { return *a.pin < *b.pin; });

    using Kind = LibrarySection::Kind;
    SidebarContent content;
    content.fixed = {
        fixedRow(Kind::Inbox, "tray-duotone", inbox, true),
        fixedRow(Kind::All, "books-duotone", active),
        fixedRow(Kind::Unread, "eye-closed-duotone", unread),
        fixedRow(Kind::Napping, "hourglass-medium-duotone", napping),
        fixedRow(Kind::Archive, "archive-duotone", archived),
    };
    if (!pinned.isEmpty())
        content.fixed.append(fixedRow(Kind::Pinned, "push-pin-duotone", pinned.size()));

    std::stable_sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) {
        if (a.count != b.count)
            return a.count > b.count;
        return nameBefore(a.name, b.name);
    });
    for (Source& source : sources) {
        const char* icon = source.name == kAssistantSource ? "brain-duotone" : "app-window-duotone";
        SidebarRow entry = row(LibrarySection::browser(source.name), icon, source.count);
        entry.appId = std::move(source.appId);
        content.browsers.append(std::move(entry));
    }

    QSet<QString> names;
    for (auto it = perFolder.cbegin(); it != perFolder.cend(); ++it)
        names.insert(it.key());
    for (const QString& custom : customFolders)
        names.insert(custom);
    const QStringList folderNames = LinkStore::orderFolderNames(names);
    content.allFolders = fixedRow(Kind::AllFolders, "folders-duotone", folderNames.size());
    for (const QString& name : folderNames) {
        SidebarRow entry = row(LibrarySection::folder(name), "folder-simple-duotone", perFolder.value(name));
        entry.tinted = true;
        content.folders.append(std::move(entry));
    }
    content.settings = fixedRow(Kind::Settings, "gear-six-duotone", 0);
    content.pinned = std::move(pinned);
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
