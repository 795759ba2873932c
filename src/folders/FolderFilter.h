#pragma once

#include <QString>
#include <QStringList>

// The folders a search on the folders page shows.
namespace FolderFilter {

// Every name that contains `query` ignoring case, in the order of `names`. The query is used exactly as typed:
// blanks are searched for like any other character, and an empty query shows every name.
QStringList shown(const QStringList& names, const QString& query);

} // namespace FolderFilter
