/*
 * Implements the agent tools over the attached LinkStore. catalogue() builds the tool descriptors
 * once from a static table and caches them. call() checks for a store, then routes by tool name.
 * search_links is built by readingWork() as a closure over a copy of the links, so it can run on
 * any thread. The listing tools only read. save_link, move_link, archive_link and set_note change
 * the library and are reported as changed, and afterWrite() waits for the store's write of those
 * changes.
 */
#include "mcp/MCPTools.h"

#include "base/AppError.h"
#include "base/IsoDate.h"
#include "base/KeyGlyphs.h"
#include "base/Prefs.h"
#include "mcp/AgentSaves.h"
#include "store/FolderName.h"
#include "store/LinkStore.h"
#include "store/OutsideInput.h"
#include "store/SavedLink.h"

#include <QHash>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// Used by search_links: an absent limit gives 20. Any other value is clamped to 1..200, so 0
// becomes 1 and 500 becomes 200.
constexpr qint64 kDefaultLimit = 20;
constexpr qint64 kMaxLimit = 200;

const QString kNoLink = QStringLiteral("No link with that id. Use search_links to find ids.");
const QString kNoFolder = QStringLiteral("No such folder. Use list_folders to see the names.");

// The tool's arguments by their JSON type: an argument of another type counts as absent.
std::optional<QString> text(const QJsonObject& arguments, const char* name)
{
    // A wrongly typed argument such as {"query": 5} gives nothing, the same as leaving it out, so
    // callers need no type errors of their own.
    const QJsonValue value = arguments.value(QLatin1String(name));
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// One input property of a tool. Its type is the JSON Schema type name written into "inputSchema".
struct Property
{
    const char* name;
    const char* type;
    const char* description;
};

// The names in required become the schema's "required" array, which is empty for tools with only
// optional arguments.
struct Tool
{
    const char* name;
    const char* description;
    std::vector<Property> properties;
    QStringList required;
};

// Shared by every tool that acts on a single link.
const Property kId{"id", "string", "The link id from search_links"};

// The catalogue, in the order agents see it. "archive_link"'s description gets the archive days appended.
const std::vector<Tool>& tools()
{
    // A function-local static, built once on first use; C++ makes that first initialisation
    // thread-safe.
    static const std::vector<Tool> table = {
        {"search_links",
         "Search the user's saved links by words in the title, address or note. Leave query empty to get the "
         "newest links.",
         {{"query", "string", "Words to look for (optional)"},
          {"folder", "string", "Only links in this folder (optional)"},
          {"limit", "integer", "Most results to return, default 20, max 200"},
          {"include_archived", "boolean", "Also search the Archive (default false)"}},
         {}},
        {"list_folders", "List the user's folders with how many links and unread links each has.", {}, {}},
        {"list_pinned",
         "List the user's pinned favorite links in their order (the first 8 open with \u23181\u2013\u23188 in "
         "Brambin).",
         {},
         {}},
        {"save_link",
         "Save a web page to Brambin. Without a folder, Brambin files it, by a local model when one runs, else by its "
         "site. Saving an address "
         "that's already saved returns the existing link.",
         {{"url", "string", "The page's http(s) address"},
          {"title", "string", "Page title (optional)"},
          {"folder", "string", "An existing folder name (optional)"}},
         {"url"}},
        {"move_link",
         "Move a saved link to another existing folder.",
         {kId, {"folder", "string", "An existing folder name"}},
         {"id", "folder"}},
        {"archive_link", "Move a saved link to the Archive. Archived links are deleted after ", {kId}, {"id"}},
        {"set_note",
         "Replace the note on a saved link. Empty text removes the note.",
         {kId, {"note", "string", "The note text"}},
         {"id", "note"}},
    };
    return table;
}

// Agents may spell a folder in either Unicode normal form; names are kept in form C.
std::optional<QString> folderName(const QJsonObject& arguments)
{
    // The normal form is applied only when a string was given; an absent folder stays absent,
    // which means no folder filter or no folder.
    const std::optional<QString> folder = text(arguments, "folder");
    return folder ? std::optional<QString>(FolderName::normalized(*folder)) : std::nullopt;
}

} // namespace

MCPTools::MCPTools(Defaults& defaults) : m_defaults(defaults) {}

MCPTools::~MCPTools() = default;

// While this is null, call() throws "isn't ready", readingWork() returns nothing and afterWrite()
// answers at once.
void MCPTools::setStore(LinkStore* store)
{
    m_store = store;
}

