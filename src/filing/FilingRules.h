#pragma once

#include "filing/Sorter.h"
#include "store/FolderColors.h"
#include "store/SavedLink.h"

#include <QList>
#include <QString>
#include <QStringList>

class FolderSettings;

// The store's side of filing as plain functions of the library and the folder settings: what the filing
// model may choose from, what it is told about one link, and how its answer maps to a folder.
namespace FilingRules {

// What the model is told about `link`: the choices with their notes, up to three example titles per folder,
// the folders the user moved this site's links into, the folders that hold other links of this site
// (fullest first, never "Other"), and whether a new folder may be proposed (`allowNew` and the
// `aiNewFolders` setting both on).
Sorter::Context sortContext(const SavedLink& link, bool allowNew, const QList<SavedLink>& links,
                            const FolderSettings& settings, bool aiNewFolders);

// The colour of a folder filing creates: the first colour no other folder of `folderNames` shows, else the
// name's standard colour when all seven are in use.
FolderColor newFolderColor(const QString& name, const QStringList& folderNames, const FolderColors& colors);

// The folder an answer lands in when its name is not a choice (renamed or deleted while the model ran, or a
// keyword folder the user deleted): Other under the user's name for it when it was offered, else "Inbox".
QString lastResortFolder(const QStringList& choices, const FolderSettings& settings);

} // namespace FilingRules
