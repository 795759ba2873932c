/*
 * Turns Qt key codes into the list's own keys and acts on them. fromQt maps Enter to Return and
 * Backspace to Delete, and it reads A only with Ctrl held. press first resolves the selected link
 * against the shown list. It then moves or changes picks through LinkSelection, opens, pins and
 * archives through the store, shows a link through the navigation, and hands Archive deletions to
 * the context's callback. Its answer tells the view whether to stop the key there.
 */
#include "links/LinkKeys.h"

#include "links/LinkSelection.h"
#include "navigation/LibraryNav.h"
#include "store/LinkStore.h"

namespace LinkKeys {

Key fromQt(int qtKey, bool command)
{
    switch (qtKey) {
    case Qt::Key_Up:
        return Key::Up;
    case Qt::Key_Down:
        return Key::Down;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Key::Return;
    case Qt::Key_Space:
        return Key::Space;
    case Qt::Key_P:
        return Key::P;
    case Qt::Key_A:
        return command ? Key::SelectAll : Key::Other;
    case Qt::Key_Escape:
        return Key::Escape;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        return Key::Delete;
    default:
        return Key::Other;
    }
}

bool press(const Context& context, const Press& press)
{
    LinkSelection& selection = context.selection;
    // The selected link is null when its id is not in the shown list, for example when the search
    // hides it. Return, Space and P then act on nothing.
    const int at = LinkSelection::position(context.list, selection.selected());
    const SavedLink* selected = at >= 0 ? &context.list.at(at) : nullptr;
    const bool inArchive = context.section.kind() == LibrarySection::Kind::Archive;

    switch (press.key) {
    case Key::Up:
    case Key::Down:
        if (press.shift)
            selection.extend(press.key == Key::Down ? 1 : -1, context.list);
        else
            selection.step(press.key == Key::Down ? 1 : -1, context.list);
        return true;
    case Key::Return:
    case Key::Space:
        if (!selected)
            return false;
        // Ctrl+Space only toggles the pick. It neither opens nor shows the link.
        if (press.key == Key::Space && press.command) {
            if (!press.repeat)
                selection.tick(selected->id);
            return true;
        }
        if (!press.repeat) {
            // Ctrl+Return opens the link through the store's edits. Plain Return or Space shows it
            // in the navigation instead.
            if (press.key == Key::Return && press.command)
                context.store.edits().open(*selected);
            else
                context.nav.setViewing(selected->id);
        }
        return true;
    case Key::P:
        // Without Ctrl, P is answered false so typing can reach others. Archived links are never
        // pinned.
        if (!press.command || !selected || selected->archivedAt)
            return false;
        if (!press.repeat)
            context.store.pins().togglePin(*selected);
        return true;
    case Key::SelectAll:
        selection.pickAll(context.list);
        return true;
    case Key::Escape:
        selection.clearPicks();
        return true;
    case Key::Delete:
        if (inArchive) {
            // A held key asks once; the question keeps the picks for a no, and the deletion takes its links out.
            if (press.repeat || !context.deleteForever)
                return true;
            // With picks, only listed archived picks count; with none, only the selected link
            // counts. The picks are left for the callback to change.
            QSet<QUuid> shown;
            for (const SavedLink& link : context.list) {
                if (link.archivedAt && (selection.picked().isEmpty() ? selected && link.id == selected->id
                                                                     : selection.picked().contains(link.id)))
                    shown.insert(link.id);
            }
            if (!shown.isEmpty())
                context.deleteForever(shown);
            return true;
        }
        // The picks are cleared even when none of them was shown unarchived, so nothing gets
        // archived.
        if (!selection.picked().isEmpty()) {
            // Only what the list shows: a pick the search hides is never archived unseen.
            QSet<QUuid> shown;
            for (const SavedLink& link : context.list) {
                if (selection.picked().contains(link.id) && !link.archivedAt)
                    shown.insert(link.id);
            }
            if (!shown.isEmpty())
                context.store.linkArchive().archive(shown);
            selection.clearPicks();
        } else if (selected && !selected->archivedAt) {
            context.store.linkArchive().archive(*selected);
        }
        return true;
    case Key::Other:
        return false;
    }
    // Only reached for a value outside the enum.
    return false;
}

} // namespace LinkKeys
