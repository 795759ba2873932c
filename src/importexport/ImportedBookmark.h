#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// One bookmark as a browser store or a bookmarks file holds it, before the merge decides anything.
struct ImportedBookmark
{
    QString url;                   // as stored; only the merge keeps http(s) addresses
    QString title;                 // never empty when the store gave none: readers fall back to the address
    std::optional<QString> folder; // innermost named folder; none at the top level or directly in a root
    std::optional<QDateTime> added;

    friend bool operator==(const ImportedBookmark&, const ImportedBookmark&) = default;

    // A point in time from seconds since 1970 (fractions kept to the millisecond), or nothing when the value
    // is not finite or falls outside years 1..9999: such a date could not be stored and written back.
    static std::optional<QDateTime> dateFromSeconds(double seconds);
};