QJsonArray MCPTools::catalogue()
{
    // The descriptors are cached after the first build, so the archive days in archive_link's text
    // are the ones read then.
    if (!m_catalogue.isEmpty())
        return m_catalogue;
    for (const Tool& tool : tools()) {
        QString description = KeyGlyphs::shownText(QString::fromUtf8(tool.description));
        // The table's description ends in "after ", so with 30 archive days it reads "...deleted
        // after 30 days."
        if (qstrcmp(tool.name, "archive_link") == 0)
            description += QStringLiteral("%1 days.").arg(Prefs::archiveDays(m_defaults));
        QJsonObject properties;
        for (const Property& property : tool.properties) {
            properties.insert(QLatin1String(property.name),
                              QJsonObject{{"type", property.type}, {"description", property.description}});
        }
        m_catalogue.append(QJsonObject{
            {"name", tool.name},
            {"description", description},
            {"inputSchema", QJsonObject{{"type", "object"},
                                        {"properties", properties},
                                        {"required", QJsonArray::fromStringList(tool.required)}}},
        });
    }
    return m_catalogue;
}

// The Inbox folder is shown to agents as "Inbox (being sorted)". Note, summary, saved_from and
// archived appear only when the link has them.
QJsonObject MCPTools::describe(const SavedLink& link)
{
    QJsonObject object{
        {"id", SavedLink::idText(link.id)},
        {"title", link.title},
        {"url", link.url},
        {"folder", link.folder == SavedLink::kInbox ? QStringLiteral("Inbox (being sorted)") : link.folder},
        {"saved_at", IsoDate::write(link.savedAt)},
        {"opened", link.openedAt.has_value()},
    };
    if (link.note)
        object.insert(QStringLiteral("note"), *link.note);
    if (link.summary)
        object.insert(QStringLiteral("summary"), *link.summary);
    if (link.source)
        object.insert(QStringLiteral("saved_from"), *link.source);
    if (link.archivedAt)
        object.insert(QStringLiteral("archived"), true);
    return object;
}

// A scalar or null value gives "{}", since a QJsonDocument holds only an object or an array.
QString MCPTools::encode(const QJsonValue& value)
{
    // QJsonObject keeps its keys sorted, so the indented writer already emits them in order.
    QJsonDocument document;
    if (value.isObject())
        document.setObject(value.toObject());
    else if (value.isArray())
        document.setArray(value.toArray());
    else
        return QStringLiteral("{}");
    return QString::fromUtf8(document.toJson(QJsonDocument::Indented));
}

// Only a JSON number counts. For example, 3 and 3.0 give 3, while 2.5, 1e19 and "3" give nothing,
// and callers then fall back to their default.
std::optional<qint64> MCPTools::wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const QVariant number = value.toVariant();
    // A value already held as a 64-bit integer is taken as is, without a round trip through
    // double.
    if (number.typeId() == QMetaType::LongLong)
        return number.toLongLong();
    const double d = number.toDouble();
    // 2^63 itself does not fit; every double below it that has no fraction does.
    if (std::trunc(d) != d || d < -9.223372036854775808e18 || d >= 9.223372036854775808e18)
        return std::nullopt;
    return qint64(d);
}

// Each call either returns an answer or throws AppError. Tools that only read return changed =
// false, so their answer need not wait for a write.
MCPToolbox::Answer MCPTools::call(const QString& name, const QJsonObject& arguments)
{
    if (!m_store)
        throw AppError(QStringLiteral("Brambin isn't ready yet"));
    // On this path search_links runs its reading work right here, on the caller's thread.
    if (const auto work = readingWork(name, arguments))
        return {work()};
    if (name == u"list_folders")
        return {listFolders()};
    if (name == u"list_pinned")
        return {listPinned()};
    // A save the library file lacks is refused by the save itself.
    if (name == u"save_link")
        return {saveLink(arguments), true};
    // A change the library file lacks is no success, whatever the tool would have answered.
    const auto written = [this](QString answer) -> Answer {
        // Checked only after the edit has been made, so a change that was applied in memory but
        // not written still makes the tool fail.
        if (m_store->unsaved())
            throw AppError(m_store->unsavedMessage());
        return {std::move(answer), true};
    };
    if (name == u"move_link")
        return written(moveLink(arguments));
    if (name == u"archive_link")
        return written(archiveLink(arguments));
    if (name == u"set_note")
        return written(setNote(arguments));
    // Any name not matched above lands here, including a name that is not in the catalogue.
    throw AppError(QStringLiteral("Unknown tool: ") + name);
}

// `then` runs exactly once on each path.
void MCPTools::afterWrite(const std::function<void(const std::optional<QString>& failure)>& then)
{
    if (!m_store) {
        then({});
        return;
    }
    const QPointer<LinkStore> store(m_store);
    // If the store is gone by the time the write finishes, the callback reports no failure.
    m_store->afterWrite([store, then](bool written) {
        if (written || !store)
            then({});
        else
            then(store->unsavedMessage());
    });
}

