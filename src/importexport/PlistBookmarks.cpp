/*
 * Turns Safari's and Orion's property lists into ImportedBookmark lists. Safari's file is a tree:
 * SafariWalk recurses from the root dictionary, carries the nearest named folder down and collects
 * the leaves. Depth is capped by kMaxWalkDepth, and a shared node is read only once. Orion's file
 * is a flat dictionary of entries linked by parentId: orion first collects every value, then keeps
 * only the bookmark entries and names each one's folder from its direct parent's title.
 */
#include "importexport/PlistBookmarks.h"

#include "importexport/Plist.h"
#include "importexport/WalkLimits.h"

#include <QSet>
#include <cstdlib>

namespace {

class SafariWalk
{
public:
    // `folder` is the name given to leaves found at this node; `depth` is 0 at the root and rises
    // by one per level.
    void walk(plist_t node, const std::optional<QString>& folder, int depth)
    {
        // A binary property list may refer to one object from several places; each node is read once.
        if (depth >= kMaxWalkDepth || m_visited.contains(node))
            return;
        m_visited.insert(node);
        const std::optional<QString> type = Plist::text(Plist::member(node, "WebBookmarkType"));
        if (type == QStringLiteral("WebBookmarkTypeLeaf")) {
            if (const std::optional<QString> url = Plist::text(Plist::member(node, "URLString"))) {
                const plist_t title = Plist::member(Plist::member(node, "URIDictionary"), "title");
                const plist_t added = Plist::member(Plist::member(node, "ReadingList"), "DateAdded");
                // The title falls back to the URL. The date comes only from a ReadingList member's
                // DateAdded and is absent otherwise.
                m_bookmarks.append({*url, Plist::text(title).value_or(*url), folder, Plist::date(added)});
            }
        }
        const std::optional<QList<plist_t>> children = Plist::dictionaries(Plist::member(node, "Children"));
        // A missing Children member, one that is not an array, or one with any non-dictionary
        // element means no child is walked.
        if (!children)
            return;
        for (plist_t child : *children) {
            // Only list-typed children can open a new folder; leaves and untyped children keep the
            // current one.
            if (Plist::text(Plist::member(child, "WebBookmarkType")) == QStringLiteral("WebBookmarkTypeList"))
                walk(child, childFolder(Plist::text(Plist::member(child, "Title")).value_or(QString()), folder),
                     depth + 1);
            else
                walk(child, folder, depth + 1);
        }
    }

    QList<ImportedBookmark> take() { return std::move(m_bookmarks); }

private:
    // Example: "com.apple.ReadingList" becomes "Reading List". An untitled list, "BookmarksBar" or
    // "BookmarksMenu" passes the enclosing folder through, so a link straight in the bar gets no
    // folder, because the walk starts with none.
    static std::optional<QString> childFolder(const QString& title, const std::optional<QString>& enclosing)
    {
        if (title == QStringLiteral("com.apple.ReadingList"))
            return QStringLiteral("Reading List");
        if (title.isEmpty() || title == QStringLiteral("BookmarksBar") || title == QStringLiteral("BookmarksMenu"))
            return enclosing;
        return title;
    }

    QList<ImportedBookmark> m_bookmarks;
    QSet<plist_t> m_visited;
};

// Parent titles that count as Orion's top-level containers; bookmarks directly under them get no
// folder.
bool isOrionRoot(const QString& title)
{
    return title.isEmpty() || title == QStringLiteral("Bookmarks Bar") || title == QStringLiteral("Bookmarks") ||
           title == QStringLiteral("Favorites");
}

} // namespace

std::optional<QList<ImportedBookmark>> PlistBookmarks::safari(const QByteArray& bytes)
{
    const std::optional<Plist> plist = Plist::parse(bytes);
    // Nothing here, unlike an empty list, tells the caller the file itself could not be read.
    if (!plist || !Plist::isDict(plist->root()))
        return std::nullopt;
    SafariWalk walk;
    walk.walk(plist->root(), std::nullopt, 0);
    return walk.take();
}

QList<ImportedBookmark> PlistBookmarks::orion(const QByteArray& bytes)
{
    const std::optional<Plist> plist = Plist::parse(bytes);
    if (!plist || !Plist::isDict(plist->root()))
        return {};
    const plist_t root = plist->root();
    QList<plist_t> entries;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(root, &iter);
    // Without an iterator the entries cannot be listed, so the file reads as empty.
    if (!iter)
        return {};
    for (;;) {
        plist_t value = nullptr;
        // No key asked for: libplist aborts the program when a key holds a NUL character.
        plist_dict_next_item(root, iter, nullptr, &value);
        // A null value marks the end of the dictionary.
        if (!value)
            break;
        if (!Plist::isDict(value)) {
            // The iterator is released with std::free on both exits after it was made, here and
            // after the loop.
            std::free(iter);
            return {};
        }
        entries.append(value);
    }
    std::free(iter);

    QList<ImportedBookmark> bookmarks;
    for (plist_t entry : entries) {
        const std::optional<QString> url = Plist::text(Plist::member(entry, "url"));
        if (Plist::text(Plist::member(entry, "type")) != QStringLiteral("bookmark") || !url)
            continue;
        // Only the immediate parent names the folder; it is never searched higher up.
        std::optional<QString> folder;
        if (const std::optional<QString> parentId = Plist::text(Plist::member(entry, "parentId"))) {
            const std::optional<QString> parentTitle =
                Plist::text(Plist::member(Plist::member(root, parentId->toUtf8().constData()), "title"));
            if (parentTitle && !isOrionRoot(*parentTitle))
                folder = parentTitle;
        }
        // dateAdded is in milliseconds; for example, 1,700,000,000,000 becomes 1,700,000,000
        // seconds.
        const std::optional<double> added = Plist::number(Plist::member(entry, "dateAdded"));
        bookmarks.append({*url, Plist::text(Plist::member(entry, "title")).value_or(*url), folder,
                          added ? ImportedBookmark::dateFromSeconds(*added / 1000.0) : std::nullopt});
    }
    return bookmarks;
}
