/*
 * Shows the library window's folder sheets by following two pieces of window state. The editing
 * item drives a folder editor, and the folder named for deletion drives a confirmation question.
 * The editor's callbacks and its finished signal write back to the navigation, the store and the
 * state. A delete asked from inside the editor only sets deletingFolder, and the delete path then
 * picks it up.
 */
#include "app/librarywindow/LibrarySheets.h"

#include "folders/view/DeleteFolderBox.h"
#include "folders/view/FolderEditor.h"
#include "navigation/LibraryNav.h"
#include "navigation/LibraryWindowState.h"
#include "store/LinkStore.h"

#include <QTimer>

LibrarySheets::LibrarySheets(QWidget& window, LibraryWindowState& state, LinkStore& store, LibraryNav& nav,
                             const ControlKit& kit, SiteIconImages* icons)
    : QObject(&window), m_window(window), m_state(state), m_store(store), m_nav(nav), m_kit(kit), m_icons(icons)
{
    connect(&state, &LibraryWindowState::editingChanged, this, &LibrarySheets::editingChanged);
    connect(&state, &LibraryWindowState::deletingFolderChanged, this, &LibrarySheets::deletingChanged);
    // Both handlers run once here, so state that was set before this object existed still gets its
    // sheet.
    editingChanged();
    deletingChanged();
}

LibrarySheets::DeleteQuestion LibrarySheets::deleteQuestion(const LinkStore& store, const QString& name)
{
    qsizetype count = 0;
    // Counts only active links whose folder equals name. For example, three such links give "Its 3
    // links move…", while one gives "link" with no plural s.
    for (const SavedLink& link : store.active())
        count += link.folder == name ? 1 : 0;
    QString message = count > 0 ? QStringLiteral("Its %1 link%2 move to the Inbox, and Brambin sorts them into your "
                                                 "other folders: by a local model when one runs, else by their site.")
                                      .arg(count)
                                      .arg(count == 1 ? QString() : QStringLiteral("s"))
                                : QStringLiteral("The folder is empty.");
    return {QStringLiteral("Delete “") + name + QStringLiteral("”?"), QStringLiteral("Delete Folder"), message};
}

void LibrarySheets::editingChanged()
{
    const std::optional<FolderEdit>& edit = m_state.editing();
    // The same item, by id, with its editor still open needs nothing; a sheet is made only for a
    // new id or when none is open.
    if (edit && m_editor && edit->id == m_editorId)
        return;
    if (m_editor) {
        // Replaced or withdrawn: the old sheet goes without clearing the item that replaced it.
        FolderEditor* old = m_editor;
        m_editor = nullptr;
        m_editorId = {};
        old->close();
    }
    if (!edit)
        return;

    // Copied so that the callbacks keep the item as it was opened, even after editing changes or
    // is cleared.
    const FolderEdit shown = *edit;
    FolderEditor::Callbacks callbacks;
    callbacks.onSaved = [this, shown](const QString& name) {
        // A rename moves the navigation to the new name only when the renamed folder is the
        // section shown. A new folder made for moving links receives those links once it is saved.
        if (shown.original) {
            if (m_nav.section() == LibrarySection::folder(*shown.original))
                m_nav.setSection(LibrarySection::folder(name));
        } else if (!shown.moving.isEmpty()) {
            m_store.edits().move(shown.moving, name);
        }
    };
    callbacks.onDelete = [this](const QString& name) { m_state.setDeletingFolder(name); };
    m_editor = new FolderEditor(m_store, shown.original, callbacks, m_kit, m_icons, &m_window);
    m_editorId = shown.id;
    // The captured id is compared, so a sheet closed because a newer item replaced it leaves that
    // newer item set.
    connect(m_editor, &Sheet::finished, this, [this, id = shown.id] {
        if (m_state.editing() && m_state.editing()->id == id)
            m_state.setEditing(std::nullopt);
    });
    m_editor->open();
}

void LibrarySheets::deletingChanged()
{
    // Asked once the event that set it is over: the question runs its own event loop.
    if (m_state.deletingFolder() && !m_asking) {
        // This flag keeps repeated changes before the posted call runs from queuing more than one
        // askDelete.
        m_asking = true;
        QTimer::singleShot(0, this, &LibrarySheets::askDelete);
    }
}

void LibrarySheets::askDelete()
{
    // Reset before asking, so a later change of deletingFolder can post a new ask.
    m_asking = false;
    const std::optional<QString> folder = m_state.deletingFolder();
    // The request was withdrawn before the posted call ran, so there is nothing to ask.
    if (!folder)
        return;
    const QString name = *folder;
    const bool confirmed = DeleteFolderBox::ask(&m_window, deleteQuestion(m_store, name));
    if (confirmed) {
        if (m_nav.section() == LibrarySection::folder(name))
            m_nav.setSection(LibrarySection::fixed(LibrarySection::Kind::AllFolders));
        m_store.folders().deleteFolders({name});
    }
    // Cleared whether or not the delete was confirmed, which ends the request either way.
    m_state.setDeletingFolder(std::nullopt);
}
