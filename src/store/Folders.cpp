/*
 * Validates folder names and adds, renames and deletes folders, keeping the links, the folder
 * settings, the colours and the notes in step under the same normalised name. recordBehind decides
 * which setting stands behind a name: the custom list, a rename of a built-in, or the built-in
 * list itself. Link edits go through m_store.change with refile, and the settings are rewritten
 * around them. deleteFolders records one Deleted per name and hands the list to the notice's Undo
 * callback. undoDelete replays that list in reverse inside a single change.
 */
#include "store/Folders.h"

#include "store/FolderColors.h"
#include "store/FolderName.h"
#include "store/FolderSettings.h"
#include "store/LinkStore.h"
#include "store/Notice.h"

#include <QPointer>
#include <QSet>

namespace {

bool sameIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// What stands behind a folder name: a custom folder, a built-in folder (under its own name or one the user
// gave it), or nothing but the links that carry the name.
struct Record
{
    enum class Kind
    {
        Custom,
        BuiltIn,
        None,
    };
    Kind kind = Kind::None;
    QString builtIn; // the built-in name, for Kind::BuiltIn
};

// The custom list is checked first, then the rename values (which give back the built-in key),
// then the built-in names as they stand. A name that matches none of these is carried only by
// links and yields Kind::None.
Record recordBehind(const FolderSettings& settings, const QString& name)
{
    if (settings.customFolders().contains(name))
        return {Record::Kind::Custom, {}};
    const FolderSettings::NameMap& renames = settings.folderRenames();
    for (auto it = renames.begin(); it != renames.end(); ++it) {
        if (it.value() == name)
            return {Record::Kind::BuiltIn, it.key()};
    }
    if (FolderSettings::builtIns.contains(name))
        return {Record::Kind::BuiltIn, name};
    return {};
}

} // namespace

// Everything one folder's deletion changed, so that Undo can reverse exactly those edits and keep whatever
// else changed in the meantime.
struct Folders::Deleted
{
    QString name;
    Record record;
    // Stays -1 unless the folder was custom. It then holds the folder's index in the custom list
    // before removal, so Undo can put the folder back in place.
    qsizetype customPosition = -1;
    std::optional<QString> rename; // the built-in folder's name before the deletion
    FolderColor color = FolderColor::Butter;
    std::optional<QString> note;
    // Ids of the active links this deletion sent to Inbox, and only those, so Undo refiles nothing
    // else.
    QList<QUuid> moved;
};

namespace {

// Puts every link that `which` selects into `folder`.
void refile(LibraryEdit& edit, const std::function<bool(const SavedLink&)>& which, const QString& folder)
{
    // editAll is told whether any link changed. Links already in `folder` are left alone, so a
    // refile that matches nothing reports no change.
    edit.editAll([&](QList<SavedLink>& links) {
        bool changed = false;
        for (SavedLink& link : links) {
            if (which(link) && link.folder != folder) {
                link.folder = folder;
                changed = true;
            }
        }
        return changed;
    });
}

// For example, one name with three links moved gives "Deleted “Reading” · 3 links moved to Inbox",
// and two names with one link gives "Deleted 2 folders · 1 link moved to Inbox".
QString deleteNoticeText(const QStringList& names, qsizetype moved)
{
    QString text = names.size() == 1 ? QStringLiteral("Deleted “%1”").arg(names.first())
                                     : QStringLiteral("Deleted %1 folders").arg(names.size());
    if (moved > 0)
        text += QStringLiteral(" · %1 link%2 moved to Inbox").arg(moved).arg(moved == 1 ? "" : "s");
    return text;
}

} // namespace

std::optional<QString> Folders::folderNameProblem(const QString& name, const std::optional<QString>& renaming) const
{
    const QString trimmed = FolderName::normalized(name.trimmed());
    if (trimmed.isEmpty())
        return QStringLiteral("Give the folder a name.");
    if (sameIgnoringCase(trimmed, SavedLink::kInbox))
        return QStringLiteral("Inbox is reserved for links still being sorted.");
    // The folder being renamed is skipped by exact match, so a rename that only changes letter
    // case, such as "work" to "Work", does not clash with itself.
    for (const QString& existing : m_store.folderNames()) {
        if (renaming && existing == FolderName::normalized(*renaming))
            continue;
        if (sameIgnoringCase(existing, trimmed))
            return QStringLiteral("You already have a folder called %1.").arg(existing);
    }
    return std::nullopt;
}

