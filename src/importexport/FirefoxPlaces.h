#pragma once

#include "importexport/ImportedBookmark.h"

#include <QList>
#include <QString>
#include <optional>

// Reads the bookmarks of one Firefox-family "places.sqlite". The browser's own files are never opened by
// SQLite: the database and its write-ahead log are copied into a private temporary folder (mode 0700), the
// copy is opened read-only and defensively and queried once, and the folder is removed before returning.
namespace FirefoxPlaces {

// The one statement: bookmarks with an http(s) address and their parent folder, leaving out the entries
// filed under tags so that a tagged bookmark comes once.
extern const char* const kQuery;

// The bookmarks in row order; an empty list when there is no file at `database`; nothing when the file
// exists but could not be copied, opened or queried to its end (locked away, truncated, another schema).
std::optional<QList<ImportedBookmark>> read(const QString& database);

} // namespace FirefoxPlaces
