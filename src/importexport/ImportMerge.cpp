#include "importexport/ImportMerge.h"

#include "base/Clock.h"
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

// The first entry equal to `name` ignoring letter case, in the entry's own spelling.
std::optional<QString> has(const QStringList& names, const QString& name)
{
    for (const QString& entry : names) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return std::nullopt;
}

// A kept folder's name as the import uses it: trimmed and cut to the length a folder name may have here.
QString folderName(const ImportedBookmark& bookmark, const QString& from)
{
    return Graphemes::left(bookmark.folder.value_or(from).trimmed(), kFolderNameLength);
}

QStringList knownFolders(const LinkStore& store)
{
    return store.sortChoices() + store.folderNames();
}

} // namespace

ImportMerge::Result ImportMerge::importBookmarks(LinkStore& store, const QList<ImportedBookmark>& bookmarks,
                                                 const QString& from, const std::optional<QString>& sourceID,
                                                 bool keepFolders)
{
    QSet<QString> held;
    for (const SavedLink& link : store.links())
        held.insert(link.url);
    const QStringList knownAtStart = knownFolders(store);
    const bool fromFile = sourceID == BookmarkSource::kFileId;
    const QDateTime now = store.clock().now();

    QList<NewLink> added;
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
        NewLink link{.url = bookmark.url,
                     .title = bookmark.title.isEmpty() ? bookmark.url : bookmark.title,
                     .folder =
                         keepFolders ? std::optional(folderFor(store, bookmark, from, knownAtStart)) : std::nullopt,
                     .savedAt = bookmark.added.value_or(now)};
        if (!fromFile) {
            link.source = from;
            link.sourceID = sourceID;
        }
        added.append(std::move(link));
    }

    // An Inbox import is handed to filing; a folder-keeping one names every folder and is never filed.
    store.newLinks().saveAll(added);
    return {int(added.size()), int(bookmarks.size() - added.size())};
}

QString ImportMerge::folderFor(LinkStore& store, const ImportedBookmark& bookmark, const QString& from,
                               const QStringList& knownAtStart)
{
    QString name = FolderName::normalized(folderName(bookmark, from));
    // A browser folder named like one the library already has gets the source's name, unless an earlier
    // import of this source made that folder; the fallback to the source's own name never does.
    if (bookmark.folder) {
        const QStringList made = store.folderSettings().importedFolders().value(from);
        if (has(knownAtStart, name) && !made.contains(name))
            name = name + QStringLiteral(" (") + from + u')';
    }
    if (const std::optional<QString> existing = has(knownFolders(store), name))
        return *existing;
    // Empty, Inbox in any case, or otherwise unusable: the source's folder, which is not created.
    if (store.folders().folderNameProblem(name))
        return FolderName::normalized(from);
    createFolder(store, name, from);
    return name;
}

void ImportMerge::createFolder(LinkStore& store, const QString& name, const QString& from)
{
    store.folders().addFolder(name);

    FolderColors& colors = store.folderColors();
    QSet<FolderColor> used;
    for (const QString& folder : store.folderNames()) {
        if (folder != name)
            used.insert(colors.color(folder));
    }
    FolderColor color = FolderColors::standard(name);
    for (FolderColor candidate : FolderColors::kAll) {
        if (!used.contains(candidate)) {
            color = candidate;
            break;
        }
    }
    colors.set(color, name);

    // Assigning the setting writes its defaults key and marks the synced settings changed.
    FolderSettings& settings = store.folderSettings();
    FolderSettings::NameListMap made = settings.importedFolders();
    made[from].append(name);
    settings.setImportedFolders(made);
}
