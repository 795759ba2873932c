/*
 * Keeps the names that contain the query, ignoring case, in their given order; an empty query
 * returns the list unchanged.
 */
#include "folders/FolderFilter.h"

QStringList FolderFilter::shown(const QStringList& names, const QString& query)
{
    if (query.isEmpty())
        return names;
    QStringList shown;
    for (const QString& name : names) {
        if (name.contains(query, Qt::CaseInsensitive))
            shown.append(name);
    }
    return shown;
}
