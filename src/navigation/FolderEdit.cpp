/*
 * Creates folder sheet requests, each with a fresh random id.
 */
#include "navigation/FolderEdit.h"

FolderEdit FolderEdit::make(std::optional<QString> original, QSet<QUuid> moving)
{
    return FolderEdit{QUuid::createUuid(), std::move(original), std::move(moving)};
}
