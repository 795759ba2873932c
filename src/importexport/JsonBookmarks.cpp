/*
 * Reads three JSON bookmark layouts into ImportedBookmark lists: a tree of typed nodes under
 * "roots" (chromium), trees of nodes under "trees" (ardia), and a flat list of sidebar items
 * linked by parent identifiers (arc). Each entry point first calls parseObject(), which caps
 * nesting and requires an object at the top. Each then walks the nodes down to kMaxWalkDepth,
 * carrying the innermost named folder with it. Every date is turned into seconds since 1970 and
 * passed through ImportedBookmark::dateFromSeconds, so an out-of-range value leaves the bookmark
 * without a date. Only chromium() tells an unreadable file apart from an empty one.
 */
#include "importexport/JsonBookmarks.h"

#include "importexport/JsonNesting.h"
#include "importexport/WalkLimits.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// Whole-second offsets that move the chromium date epoch and the arc createdAt epoch onto 1970.
constexpr double kSecondsFrom1601To1970 = 11'644'473'600;
constexpr double kSecondsFrom1970To2001 = 978'307'200;

std::optional<QJsonObject> parseObject(const QByteArray& json)
{
    // One chain of folders nested past the general parser's limit would make it refuse the whole file; what
    // lies beyond the walks' reach is cut off first, so everything they can reach is still read.
    const std::optional<QByteArray> capped = JsonNesting::capped(json, kMaxJsonDepth);
    // A nullopt from the capper is treated like a parse error.
    if (!capped)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*capped, &error);
    // A valid document whose top level is an array or a scalar is refused too.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Only a JSON string counts; a number or null in a name or address field is treated as missing,
