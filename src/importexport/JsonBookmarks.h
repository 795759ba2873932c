#pragma once

#include "importexport/ImportedBookmark.h"

#include <QByteArray>
#include <QList>
#include <optional>

// Readers of the browsers' JSON bookmark stores. Each takes the file's bytes; the caller finds and reads
// the file. Keys are case-sensitive, every key not named here is ignored, and a value of the wrong type
// counts as absent (a children list with one non-object element is no children list at all).
namespace JsonBookmarks {

// A Chromium-family profile's "Bookmarks" file. Nothing when it is not JSON, its top is no object or
// "roots" is no object: the profile is skipped.
std::optional<QList<ImportedBookmark>> chromium(const QByteArray& json);

// Ardia's "bookmarks-cache.json"; empty when unreadable.
QList<ImportedBookmark> ardia(const QByteArray& json);

// Arc's "StorableSidebar.json": the pinned items and top apps as bookmarks, the unpinned tabs of its spaces
// as open tabs. Both empty when unreadable.
struct ArcSidebar
{
    QList<ImportedBookmark> bookmarks;
    QList<ImportedBookmark> openTabs;
};
ArcSidebar arc(const QByteArray& json);

// Chromium's date: a decimal count of microseconds since 1601-01-01 UTC, as text.
std::optional<QDateTime> chromiumDate(const QString& microsecondsSince1601);

} // namespace JsonBookmarks
