#pragma once

#include "store/SavedLink.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class LinkChanges;

// How many active links each folder outside Inbox holds, kept in step with the list from the store's change
// descriptions, so that the folder names cost a look at the folders instead of a walk over every link. Made on
// the first call, and again after a change that cannot be followed.
class FolderTally
{
public:
    // The folders of the active links of `links` (not Inbox) and `custom`, each once, in the order
    // LinkStore::folderNames() gives.
    const QStringList& names(const QList<SavedLink>& links, const QStringList& custom) const;
    // Whether the folder `a` comes before `b` in that order: the code points of the names' canonical forms,
    // with no locale and no case folding, then the names themselves. Names made only of characters before
    // the combining marks, as most are, are compared as they stand, with no copy made.
    static bool before(const QString& a, const QString& b);
    // Takes in what `changes` did to `links` (as they stand now).
    void follow(const LinkChanges& changes, const QList<SavedLink>& links);
    // Whether the tally is made (else it follows nothing), and its end, to be made again when next asked.
    bool made() const { return m_made; }
    void forget() { m_made = false; }

private:
    void count(const SavedLink& link, qsizetype step) const;

    mutable bool m_made = false;
    mutable QHash<QString, qsizetype> m_counts;
    // The names as last given, while no folder came or went and the custom folders are the same.
    mutable QStringList m_names;
    mutable QStringList m_custom;
    mutable bool m_namesHold = false;
};
