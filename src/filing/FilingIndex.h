#pragma once

#include "filing/Sorter.h"
#include "store/SavedLink.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

class FolderSettings;
class LinkChanges;

// What the filing model is told about the library, gathered in one pass so that each link costs a few
// look-ups instead of a walk over every link: the first example titles of each folder and, per site, how many
// links each folder holds. It follows the store's change descriptions (follow()), so that it is gathered once
// per library rather than once per filing run; what a removal leaves unknown (the next example of a folder,
// the first link of a site in a folder) is looked up again when a context asks for it.
class FilingIndex
{
public:
    // The active links of `links` outside Inbox; `sites`: count neighbours only on these sites (the sites of
    // the links contexts will be asked for), nothing: on every site.
    explicit FilingIndex(const QList<SavedLink>& links, std::optional<QSet<QString>> sites = std::nullopt);

    // What the model is told about `link`: the choices with their notes, up to three example titles per
    // folder in list order, the folders the user moved this site's links into, the folders that hold other
    // links of this site (fullest first, never "Other"), and whether a new folder may be proposed (`allowNew`
    // and `aiNewFolders` both on). The link itself is never its own example or neighbour. `links`: the list
    // the index reflects.
    Sorter::Context context(const SavedLink& link, bool allowNew, const FolderSettings& settings, bool aiNewFolders,
                            const QList<SavedLink>& links);

    // Follows one change description of `links` (as they stand now). False when it cannot (links went or
    // moved): the index must then be gathered again.
    bool follow(const LinkChanges& changes, const QList<SavedLink>& links);
    // The link at `position` changed from `before` to `after` before its change is described: the index
    // takes it at once, and the description that later covers it is followed without counting it twice.
    void took(const SavedLink& before, const SavedLink& after, qsizetype position);

private:
    struct Group
    {
        int count = 0;
        bool firstKnown = true; // false once that link left the group
        qsizetype first = 0;    // the key of the folder's first link of the site; breaks ties
    };
    // A folder's first links in list order, by key (see key()): read from the list when a context asks, so a
    // library of many small folders keeps no copy of their titles.
    struct Examples
    {
        std::array<qsizetype, 4> keys{};
        quint8 size = 0;
        bool known = true; // false once one of them left the folder: gathered again when asked for

        qsizetype count() const { return size; }
        void clear() { size = 0; }
        // Takes `at` in key order; the last is let go when there are more than fit.
        void insert(qsizetype at);
        bool holds(qsizetype at) const;
    };
    struct Folder
    {
        int number = 0; // this folder's part of its groups' keys
        Examples examples;
    };

    // A link's place that stays as links are put in front of it: its position less every link put in
    // front since the index was gathered.
    qsizetype key(qsizetype position) const { return position - m_front; }
    // The site number of `url`, or -1 when it is not one of the counted sites.
    int siteOf(const QString& url);
    // The site number of the link at `position`.
    int siteAt(qsizetype position) const;
    void setSiteAt(qsizetype position, int site);
    qsizetype siteCount() const { return qsizetype(m_siteInFront.size() + m_siteAt.size()); }
    void add(const SavedLink& link, qsizetype position);
    void remove(const SavedLink& link, qsizetype position);
    void replace(const SavedLink& before, const SavedLink& after, qsizetype position);
    const Examples& examplesOf(const QString& folder, const QList<SavedLink>& links);
    // The entry of `folder`, numbered when it is first met.
    Folder& folderOf(const QString& folder);
    // The key of a group: the site's number and the folder's.
    static quint64 groupKey(int site, int folder) { return quint64(quint32(site)) << 32 | quint32(folder); }
    qsizetype firstOf(int site, const QString& folder, Group& group, const QList<SavedLink>& links) const;

    std::optional<QSet<QString>> m_only; // the sites counted, when not every one
    qsizetype m_front = 0;               // links put in front since the index was gathered
    QHash<QString, Folder> m_folders;    // folder -> its number and its first links
    QHash<QString, int> m_sites;         // site key -> its number
    // The site number of each link, or -1, by key: a link put in front takes its place without moving the others.
    std::vector<int> m_siteAt;      // key k >= 0 at k
    std::vector<int> m_siteInFront; // key k < 0 at -k - 1
    // (site number, number of a folder not Other) -> the folder's links of the site
    QHash<quint64, Group> m_groups;
    QHash<qsizetype, SavedLink> m_ahead; // key -> a link taken before its description, as taken
};
