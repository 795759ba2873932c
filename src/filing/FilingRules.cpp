/*
 * Hands filing plain answers: a link's context comes from a one-off FilingIndex counting only that
 * link's site, a new folder gets the first colour no other folder shows, and an answer naming no
 * choice falls back to Other or Inbox.
 */
#include "filing/FilingRules.h"

#include "base/HostText.h"
#include "filing/FilingIndex.h"
#include "store/FolderSettings.h"

#include <algorithm>

namespace FilingRules {

Sorter::Context sortContext(const SavedLink& link, bool allowNew, const QList<SavedLink>& links,
                            const FolderSettings& settings, bool aiNewFolders)
{
    // Limiting the count to this link's site keeps the one-off index from tallying every site; it
    // is dropped after this one context.
    return FilingIndex(links, QSet<QString>{HostText::siteKey(link.url)})
        .context(link, allowNew, settings, aiNewFolders, links);
}

FolderColor newFolderColor(const QString& name, const QStringList& folderNames, const FolderColors& colors)
{
    QList<FolderColor> taken;
    for (const QString& folder : folderNames) {
        if (folder != name)
            taken.append(colors.color(folder));
    }
    // The folder's own current colour, skipped above, never counts as taken.
    for (FolderColor color : FolderColors::kAll) {
        if (!taken.contains(color))
            return color;
    }
    return FolderColors::standard(name);
}

QString lastResortFolder(const QStringList& choices, const FolderSettings& settings)
{
    const QString other = settings.folderRenames().value(FolderSettings::kOther, FolderSettings::kOther);
    // Never the first choice for want of another: that would be a folder the link has nothing to do with.
    return choices.contains(other) ? other : SavedLink::kInbox;
}

} // namespace FilingRules
