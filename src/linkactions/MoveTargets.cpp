/*
 * Lists every given folder name except the link's own, matched exactly, keeping the given order.
 */
#include "linkactions/MoveTargets.h"

#include "store/SavedLink.h"

QStringList moveTargets(const QStringList& folderNames, const SavedLink& link)
{
    QStringList out;
    for (const QString& name : folderNames) {
        if (name != link.folder)
            out.append(name);
    }
    return out;
}
