#pragma once

#include "filing/Sorter.h"
#include "store/SavedLink.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class FolderSettings;

// What the filing model is told about the library, gathered in one pass so that each link of a backlog
// costs a few look-ups instead of a walk over every link: the first example titles of each folder and, per
// site, how many links each folder holds. A filing run keeps it while only the run changes the list, adding
// each link it files.
class FilingIndex
{
public:
    // The active links of `links` outside Inbox, counting neighbours only on `sites`, the sites of the links
    // contexts will be asked for.
    FilingIndex(const QList<SavedLink>& links, const QSet<QString>& sites);

    // What the model is told about `link`: the choices with their notes, up to three example titles per
    // folder in list order, the folders the user moved this site's links into, the folders that hold other
    // links of this site (fullest first, never "Other"), and whether a new folder may be proposed (`allowNew`
    // and `aiNewFolders` both on). The link itself is never its own example or neighbour.
    Sorter::Context context(const SavedLink& link, bool allowNew, const FolderSettings& settings,
                            bool aiNewFolders) const;

    // A link the index did not hold (it was in Inbox) now stands at `position` of the same list, filed.
    void add(const SavedLink& link, qsizetype position);

private:
    struct Example
    {
        qsizetype position;
        QUuid id;
        QString title; // cut to the length the model is shown
    };
    struct Group
    {
        int count = 0;
        qsizetype first = 0; // where the folder's first link of the site stands; breaks ties
    };

    // The folders of the site of `url` when it is one of the wanted sites, else null.
    QHash<QString, Group>* foldersOfSite(const QString& url);

    QHash<QString, QList<Example>> m_examples; // folder -> its first links in list order
    // Wanted site key -> folder (not Other) -> its links of the site. Holds every wanted site from the start,
    // so the map never grows afterwards.
    QHash<QString, QHash<QString, Group>> m_sites;
};