std::optional<QString> Folders::usableNewName(const QString& name, const QSet<QString>& takenFolded)
{
    const QString trimmed = FolderName::normalized(name.trimmed());
    // These are the rules of folderNameProblem, checked against a set folded in advance so that
    // many names cost one fold of the existing folders.
    if (trimmed.isEmpty() || sameIgnoringCase(trimmed, SavedLink::kInbox) ||
        takenFolded.contains(trimmed.toCaseFolded()))
        return std::nullopt;
    return trimmed;
}

void Folders::addFolders(const QStringList& names)
{
    // The folders as folderNameProblem() sees them, folded once for all the names.
    QSet<QString> taken;
    for (const QString& existing : m_store.folderNames())
        taken.insert(existing.toCaseFolded());
    QStringList added;
    QSet<QString> addedFolded;
    for (const QString& name : names) {
        const std::optional<QString> usable = usableNewName(name, taken);
        if (!usable)
            continue;
        const QString folded = usable->toCaseFolded();
        // Each accepted name joins `taken`, so a later name in the same call that differs only in
        // case is dropped. Given {"Read", "read"}, only "Read" is added.
        taken.insert(folded);
        addedFolded.insert(folded);
        added.append(*usable);
    }
    if (added.isEmpty())
        return;
    FolderSettings& settings = m_store.folderSettings();
    settings.setCustomFolders(settings.customFolders() + added);
    QStringList avoid = settings.avoidFolders();
    // Removing the added names from the avoid list, ignoring case, lets filing propose them again.
    avoid.removeIf([&](const QString& entry) { return addedFolded.contains(entry.toCaseFolded()); });
    settings.setAvoidFolders(avoid);
}

void Folders::renameFolder(const QString& fromName, const QString& to)
{
    const QString from = FolderName::normalized(fromName);
    const QString trimmed = FolderName::normalized(to.trimmed());
    // Only an exact match returns early here, so a case-only rename goes ahead.
    if (trimmed == from || folderNameProblem(trimmed, from))
        return;

    const auto inFolder = [&](const SavedLink& link) { return link.folder == from; };
    // The links move first, archived ones included, since inFolder does not look at archivedAt.
    m_store.change([&](LibraryEdit& edit) { refile(edit, inFolder, trimmed); });

    FolderSettings& settings = m_store.folderSettings();
    // The record is looked up by the old name before any setting changes. For Kind::Custom, this
    // guarantees indexOf below finds `from`.
    const Record record = recordBehind(settings, from);
    if (record.kind == Record::Kind::Custom) {
        QStringList custom = settings.customFolders();
        custom[custom.indexOf(from)] = trimmed;
        settings.setCustomFolders(custom);
    } else if (record.kind == Record::Kind::BuiltIn) {
        FolderSettings::NameMap renames = settings.folderRenames();
        // The key is the built-in's own name, so renaming an already renamed built-in replaces its
        // earlier rename instead of chaining names.
        renames.insert(record.builtIn, trimmed);
        settings.setFolderRenames(renames);
    }

    m_store.folderColors().rename(from, trimmed);

    FolderSettings::NameMap notes = settings.folderNotes();
    // The note leaves the old name whether or not the folder had one. It is stored under the new
    // name only when it existed.
    const std::optional<QString> note =
        notes.contains(from) ? std::optional<QString>(notes.take(from)) : std::optional<QString>();
    settings.setFolderNotes(notes);
    if (note) {
        notes.insert(trimmed, *note);
        settings.setFolderNotes(notes);
    }
}

