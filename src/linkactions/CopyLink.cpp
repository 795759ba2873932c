/*
 * Copies a link's address to the pasteboard and then always shows the "Link copied" notice.
 */
#include "linkactions/CopyLink.h"

#include "linkactions/Pasteboard.h"
#include "store/Notice.h"
#include "store/SavedLink.h"

void copyLink(const SavedLink& link, Pasteboard& pasteboard, Notice& notice)
{
    pasteboard.setPlainText(link.url);
    notice.show(QStringLiteral("copy-duotone"), QStringLiteral("Link copied"), {});
}