// not converted.
std::optional<QString> text(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// The elements of an array whose every element is an object; nothing otherwise.
std::optional<QList<QJsonObject>> objects(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QList<QJsonObject> result;
    result.reserve(array.size());
    for (const QJsonValue& element : array) {
        // One non-object element rejects the whole array, so a malformed children list drops that
        // node's subtree while the node itself is still read.
        if (!element.isObject())
            return std::nullopt;
        result.append(element.toObject());
    }
    return result;
}

std::optional<QDateTime> millisecondsDate(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // addedAt is milliseconds since 1970, e.g. 1500 gives 1.5 seconds; a value that is not a
    // number gives no date.
    return ImportedBookmark::dateFromSeconds(value.toDouble() / 1000.0);
}

const QString kType = QStringLiteral("type");
const QString kName = QStringLiteral("name");
const QString kUrl = QStringLiteral("url");
const QString kTitle = QStringLiteral("title");
const QString kChildren = QStringLiteral("children");

void walkChromium(const QJsonObject& node, const std::optional<QString>& folder, int depth,
                  QList<ImportedBookmark>& out)
{
    // Depth counts every nested node from the root node. At the limit, the node and everything
    // under it are dropped.
    if (depth >= kMaxWalkDepth)
        return;
    // A node of type "url" is a bookmark, unless its meta_info carries a Partner key. Its children
    // are still walked below, whatever its type.
    if (node.value(kType).toString() == kUrl) {
        const QJsonValue meta = node.value(QStringLiteral("meta_info"));
        const bool partner = meta.isObject() && meta.toObject().contains(QStringLiteral("Partner"));
        const std::optional<QString> url = text(node.value(kUrl));
        if (!partner && url) {
            const std::optional<QString> date = text(node.value(QStringLiteral("date_added")));
            // A missing or non-string name falls back to the address; a date string that does not
            // parse as a number gives no date.
            out.append({*url, text(node.value(kName)).value_or(*url), folder,
                        date ? JsonBookmarks::chromiumDate(*date) : std::nullopt});
        }
    }
    const std::optional<QList<QJsonObject>> children = objects(node.value(kChildren));
    if (!children)
        return;
    for (const QJsonObject& child : *children) {
        // A folder child passes its own name down, or no folder at all when that name is not a
        // string, so the outer folder's name is not inherited. Any other child keeps the current
        // folder.
        if (child.value(kType).toString() == QStringLiteral("folder"))
            walkChromium(child, text(child.value(kName)), depth + 1, out);
        else
            walkChromium(child, folder, depth + 1, out);
    }
}

void walkArdia(const QJsonObject& node, const std::optional<QString>& folder, int depth, QList<ImportedBookmark>& out)
{
    if (depth >= kMaxWalkDepth)
        return;
    // Any node with a string url is a bookmark, whatever its kind, and its children are still
    // walked.
    if (const std::optional<QString> url = text(node.value(kUrl))) {
        out.append({*url, text(node.value(kTitle)).value_or(*url), folder,
                    millisecondsDate(node.value(QStringLiteral("addedAt")))});
    }
    const std::optional<QList<QJsonObject>> children = objects(node.value(kChildren));
    if (!children)
        return;
    for (const QJsonObject& child : *children) {
        // Only kind "folder" starts a new folder, and its name is read from title, not name.
        if (child.value(QStringLiteral("kind")).toString() == QStringLiteral("folder"))
            walkArdia(child, text(child.value(kTitle)), depth + 1, out);
        else
            walkArdia(child, folder, depth + 1, out);
    }
}

// Arc keeps its sidebar flat: every item names its parent, and containers are reached by identifier.
class ArcWalk
{
public:
    explicit ArcWalk(const QJsonArray& items)
    {
        // Non-objects and items without a string parentID are dropped here, since an item is only
        // ever reached through its parent.
        for (const QJsonValue& value : items) {
            if (!value.isObject())
                continue;
            const QJsonObject item = value.toObject();
            if (const std::optional<QString> parent = text(item.value(QStringLiteral("parentID"))))
                m_children[*parent].append(item);
        }
    }

    void walk(const QString& id, const std::optional<QString>& folder, QList<ImportedBookmark>& out, int depth = 0)
    {
        // An item whose parent is itself, or any longer cycle, is walked once.
        if (depth >= kMaxWalkDepth || m_visited.contains(id))
            return;
        m_visited.insert(id);
        // An id that no item names as its parent adds nothing.
        const auto found = m_children.constFind(id);
        if (found == m_children.cend())
            return;
        for (const QJsonObject& item : *found) {
            const QJsonValue dataValue = item.value(QStringLiteral("data"));
            const QJsonObject data = dataValue.toObject();
            const QJsonValue tab = data.value(QStringLiteral("tab"));
            const std::optional<QString> url = text(tab.toObject().value(QStringLiteral("savedURL")));
            // An item with a data.tab.savedURL string is a saved tab and is never walked into. Its
            // own title wins over the page's saved title, then the address.
            if (dataValue.isObject() && tab.isObject() && url) {
                const std::optional<QString> title = text(item.value(kTitle));
                const std::optional<QString> pageTitle = text(tab.toObject().value(QStringLiteral("savedTitle")));
                const QJsonValue created = item.value(QStringLiteral("createdAt"));
                out.append({*url, title ? *title : pageTitle.value_or(*url), folder,
                            created.isDouble()
                                ? ImportedBookmark::dateFromSeconds(created.toDouble() + kSecondsFrom1970To2001)
                                : std::nullopt});
                continue;
            }
            const std::optional<QString> itemId = text(item.value(QStringLiteral("id")));
            // An item without a string id cannot have its children found, and an arcDocument item
            // is skipped along with its contents.
            if (!itemId || data.contains(QStringLiteral("arcDocument")))
                continue;
            const std::optional<QString> title = text(item.value(kTitle));
            // Only a list item with a string title becomes a new folder; other containers pass the
            // current folder through.
            walk(*itemId, data.contains(QStringLiteral("list")) && title ? title : folder, out, depth + 1);
        }
    }

private:
    QHash<QString, QList<QJsonObject>> m_children;
    QSet<QString> m_visited;
};

} // namespace

// The text is parsed as a double, divided down to seconds, then shifted from 1601 to 1970; e.g.
// 2,000,000 is 2 seconds before the offset. An empty or non-numeric string gives no date.
std::optional<QDateTime> JsonBookmarks::chromiumDate(const QString& microsecondsSince1601)
{
    bool ok = false;
    const double micros = microsecondsSince1601.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return ImportedBookmark::dateFromSeconds(micros / 1e6 - kSecondsFrom1601To1970);
}

