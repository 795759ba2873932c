/*
 * Holds the editable name, note and color of a folder being created or edited against a LinkStore,
 * and checks the name with the store's folder rules. On save it creates or renames the folder,
 * writes the note and color, and shows a notice. An absent original means a new folder. The note
 * the draft opened with lets save tell whether the user changed it.
 */
#include "folders/FolderDraft.h"

#include "store/LinkStore.h"
#include "store/ToastTexts.h"

// m_openedNote keeps the note as first loaded, so save can detect edits. A new folder starts with
// an empty note.
FolderDraft::FolderDraft(LinkStore& store, std::optional<QString> original)
    : m_store(store), m_original(std::move(original)), m_name(m_original.value_or(QString())),
      m_note(m_original ? store.note(*m_original) : QString()), m_openedNote(m_note),
      m_color(initialColor(store, m_original))
{}

std::optional<QString> FolderDraft::problem() const
{
    return m_store.folders().folderNameProblem(trimmedName(), m_original);
}

std::optional<QString> FolderDraft::shownProblem() const
{
    // A blank field shows no problem while the user has not typed yet. save still asks problem()
    // directly.
    if (trimmedName().isEmpty())
        return std::nullopt;
    return problem();
}

// Up to the first two active links of the original folder, in store order. It is empty for a new
// folder.
QList<SavedLink> FolderDraft::peek() const
{
    QList<SavedLink> links;
    if (!m_original)
        return links;
    for (const SavedLink& link : m_store.active()) {
        if (link.folder != *m_original)
            continue;
        links.append(link);
        if (links.size() == 2)
            break;
    }
    return links;
}

// An existing folder keeps its color. A new folder gets the first color of FolderColors::kAll that
// no folder uses yet, or Blue once every color is taken.
FolderColor FolderDraft::initialColor(const LinkStore& store, const std::optional<QString>& original)
{
    const FolderColors& colors = store.folderColors();
    if (original)
        return colors.color(*original);
    QList<FolderColor> used;
    for (const QString& name : store.folderNames())
        used.append(colors.color(name));
    for (FolderColor color : FolderColors::kAll) {
        if (!used.contains(color))
            return color;
    }
    return FolderColor::Blue;
}

std::optional<QString> FolderDraft::save()
{
    if (problem())
        return std::nullopt;
    const QString name = trimmedName();
    const bool renamed = m_original && name != *m_original;
    const bool colorChanged = m_original && m_store.folderColors().color(*m_original) != m_color;

    if (m_original)
        m_store.folders().renameFolder(*m_original, name);
    else
        m_store.folders().addFolder(name);

    const QString note = m_note.trimmed();
    // For a new folder the note always counts as changed, so an empty note also clears any stale
    // entry under that name.
    const bool noteChanged = !m_original || note != m_openedNote;
    // After a rename the store carried the old note over; what the user left in the field must win, also
    // when they emptied it.
    if (noteChanged || (renamed && m_store.note(name) != note)) {
        FolderSettings& settings = m_store.folderSettings();
        FolderSettings::NameMap notes = settings.folderNotes();
        if (note.isEmpty())
            notes.remove(name);
        else
            notes.insert(name, note);
        settings.setFolderNotes(notes);
    }

    const bool changed = !m_original || renamed || colorChanged || noteChanged;
    // The color is written on every save, even when unchanged.
    m_store.folderColors().set(m_color, name);

    // A new folder always gets the "Created" notice. An edit shows the saved notice only when the
    // name, note or color changed.
    if (!m_original)
        m_store.notice().show(QStringLiteral("folder-plus-duotone"),
                              QStringLiteral("Created “") + name + QStringLiteral("”"), {});
    else if (changed)
        m_store.notice().show(QStringLiteral("pencil-simple-duotone"), ToastTexts::saved(name), {});
    return name;
}
