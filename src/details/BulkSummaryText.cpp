/*
 * Builds the bulk summary column's texts from a list of links or a count, keeping nothing between
 * calls.
 */
#include "details/BulkSummaryText.h"

#include <QSet>
#include <QStringList>

namespace BulkSummaryText {

QString title(qsizetype count)
{
    return QStringLiteral("%1 links selected").arg(count);
}

QString summaryLine(const QList<SavedLink>& links)
{
    // Collects distinct folder names, so eight links spread over two folders give a set of size 2
    // and "From 2 folders".
    QSet<QString> folders;
    qsizetype unread = 0;
    for (const SavedLink& link : links) {
        folders.insert(link.folder);
        // A link with no openedAt counts as unread.
        if (!link.openedAt)
            ++unread;
    }
    QStringList parts;
    if (folders.size() == 1)
        parts << QStringLiteral("All in ") + *folders.cbegin();
    else
        parts << QStringLiteral("From %1 folders").arg(folders.size());
    if (unread > 0)
        parts << QStringLiteral("%1 unread").arg(unread);
    return parts.join(QStringLiteral(" · "));
}

QString moreLine(qsizetype count)
{
    return count > kListed ? QStringLiteral("and %1 more").arg(count - kListed) : QString();
}

} // namespace BulkSummaryText