// Every input is read and captured now. For example, an include_archived that is not a boolean
// counts as false, and a limit of 2.5 counts as 20.
std::function<QString()> MCPTools::readingWork(const QString& name, const QJsonObject& arguments)
{
    if (!m_store || name != u"search_links")
        return {};
    const qint64 limit =
        std::clamp(wholeNumber(arguments.value(QStringLiteral("limit"))).value_or(kDefaultLimit), qint64(1), kMaxLimit);
    // The list and its folded text as they stand now; the search itself runs elsewhere.
    return [query = LinkSearchText::foldQuery(text(arguments, "query").value_or(QString()).trimmed()),
            folder = folderName(arguments), limit,
            includeArchived = arguments.value(QStringLiteral("include_archived")).toBool(false),
            links = m_store->links(), table = m_store->searchTextIfMade()] {
        // While the folded texts are still being made, each link is folded as it is looked at.
        std::vector<qsizetype> matching;
        // The prepared search table is used when it exists. Otherwise every index 0..n-1 is
        // passed, and each link is folded as it is checked.
        if (table) {
            matching = table->matching(query, LinkSearchText::Fields::All);
        } else {
            std::vector<qsizetype> every(size_t(links.size()));
            std::iota(every.begin(), every.end(), qsizetype(0));
            matching = LinkSearchText::matchingUnfolded(links, every, query, LinkSearchText::Fields::All);
        }
        // count counts every match that passes the filters, while links holds at most limit of
        // them. With 250 matches and a limit of 20, the answer has count 250 and 20 links.
        qint64 count = 0;
        QJsonArray found;
        for (const qsizetype i : matching) {
            const SavedLink& link = links.at(i);
            if (link.archivedAt && !includeArchived)
                continue;
            if (folder && link.folder != *folder)
                continue;
            if (++count <= limit)
                found.append(describe(link));
        }
        return encode(QJsonObject{{"count", count}, {"links", found}});
    };
}

// Archived links are left out of both counts. A link counts as unread while it has no opened time.
QString MCPTools::listFolders() const
{
    struct Counts
    {
        qint64 links = 0;
        qint64 unread = 0;
    };
    QHash<QString, Counts> counts;
    for (const SavedLink& link : m_store->links()) {
        if (link.archivedAt)
            continue;
        Counts& c = counts[link.folder];
        ++c.links;
        if (!link.openedAt)
            ++c.unread;
    }
    QJsonArray folders;
    // Folders are listed in the order folderNames() gives. A folder with no links shows 0 and 0.
    // Counts for a folder name not in that list are never shown.
    for (const QString& name : m_store->folderNames()) {
        const Counts c = counts.value(name);
        folders.append(QJsonObject{{"name", name}, {"links", c.links}, {"unread", c.unread}});
    }
    return encode(folders);
}

QString MCPTools::listPinned() const
{
    QJsonArray described;
    // The order of pinned() is kept, since agents are told the first eight match the shortcuts.
    for (const SavedLink& link : m_store->pins().pinned())
        described.append(describe(link));
    return encode(described);
}

// A missing id, a non-string id, an id that does not parse and an id that is not in the store all
// give the same kNoLink error. The reference points into the store.
const SavedLink& MCPTools::find(const QJsonObject& arguments) const
{
    const std::optional<QString> idText = text(arguments, "id");
    const std::optional<QUuid> id = idText ? SavedLink::parseId(*idText) : std::nullopt;
    const SavedLink* link = id ? m_store->find(*id) : nullptr;
    if (!link)
        throw AppError(kNoLink);
    return *link;
}

// title is optional and passed on as given, or as absent.
QString MCPTools::saveLink(const QJsonObject& arguments)
{
    const std::optional<QString> url = text(arguments, "url");
    if (!url)
        throw AppError(QStringLiteral("url is required"));
    // The folder as the agent spelled it: the save holds it to the rules of a folder name.
    return encode(
        describe(AgentSaves::saveFromAssistant(*m_store, *url, text(arguments, "title"), text(arguments, "folder"))));
}

QString MCPTools::moveLink(const QJsonObject& arguments)
{
    // The answer describes the link found again by its id after the move, so it shows the new
    // folder.
    const SavedLink link = find(arguments);
    const std::optional<QString> folder = folderName(arguments);
    // Only an existing folder is accepted; no folder is made here.
    if (!folder || !m_store->folderNames().contains(*folder))
        throw AppError(kNoFolder);
    m_store->edits().move(link, *folder);
    return encode(describe(*m_store->find(link.id)));
}

QString MCPTools::archiveLink(const QJsonObject& arguments)
{
    const SavedLink link = find(arguments);
    // The title used in the message below comes from the copy taken before archiving.
    m_store->linkArchive().archive(link);
    // One substitution pass, so a "%2" inside the title stays as it is.
    return QStringLiteral("Moved \u201c%1\u201d to the Archive. It's deleted for good after %2 days unless restored.")
        .arg(link.title, QString::number(Prefs::archiveDays(m_defaults)));
}

QString MCPTools::setNote(const QJsonObject& arguments)
{
    const SavedLink link = find(arguments);
    // A missing or non-string note counts as empty text, the same as clearing the note.
    const QString note = text(arguments, "note").value_or(QString());
    // The length is checked before any edit, so a note that is too long leaves the link unchanged.
    if (!OutsideInput::fits(OutsideInput::Field::Note, note))
        throw AppError(OutsideInput::tooLong(OutsideInput::Field::Note));
    m_store->edits().setNote(link, note);
    return encode(describe(*m_store->find(link.id)));
}