void Folders::deleteFolders(const QStringList& given)
{
    const QStringList names = FolderName::normalized(given);
    if (names.isEmpty())
        return;
    FolderSettings& settings = m_store.folderSettings();
    FolderColors& colors = m_store.folderColors();
    QList<Deleted> deleted;
    QList<QUuid> moved; // a repeated name can collect no link twice: its links have left the folder

    // The folder settings change as each folder goes; the links are written once, after the last.
    m_store.change([&](LibraryEdit& edit) {
        for (const QString& name : names) {
            Deleted folder;
            folder.name = name;
            folder.record = recordBehind(settings, name);
            // Archived links keep the folder name; only active links leave for Inbox.
            const auto activeInFolder = [&](const SavedLink& link) { return !link.archivedAt && link.folder == name; };
            // Ids are collected before refile from the edit's current links. A name repeated in
            // `names` therefore finds no links the second time.
            for (const SavedLink& link : edit.links()) {
                if (activeInFolder(link))
                    folder.moved.append(link.id);
            }
            // The colour is captured before forget() so Undo can restore it.
            folder.color = colors.color(name);

            refile(edit, activeInFolder, SavedLink::kInbox);

            if (folder.record.kind == Record::Kind::Custom) {
                QStringList custom = settings.customFolders();
                folder.customPosition = custom.indexOf(name);
                custom.removeAt(folder.customPosition);
                settings.setCustomFolders(custom);
            } else if (folder.record.kind == Record::Kind::BuiltIn) {
                // The built-in's own name is appended, not the shown name, so Undo removes exactly
                // this entry. Its rename is taken out and kept.
                settings.setDeletedBuiltIns(settings.deletedBuiltIns() + QStringList{folder.record.builtIn});
                FolderSettings::NameMap renames = settings.folderRenames();
                if (renames.contains(folder.record.builtIn))
                    folder.rename = renames.take(folder.record.builtIn);
                settings.setFolderRenames(renames);
            }

            colors.forget(name);
            // The avoid list keeps filing from proposing the name. The check keeps it from being
            // added twice.
            if (!settings.avoidFolders().contains(name))
                settings.setAvoidFolders(settings.avoidFolders() + QStringList{name});

            FolderSettings::NameMap notes = settings.folderNotes();
            if (notes.contains(name))
                folder.note = notes.take(name);
            settings.setFolderNotes(notes);

            moved += folder.moved;
            deleted.append(folder);
        }
    });

    // The moved links are looked up again after the change and only those are passed to
    // sortInBackground.
    const QSet<QUuid> movedIds(moved.begin(), moved.end());
    QList<SavedLink> batch;
    for (const SavedLink& link : m_store.links()) {
        if (movedIds.contains(link.id))
            batch.append(link);
    }
    if (!batch.isEmpty())
        m_store.sortInBackground(batch, false, false);

    // QPointer makes the Undo callback do nothing if the store has gone by the time Undo is
    // chosen.
    QPointer<LinkStore> store(&m_store);
    m_store.notice().show(QStringLiteral("folder-minus-duotone"), deleteNoticeText(names, moved.size()),
                          [store, deleted] {
                              if (store)
                                  undoDelete(*store, deleted);
                          });
}

// Reverses each deletion by its own edits, the last deleted folder first, and writes the library once.
void Folders::undoDelete(LinkStore& store, const QList<Deleted>& deleted)
{
    FolderSettings& settings = store.folderSettings();
    store.change([&](LibraryEdit& edit) {
        for (auto it = deleted.crbegin(); it != deleted.crend(); ++it) {
            const Deleted& folder = *it;
            // A custom folder is put back only if it is not in the list already. Its position is
            // clamped: a position of 5 in a list now holding 3 inserts at 3, the end.
            if (folder.record.kind == Record::Kind::Custom && !settings.customFolders().contains(folder.name)) {
                QStringList custom = settings.customFolders();
                custom.insert(qMin(folder.customPosition, custom.size()), folder.name);
                settings.setCustomFolders(custom);
            } else if (folder.record.kind == Record::Kind::BuiltIn) {
                QStringList builtIns = settings.deletedBuiltIns();
                // lastIndexOf removes the most recent entry for that built-in, the one this
                // deletion appended.
                const qsizetype at = builtIns.lastIndexOf(folder.record.builtIn);
                if (at >= 0) {
                    builtIns.removeAt(at);
                    settings.setDeletedBuiltIns(builtIns);
                }
                if (folder.rename) {
                    FolderSettings::NameMap renames = settings.folderRenames();
                    renames.insert(folder.record.builtIn, *folder.rename);
                    settings.setFolderRenames(renames);
                }
            }

            store.folderColors().set(folder.color, folder.name);

            QStringList avoid = settings.avoidFolders();
            // Every entry exactly equal to the name leaves the avoid list, so filing may propose
            // it again.
            avoid.removeAll(folder.name);
            settings.setAvoidFolders(avoid);

            if (folder.note) {
                FolderSettings::NameMap notes = settings.folderNotes();
                notes.insert(folder.name, *folder.note);
                settings.setFolderNotes(notes);
            }

            const QSet<QUuid> ids(folder.moved.begin(), folder.moved.end());
            const auto wasMoved = [&](const SavedLink& link) { return ids.contains(link.id); };
            // Each recorded link returns to the folder from wherever it is now. An id whose link
            // no longer exists matches nothing.
            refile(edit, wasMoved, folder.name);
        }
    });
}
