#pragma once

#include "store/FolderColors.h"
#include "store/SavedLink.h"

#include <QList>
#include <QString>
#include <optional>

class LinkStore;

// What the folder editor holds while it is open, and what saving it does: a new folder (no original name) or
// the folder named `original`, with the name, the note for the filing model and the colour being edited. The
// store decides whether the name may be used; saving renames or adds the folder, writes its note and colour
// and shows the notice. Main thread only; made anew for every sheet.
class FolderDraft
{
public:
    FolderDraft(LinkStore& store, std::optional<QString> original);

    const std::optional<QString>& original() const { return m_original; }
    bool isNew() const { return !m_original.has_value(); }

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QString& note() const { return m_note; }
    void setNote(const QString& note) { m_note = note; }
    FolderColor color() const { return m_color; }
    void setColor(FolderColor color) { m_color = color; }

    QString trimmedName() const { return m_name.trimmed(); }
    // Why the trimmed name cannot be saved, or nothing; the folder's own name never clashes with itself.
    std::optional<QString> problem() const;
    // The problem the editor shows under the name: none for an empty name, which only blocks saving.
    std::optional<QString> shownProblem() const;
    bool canSave() const { return !problem().has_value(); }

    // The first two active links of the folder, in library order, for the preview; none for a new folder.
    QList<SavedLink> peek() const;

    // Editing: the folder's colour. New: the first colour no folder uses, blue when every one is used.
    static FolderColor initialColor(const LinkStore& store, const std::optional<QString>& original);

    // Stores the folder and answers its trimmed name, or nothing (and changes nothing) while a problem stands.
    // A new folder always gets its note entry and the notice "Created “name”"; an edit writes the note only
    // when it differs from the one shown at the start, and says "Saved “name”" only when something changed.
    // The colour is stored every time.
    std::optional<QString> save();

private:
    LinkStore& m_store;
    std::optional<QString> m_original;
    QString m_name;
    QString m_note;
    // The note as the editor showed it when it opened: saving compares with this, not with whatever the
    // store holds under the new name after a rename carried the old note over.
    QString m_openedNote;
    FolderColor m_color;
};
