#pragma once

#include "importexport/ImportedBookmark.h"

#include <QByteArray>
#include <QList>
#include <optional>

// Readers of the property-list bookmark stores, binary or XML. Each takes the file's bytes.
namespace PlistBookmarks {

// Safari's "Bookmarks.plist". Nothing when the bytes are not a property list or its root is not a
// dictionary: Safari reports that as a problem.
std::optional<QList<ImportedBookmark>> safari(const QByteArray& plist);

// Orion's "favourites.plist"; empty when unreadable or when any entry is not a dictionary.
QList<ImportedBookmark> orion(const QByteArray& plist);

} // namespace PlistBookmarks
