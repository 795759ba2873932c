#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class LinkStore;
struct SavedLink;

// The folder side of the store. Folders are plain names: a folder exists because links carry its name,
// because the user created it, or because it is built in. These operations keep the links, the folder
// settings and the folder colours in step. Main thread only.
class Folders
{
public:
    explicit Folders(LinkStore& store) : m_store(store) {}

    // Why `name` cannot be used for a folder, or nothing when it can. `renaming` is the current name of the
    // folder being renamed, so that a folder does not clash with itself. The name is trimmed; "Inbox" is
    // reserved in any letter case; a folder of the library with the same name ignoring case clashes.
    std::optional<QString> folderNameProblem(const QString& name,
                                             const std::optional<QString>& renaming = std::nullopt) const;

    // Creates a custom folder and lets filing propose the name again. A name with a problem changes nothing.
    void addFolder(const QString& name) { addFolders({name}); }
    // The same for each name in turn, with one assignment of each setting for all of them.
    // A name a new folder can take: trimmed and normalised, not empty, not Inbox in any case and not among
    // `takenFolded` (case-folded names already in use). Nothing when it cannot.
    static std::optional<QString> usableNewName(const QString& name, const QSet<QString>& takenFolded);
    void addFolders(const QStringList& names);
    // Renames the folder on every link (archived ones too), in the settings and in the colours, and moves
    // its note. A name with a problem changes nothing.
    void renameFolder(const QString& from, const QString& to);
    // Deletes the folders: their active links go to Inbox to be filed again into existing folders, filing
    // will not propose the names again, and one notice offers Undo.
    void deleteFolders(const QStringList& names);
    void deleteFolder(const QString& name) { deleteFolders({name}); }

private:
    struct Deleted;
    static void undoDelete(LinkStore& store, const QList<Deleted>& deleted);

    LinkStore& m_store;
};
