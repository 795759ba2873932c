/*
 * Takes links out of the active library and back. Each operation makes its edits in one
 * m_store.change() call, whose callback works on a LibraryEdit, and only then shows a notice
 * through m_store.notice(). Archiving offers Undo through a callback that reaches the store
 * through a QPointer, so the callback does nothing once the store is destroyed. Restoring a set
 * reuses the single restore quietly and shows one notice for all. clearAll() empties the list
 * before it resets folder settings and colours and emits clearedAll().
 */
#include "store/LinkArchive.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/Prefs.h"
#include "store/LinkStore.h"
#include "store/Notice.h"
#include "store/ToastTexts.h"

#include <QPointer>

namespace {

const QString kArchiveIcon = QStringLiteral("archive-duotone");
const QString kRestoreIcon = QStringLiteral("arrow-counter-clockwise-duotone");
const QString kTrashIcon = QStringLiteral("trash-duotone");

} // namespace

void LinkArchive::archive(SavedLink link)
{
    // Only the id goes into the Undo callback, not the whole link copy.
    const QUuid id = link.id;
    const QDateTime now = m_store.clock().now();
    m_store.change(
        [&](LibraryEdit& edit) { return edit.edit(id, [&](SavedLink& stored) { stored.archivedAt = now; }); });
    // QPointer turns null when the LinkStore is destroyed, so an Undo pressed after that is
    // ignored instead of reaching a dead store.
    QPointer<LinkStore> weak(&m_store);
    m_store.notice().show(kArchiveIcon, ToastTexts::movedToArchive(), [weak, id] {
        if (weak)
            weak->change(
                [&](LibraryEdit& edit) { return edit.edit(id, [](SavedLink& stored) { stored.archivedAt.reset(); }); });
    });
}

void LinkArchive::archive(const Ids& ids)
{
    const QDateTime now = m_store.clock().now();
    m_store.change([&](LibraryEdit& edit) {
        edit.editAll([&](QList<SavedLink>& list) {
            bool changed = false;
            for (SavedLink& link : list) {
                // Links already archived get the new time too; a set that matches no stored link
                // makes editAll() report no change.
                if (ids.contains(link.id)) {
                    link.archivedAt = now;
                    changed = true;
                }
            }
            return changed;
        });
    });
    QPointer<LinkStore> weak(&m_store);
    m_store.notice().show(kArchiveIcon, ToastTexts::movedToArchive(ids.size()), [weak, ids] {
        if (!weak)
            return;
        weak->change([&](LibraryEdit& edit) {
            edit.editAll([&](QList<SavedLink>& list) {
                bool changed = false;
                for (SavedLink& link : list) {
                    // Only links still archived are reset and counted, so a link restored in the
                    // meantime does not make the Undo report an edit.
                    if (ids.contains(link.id) && link.archivedAt) {
                        link.archivedAt.reset();
                        changed = true;
                    }
                }
                return changed;
            });
        });
    });
}

void LinkArchive::restore(SavedLink link, bool quietly)
{
    // The stored copy knows the folder the link really left from; a copy held by a view may be stale.
    const SavedLink* stored = m_store.find(link.id);
    const QString folder = stored ? stored->folder : link.folder;
    // Example: a link archived from "Recipes" after that folder was deleted finds it neither among
    // the folder names nor among the sort choices, so it returns to Inbox and the notice names
    // Inbox.
    const bool gone = folder != SavedLink::kInbox && !m_store.folderNames().contains(folder) &&
                      !m_store.folderSettings().sortChoices().contains(folder);

    m_store.change([&](LibraryEdit& edit) {
        return edit.edit(link.id, [&](SavedLink& s) {
            s.archivedAt.reset();
            if (gone)
                s.folder = SavedLink::kInbox;
        });
    });

    if (gone && Prefs::autoSort(m_store.defaults())) {
        // The link is looked up again because the change above may have left earlier pointers into
        // the store's list invalid.
        if (const SavedLink* again = m_store.find(link.id))
            m_store.sortInBackground({*again}, true, false);
    }
    if (!quietly) {
        const QString text = ToastTexts::restoredTo(gone ? SavedLink::kInbox : folder);
        m_store.notice().show(kRestoreIcon, text, {});
    }
}

void LinkArchive::restore(const Ids& ids)
{
    // The loop runs over a copy because each restore() below changes the store's list.
    const QList<SavedLink> snapshot = m_store.links();
    for (const SavedLink& link : snapshot) {
        if (ids.contains(link.id))
            restore(link, true);
    }
    m_store.notice().show(kRestoreIcon, ToastTexts::restored(ids.size()), {});
}

void LinkArchive::deleteLink(SavedLink link)
{
    const QUuid id = link.id;
    m_store.change([&](LibraryEdit& edit) { edit.removeIf([&](const SavedLink& l) { return l.id == id; }); });
}

void LinkArchive::deleteForever(SavedLink link)
{
    deleteLink(link);
    m_store.notice().show(kTrashIcon, ToastTexts::deletedForever(), {});
}

void LinkArchive::deleteForever(const Ids& ids)
{
    m_store.change([&](LibraryEdit& edit) { edit.removeIf([&](const SavedLink& l) { return ids.contains(l.id); }); });
    m_store.notice().show(kTrashIcon, ToastTexts::deletedForever(ids.size()), {});
}

void LinkArchive::emptyArchive()
{
    // Filled from removeIf()'s return inside the change, so the notice counts the links really
    // removed, e.g. 3 for an Archive holding three.
    qsizetype removed = 0;
    m_store.change([&](LibraryEdit& edit) {
        removed = edit.removeIf([](const SavedLink& l) { return l.archivedAt.has_value(); });
    });
    m_store.notice().show(kTrashIcon, ToastTexts::archiveEmptied(removed), {});
}

void LinkArchive::clearAll()
{
    m_store.change([](LibraryEdit& edit) {
        edit.editAll([](QList<SavedLink>& list) {
            const bool changed = !list.isEmpty();
            list.clear();
            return changed;
        });
    });

    // Each assignment writes its key and marks the synced settings changed, even when it was empty already,
    // so the other machines clear theirs too.
    m_store.folderSettings().clear();
    m_store.folderColors().reset();
    emit m_store.clearedAll();
    m_store.defaults().remove(QStringLiteral("nappingBannerDismissed"));
    m_store.notice().show(kRestoreIcon, ToastTexts::freshStart(), {});
}
