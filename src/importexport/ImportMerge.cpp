#include "importexport/ImportMerge.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/Graphemes.h"
#include "importexport/BookmarkSource.h"
#include "store/FolderColors.h"
#include "store/FolderName.h"
#include "store/FolderSettings.h"
#include "store/Folders.h"
#include "store/LinkStore.h"
#include "store/OutsideInput.h"

#include <QSet>

namespace {

constexpr qsizetype kFolderNameLength = 40;

// A kept folder's name as the import uses it: trimmed and cut to the length a folder name may have here.
QString folderName(const ImportedBookmark& bookmark, const QString& from)
{
    return Graphemes::left(bookmark.folder.value_or(from).trimmed(), kFolderNameLength);
}

// Folder names found ignoring letter case, each in the spelling of its first entry.
class FoldedNames
{
public:
    void add(const QString& name) { m_names.insert(name.toCaseFolded(), name); } // an earlier entry stays
    void addAll(const QStringList& names)
    {
        for (const QString& name : names)
            add(name);
    }
    std::optional<QString> find(const QString& name) const
    {
        const auto found = m_names.constFind(name.toCaseFolded());
        return found == m_names.cend() ? std::nullopt : std::optional(found.value());
    }

private:
    QHash<QString, QString> m_names;
};

} // namespace

// The folder side of one import: the library's folders are read once at the start and kept in case-folded
// hashes, and the folders the import makes are written to the settings once at the end, so a bookmark
// costs a few look-ups whatever the size of the library and the number of new folders.
class ImportMerge::Folders
{
public:
    Folders(LinkStore& store, const QString& from) : m_store(store), m_from(from)
    {
        const QStringList names = store.folderNames();
        m_knownAtStart.addAll(store.sortChoices());
        m_knownAtStart.addAll(names);
        m_known = m_knownAtStart;
        for (const QString& name : names) {
            m_taken.insert(name.toCaseFolded());
            m_usedColors.insert(store.folderColors().color(name));
        }
        const QStringList made = store.folderSettings().importedFolders().value(from);
        m_madeBefore = QSet<QString>(made.cbegin(), made.cend());
    }

    // The folder a kept-folder bookmark goes to, making it when needed.
    QString folderFor(const ImportedBookmark& bookmark)
    {
        QString name = FolderName::normalized(folderName(bookmark, m_from));
        // A browser folder named like one the library already has gets the source's name, unless an earlier
        // import of this source made that folder; the fallback to the source's own name never does.
        if (bookmark.folder && m_knownAtStart.find(name) && !m_madeBefore.contains(name))
            name = name + QStringLiteral(" (") + m_from + u')';
        if (const std::optional<QString> existing = m_known.find(name))
            return *existing;
        // Empty, Inbox in any case, or otherwise unusable: the source's folder, which is not created.
        const std::optional<QString> trimmed = ::Folders::usableNewName(name, m_taken);
        if (!trimmed)
            return FolderName::normalized(m_from);
        m_taken.insert(trimmed->toCaseFolded());
        // Known from now on as the settings keep it, trimmed.
        m_known.add(*trimmed);
        m_made.append(name);
        return name;
    }

    // Creates the folders the import made, with their colours, and records them as this source's: one
    // assignment of each setting and one write of the settings file.
    void finish()
    {
        if (m_made.isEmpty())
            return;
        Defaults::WriteHold hold(m_store.defaults());
        m_store.folders().addFolders(m_made);
        QList<std::pair<QString, FolderColor>> colors;
        for (const QString& name : std::as_const(m_made)) {
            // The first colour no other folder shows, counting the ones made before it.
            FolderColor color = FolderColors::standard(name);
            for (FolderColor candidate : FolderColors::kAll) {
                if (!m_usedColors.contains(candidate)) {
                    color = candidate;
                    break;
                }
            }
            m_usedColors.insert(color);
            colors.append({name, color});
        }
        m_store.folderColors().set(colors);
        // Assigning the setting writes its defaults key and marks the synced settings changed.
        FolderSettings& settings = m_store.folderSettings();
        FolderSettings::NameListMap made = settings.importedFolders();
        made[m_from] += m_made;
        settings.setImportedFolders(made);
    }

private:
    LinkStore& m_store;
    QString m_from;
    FoldedNames m_knownAtStart; // the folders filing offers, then the folders in use, as the import began
    FoldedNames m_known;        // the same with the folders made since
    QSet<QString> m_taken;      // the folders in use and made since, case-folded
    QSet<FolderColor> m_usedColors;
    QSet<QString> m_madeBefore; // what earlier imports of this source made
    QStringList m_made;
};

template <class Take>
void ImportMerge::eachNew(const LinkStore& store, const QList<ImportedBookmark>& bookmarks, const QString& from,
                          bool keepFolders, Take take)
{
    QSet<QString> held;
    held.reserve(store.links().size() + bookmarks.size());
    for (const SavedLink& link : store.links())
        held.insert(link.url);
    for (const ImportedBookmark& bookmark : bookmarks) {
        // Exact prefix: http and https pass, HTTP in capitals, ftp:, javascript: and place: do not.
        if (!bookmark.url.startsWith(QStringLiteral("http")))
            continue;
        if (held.contains(bookmark.url))
            continue;
        // Over a size limit the row is skipped like any other it cannot take; checked on the bookmark's own
        // texts, before a folder is made for it.
        if (!OutsideInput::fits(OutsideInput::Field::Address, bookmark.url) ||
            !OutsideInput::fits(OutsideInput::Field::Title, bookmark.title.isEmpty() ? bookmark.url : bookmark.title) ||
            (keepFolders && !OutsideInput::fits(OutsideInput::Field::Folder, folderName(bookmark, from))))
            continue;
        held.insert(bookmark.url);
        take(bookmark);
    }
}

int ImportMerge::newCount(const LinkStore& store, const QList<ImportedBookmark>& bookmarks, const QString& from,
                          bool keepFolders)
{
    int count = 0;
    eachNew(store, bookmarks, from, keepFolders, [&count](const ImportedBookmark&) { ++count; });
    return count;
}

ImportMerge::Result ImportMerge::importBookmarks(LinkStore& store, const QList<ImportedBookmark>& bookmarks,
                                                 const QString& from, const std::optional<QString>& sourceID,
                                                 bool keepFolders)
{
    std::optional<Folders> folders;
    if (keepFolders)
        folders.emplace(store, from);
    const bool fromFile = sourceID == BookmarkSource::kFileId;
    const QDateTime now = store.clock().now();

    QList<NewLink> added;
    eachNew(store, bookmarks, from, keepFolders, [&](const ImportedBookmark& bookmark) {
        NewLink link{.url = bookmark.url,
                     .title = bookmark.title.isEmpty() ? bookmark.url : bookmark.title,
                     .folder = keepFolders ? std::optional(folders->folderFor(bookmark)) : std::nullopt,
                     .savedAt = bookmark.added.value_or(now)};
        if (!fromFile) {
            link.source = from;
            link.sourceID = sourceID;
        }
        added.append(std::move(link));
    });
    if (folders)
        folders->finish();

    // An Inbox import is handed to filing; a folder-keeping one names every folder and is never filed.
    const bool written = store.newLinks().saveAll(added);
    return {int(added.size()), int(bookmarks.size() - added.size()), written};
}