std::optional<QList<ImportedBookmark>> JsonBookmarks::chromium(const QByteArray& json)
{
    const std::optional<QJsonObject> top = parseObject(json);
    if (!top)
        return std::nullopt;
    const QJsonValue roots = top->value(QStringLiteral("roots"));
    if (!roots.isObject())
        return std::nullopt;
    QList<ImportedBookmark> bookmarks;
    const QJsonObject rootObject = roots.toObject();
    for (auto it = rootObject.begin(); it != rootObject.end(); ++it) {
        // Every root except trash is walked with no folder, so a root's own name never becomes a
        // folder.
        if (it.key() == QStringLiteral("trash"))
            continue;
        // custom_root itself is not walked; only its unsorted and userRoot members are, each as a
        // root of its own.
        if (it.key() == QStringLiteral("custom_root")) {
            const QJsonObject custom = it.value().toObject();
            for (const char* name : {"unsorted", "userRoot"}) {
                const QJsonValue node = custom.value(QLatin1String(name));
                if (node.isObject())
                    walkChromium(node.toObject(), std::nullopt, 0, bookmarks);
            }
        } else if (it.value().isObject()) {
            walkChromium(it.value().toObject(), std::nullopt, 0, bookmarks);
        }
    }
    return bookmarks;
}

QList<ImportedBookmark> JsonBookmarks::ardia(const QByteArray& json)
{
    const std::optional<QJsonObject> top = parseObject(json);
    if (!top)
        return {};
    const QJsonValue trees = top->value(QStringLiteral("trees"));
    if (!trees.isObject())
        return {};
    // Every member must be a list of nodes; one of another shape makes the whole cache unreadable.
    QList<QList<QJsonObject>> roots;
    const QJsonObject treeObject = trees.toObject();
    for (auto it = treeObject.begin(); it != treeObject.end(); ++it) {
        std::optional<QList<QJsonObject>> nodes = objects(it.value());
        if (!nodes)
            return {};
        roots.append(std::move(*nodes));
    }
    QList<ImportedBookmark> bookmarks;
    // Nodes are walked only after every member has passed the check, so a bad member yields
    // nothing rather than a partial list.
    for (const QList<QJsonObject>& nodes : roots) {
        for (const QJsonObject& node : nodes)
            walkArdia(node, std::nullopt, 0, bookmarks);
    }
    return bookmarks;
}

JsonBookmarks::ArcSidebar JsonBookmarks::arc(const QByteArray& json)
{
    const std::optional<QJsonObject> top = parseObject(json);
    if (!top)
        return {};
    // A missing sidebar or containers key, or any container that is not an object, ends with an
    // empty sidebar.
    const std::optional<QList<QJsonObject>> containers =
        objects(top->value(QStringLiteral("sidebar")).toObject().value(QStringLiteral("containers")));
    if (!containers)
        return {};
    const QJsonObject* container = nullptr;
    // Only the first container holding an items key is read; later ones are ignored.
    for (const QJsonObject& candidate : *containers) {
        if (candidate.contains(QStringLiteral("items"))) {
            container = &candidate;
            break;
        }
    }
    if (!container)
        return {};
    // One ArcWalk serves every space and top-app list, so its visited set keeps a container
    // reached twice from being walked twice.
    ArcWalk walk(container->value(QStringLiteral("items")).toArray());
    ArcSidebar sidebar;
    for (const QJsonValue& spaceValue : container->value(QStringLiteral("spaces")).toArray()) {
        const QJsonArray ids = spaceValue.toObject().value(QStringLiteral("containerIDs")).toArray();
        // Labels and container identifiers alternate; a label left without its identifier is ignored.
        for (qsizetype i = 0; i + 1 < ids.size(); i += 2) {
            if (!ids.at(i + 1).isString())
                continue;
            // The label "unpinned" sends its container to openTabs; any other label, string or
            // not, sends it to bookmarks. E.g. ["pinned", "A", "unpinned", "B"] walks A into
            // bookmarks and B into openTabs.
            const bool unpinned = ids.at(i).isString() && ids.at(i).toString() == QStringLiteral("unpinned");
            walk.walk(ids.at(i + 1).toString(), std::nullopt, unpinned ? sidebar.openTabs : sidebar.bookmarks);
        }
    }
    // Top-app containers are walked after every space and go into bookmarks; one already walked
    // through a space adds nothing again.
    for (const QJsonValue& id : container->value(QStringLiteral("topAppsContainerIDs")).toArray()) {
        if (id.isString())
            walk.walk(id.toString(), std::nullopt, sidebar.bookmarks);
    }
    return sidebar;
}
