#pragma once

#include "library/LibrarySection.h"
#include "store/SavedLink.h"

#include <QCollator>
#include <QDateTime>
#include <QList>
#include <QString>

class Defaults;
class LinkStore;

// The links one section of the library window shows: chosen by section, filtered by the search text and put
// in the chosen order. Pure functions of the store and the time given; nothing is kept between calls.
class SectionLinks
{
public:
    // One sort choice: the value stored under "linkSort" and the label the sort menu shows.
    struct Sort
    {
        QString value;
        QString label;
    };
    static constexpr auto kSortKey = "linkSort";
    static constexpr auto kNewest = "newest";
    // In the order the sort menu lists them.
    static const QList<Sort>& sorts();
    // The stored sort value as it stands ("newest" when absent or not text); unknown values are kept and
    // sort newest first.
    static QString sortValue(const Defaults& defaults);

    // The section list: the section's links, those matching `query`, then sorted by `sort` (Pinned keeps
    // pin order). `now` decides which links are napping.
    static QList<SavedLink> links(const LinkStore& store, const LibrarySection& section, const QString& query,
                                  const QString& sort, const QDateTime& now);
    // The title, the address or the summary holds `query`, ignoring case; the query is used as typed, so one
    // space finds links holding a space. An empty query matches everything.
    static bool matches(const SavedLink& link, const QString& query);
    // A stable sort by one of the sort values; any other value sorts newest first.
    static QList<SavedLink> sorted(const QList<SavedLink>& links, const QString& key);
    // The links of `links` that are napping at `now`; archived links are not.
    static qsizetype nappingCount(const QList<SavedLink>& links, const QDateTime& now);

    // The ordering people expect of names in a file manager: by the user's locale, letter case ignored,
    // digit runs compared by their value ("Title 2" before "Title 10").
    static QCollator standardCollator();
};
