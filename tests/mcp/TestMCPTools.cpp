/*
 * Exercises the tool layer that answers agent calls, driving it through a real store built by
 * StoreHarness. Before each test, init builds a fresh harness and a fresh MCPTools on the
 * harness's defaults. openLibrary then writes the links to the library file, opens the store and
 * hands it to the tools. Tests call tools by name and parse the JSON text of the answer, or catch
 * the AppError message through failure. Some tests also read links.json directly to prove that a
 * change was written or that a refused call left the file unchanged.
 */
#include "base/AppError.h"
#include "mcp/MCPTools.h"
#include "support/NoFileOverride.h"
#include "support/StoreHarness.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Turns an answer's text into JSON. An array stays an array, for list_folders and list_pinned;
// anything else is read as an object, so text that is not JSON gives an empty object.
QJsonValue parsed(const QString& answer)
{
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8());
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Collects each link's title in the order of the answer; a link without a title adds an empty
// string.
QStringList titles(const QJsonArray& links)
{
    QStringList out;
    for (const QJsonValue& link : links)
        out.append(link.toObject().value("title").toString());
    return out;
}

// Turns a raw JSON row from a data table into tool arguments; bytes that are not a JSON object
// give no arguments at all.
QJsonObject arguments(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// Each test slot gets its own harness and tools from init, so links, settings and file permissions
// never carry over between slots.
class TestMCPTools : public QObject
{
    Q_OBJECT
private:
    // Owns the store, the clock, the defaults and the library directory for one test.
    std::unique_ptr<StoreHarness> m_harness;
    // Built on the harness's defaults, and given the harness's store by openLibrary.
    std::unique_ptr<MCPTools> m_tools;
    // Keeps the links as written, so tests can address a link by index and id after the store has
    // loaded them.
    QList<SavedLink> m_links;

    // Six links in library order: two archived, one in Inbox, notes, summaries and pins spread over them.
    void openLibrary(QList<SavedLink> links = {})
    {
        // The default library is used only when no links are passed. Indexes are used below: 2 is
        // the Inbox link "Untitled", 3 is the archived "Rust in 2019" and 4 is "Compilers".
        if (links.isEmpty()) {
            SavedLink rust = StoreHarness::link("rust ownership", "Dev");
            rust.note = "Read with the borrow checker chapter";
            rust.pin = 5;
            SavedLink design = StoreHarness::link("Grid systems", "Design");
            design.summary = "How typographers lay out pages";
            // Marks this link opened, so Design counts 0 unread in listFolders while Dev counts 2.
            design.openedAt = design.savedAt;
            design.pin = 2;
            SavedLink inbox = StoreHarness::link("Untitled", "Inbox");
            inbox.source = "AI assistant";
            // A non-ASCII note, so that search can be shown to fold case beyond ASCII.
            inbox.note = QStringLiteral("Schloss \u00fcber dem Tal");
            SavedLink oldRust = StoreHarness::link("Rust in 2019", "Dev");
            oldRust.url = "https://rust-2019.example/";
            // Archive times are set relative to the harness clock, not to the wall clock.
            oldRust.archivedAt = m_harness->clock.now().addDays(-1);
            oldRust.pin = 1;
            SavedLink compilers = StoreHarness::link("Compilers", "Dev");
            // "rust" appears only in this address, so a search for RUST finds Compilers through
            // its url and not through its title.
            compilers.url = "https://rustc-dev-guide.example/";
            compilers.pin = 5;
            SavedLink video = StoreHarness::link("Talk", "Video");
            video.archivedAt = m_harness->clock.now().addDays(-2);
            links = {rust, design, inbox, oldRust, compilers, video};
        }
        // The file is written before open so that the store loads these links. setStore comes last
        // because the store exists only after open.
        m_links = links;
        m_harness->writeLinks(links);
        m_harness->open();
        m_tools->setStore(m_harness->store.get());
    }

    // Returns only the text of the tool's result; errors thrown as AppError propagate to the
    // caller.
    QString call(const QString& name, const QJsonObject& args = {}) { return m_tools->call(name, args).text; }

    // Other exception types are not caught here. A call that succeeds returns a marker text, so a
    // QCOMPARE shows it instead of passing silently.
    QString failure(const QString& name, const QJsonObject& args = {})
    {
        try {
            call(name, args);
        } catch (const AppError& error) {
            return error.message();
        }
        return QStringLiteral("(no error)");
    }

private slots:
    // QTest runs this before every slot.
    void init()
    {
        m_harness = std::make_unique<StoreHarness>();
        m_tools = std::make_unique<MCPTools>(m_harness->defaults);
    }
    // The tools are dropped before the harness because they were handed a raw pointer to the
    // harness's store.
    void cleanup()
    {
        m_tools.reset();
        m_harness.reset();
    }

    // The catalogue lists the seven tools in order with their schemas; the archive days in its text are
    // those of the time it was first built.
    void catalogue()
    {
        // The catalogue is built at 30 days and then asked for again after the setting changes to
        // 90. Equality shows that the first build is kept.
        m_harness->defaults.setValue("archiveDays", qint64(30));
        const QJsonArray tools = m_tools->catalogue();
        m_harness->defaults.setValue("archiveDays", qint64(90));
        QCOMPARE(m_tools->catalogue(), tools);

        QStringList names;
        for (const QJsonValue& tool : tools)
            names.append(tool.toObject().value("name").toString());
        // The order is checked because the assertions below pick tools by index: 0 is
        // search_links, 2 list_pinned, 3 save_link, 4 move_link, 5 archive_link and 6 set_note.
        QCOMPARE(names, QStringList({"search_links", "list_folders", "list_pinned", "save_link", "move_link",
                                     "archive_link", "set_note"}));

        const QJsonObject archive = tools[5].toObject();
        QCOMPARE(archive.value("description").toString(),
                 QStringLiteral("Move a saved link to the Archive. Archived links are deleted after 30 days."));
        QCOMPARE(tools[2].toObject().value("description").toString(),
                 QStringLiteral("List the user's pinned favorite links in their order (the first 8 open with "
                                "Ctrl+1\u2013Ctrl+8 in Brambin)."));
        // list_folders takes no arguments, yet it still states empty properties and an empty
        // required list.
        QCOMPARE(
            tools[1].toObject().value("inputSchema"),
            QJsonValue(QJsonObject{{"type", "object"}, {"properties", QJsonObject()}, {"required", QJsonArray()}}));
        QCOMPARE(tools[0].toObject().value("inputSchema").toObject().value("properties").toObject().value("limit"),
                 QJsonValue(
                     QJsonObject{{"type", "integer"}, {"description", "Most results to return, default 20, max 200"}}));
        QCOMPARE(
            tools[0]
                .toObject()
                .value("inputSchema")
                .toObject()
                .value("properties")
                .toObject()
                .value("include_archived"),
            QJsonValue(QJsonObject{{"type", "boolean"}, {"description", "Also search the Archive (default false)"}}));
        // save_link requires only url, so title and folder are optional.
        QCOMPARE(tools[3].toObject().value("inputSchema").toObject().value("required"), QJsonValue(QJsonArray{"url"}));
        QCOMPARE(tools[4].toObject().value("inputSchema").toObject().value("required"),
                 QJsonValue(QJsonArray{"id", "folder"}));
        QCOMPARE(tools[6].toObject().value("inputSchema").toObject().value("properties"),
                 QJsonValue(QJsonObject{
                     {"id", QJsonObject{{"type", "string"}, {"description", "The link id from search_links"}}},
                     {"note", QJsonObject{{"type", "string"}, {"description", "The note text"}}}}));
    }

    // A link is shown with its upper-case id, ISO date, Inbox spelled out, and optional members only when set.
    void describe()
    {
        SavedLink link = StoreHarness::link("Grid", "Inbox");
        // The id is given in lower case, and describe must give it back in upper case.
        link.id = QUuid::fromString(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
        // A minimal link gives exactly six members. The Inbox folder is shown with its
        // explanation, not under its stored name.
        QCOMPARE(MCPTools::describe(link), QJsonObject({{"id", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
                                                        {"title", "Grid"},
                                                        {"url", "https://Grid.example/"},
                                                        {"folder", "Inbox (being sorted)"},
                                                        {"saved_at", "2026-01-28T09:05:00Z"},
                                                        {"opened", false}}));
        link.folder = "Design";
        link.openedAt = link.savedAt;
        link.note = "n";
        link.summary = "s";
        link.source = "Firefox";
        link.archivedAt = link.savedAt;
        // The pin is set, yet it never appears: six base members plus note, summary, saved_from
        // and archived make the 10 checked below.
        link.pin = 3;
        const QJsonObject full = MCPTools::describe(link);
        QCOMPARE(full.value("folder"), QJsonValue("Design"));
        QCOMPARE(full.value("opened"), QJsonValue(true));
        QCOMPARE(full.value("note"), QJsonValue("n"));
        QCOMPARE(full.value("summary"), QJsonValue("s"));
        QCOMPARE(full.value("saved_from"), QJsonValue("Firefox"));
        QCOMPARE(full.value("archived"), QJsonValue(true));
        QCOMPARE(full.size(), 10);
    }

    // Answers are pretty-printed over several lines with sorted keys.
    void encode()
    {
        // Keys are given out of order; the index checks below prove they are sorted as count,
        // links, url.
        const QString text = MCPTools::encode(QJsonObject{{"url", "u"}, {"count", 1}, {"links", QJsonArray{}}});
        QVERIFY(text.count(u'\n') >= 3);
        QVERIFY(text.indexOf("\"count\"") < text.indexOf("\"links\""));
        QVERIFY(text.indexOf("\"links\"") < text.indexOf("\"url\""));
        // A value that is neither object nor array encodes as an empty object.
        QCOMPARE(MCPTools::encode(QJsonValue(3)), QStringLiteral("{}"));
    }

    // "limit" is a whole JSON number that fits in 64 bits; anything else counts as absent.
    void wholeNumber_data()
    {
        QTest::addColumn<QJsonValue>("value");
        // -1 stands for nullopt, so the negative row uses -3 to keep a real negative value apart
        // from the marker.
        QTest::addColumn<qint64>("expected"); // -1: absent
        QTest::newRow("integer") << QJsonValue(5) << qint64(5);
        QTest::newRow("whole double") << QJsonValue(5.0) << qint64(5);
        QTest::newRow("negative") << QJsonValue(-3) << qint64(-3);
        QTest::newRow("fraction") << QJsonValue(2.5) << qint64(-1);
        QTest::newRow("text") << QJsonValue("5") << qint64(-1);
        // 1e19 is whole but larger than the qint64 maximum of about 9.22e18.
        QTest::newRow("too big") << QJsonValue(1e19) << qint64(-1);
        // A bool is not a number, even though JSON true could be read as 1.
        QTest::newRow("bool") << QJsonValue(true) << qint64(-1);
    }
    void wholeNumber()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, expected);
        QCOMPARE(MCPTools::wholeNumber(value), expected == -1 ? std::nullopt : std::optional(expected));
    }

    // Search matches words in title, address, note or summary regardless of case, filters by exact folder,
    // leaves the Archive out unless asked, and counts every match beyond the limit.
    void search_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("titles");
        // The four unarchived links, in library order; the archived "Rust in 2019" and "Talk" are
        // left out unless asked for.
        const QStringList active{"rust ownership", "Grid systems", "Untitled", "Compilers"};
        QTest::newRow("no arguments") << QByteArray("{}") << 4 << active;
        // A query that is only whitespace counts as no query.
        QTest::newRow("spaces only") << QByteArray(R"({"query":" \n "})") << 4 << active;
        // "Rust in 2019" also matches but is archived, so only 2 are counted.
        QTest::newRow("capitals find small letters")
            << QByteArray(R"({"query":"RUST"})") << 2 << QStringList{"rust ownership", "Compilers"};
        QTest::newRow("note") << QByteArray(R"({"query":"borrow"})") << 1 << QStringList{"rust ownership"};
        QTest::newRow("summary") << QByteArray(R"({"query":"typographers"})") << 1 << QStringList{"Grid systems"};
        QTest::newRow("trimmed query") << QByteArray(R"({"query":"  grid "})") << 1 << QStringList{"Grid systems"};
        QTest::newRow("folder exact") << QByteArray(R"({"folder":"Dev"})") << 2
                                      << QStringList{"rust ownership", "Compilers"};
        QTest::newRow("folder case differs") << QByteArray(R"({"folder":"dev"})") << 0 << QStringList{};
        // The filter uses the stored name "Inbox", not the "Inbox (being sorted)" text that
        // describe shows.
        QTest::newRow("Inbox by stored name") << QByteArray(R"({"folder":"Inbox"})") << 1 << QStringList{"Untitled"};
        QTest::newRow("archive included") << QByteArray(R"({"query":"rust","include_archived":true})") << 3
                                          << QStringList{"rust ownership", "Rust in 2019", "Compilers"};
        // Only JSON true turns the Archive on; the text "true" leaves it off.
        QTest::newRow("archive flag as text") << QByteArray(R"({"query":"rust","include_archived":"true"})") << 2
                                              << QStringList{"rust ownership", "Compilers"};
        // The count stays 4 because it counts every match, while limit 0 is raised to 1 result.
        QTest::newRow("limit 0 gives 1") << QByteArray(R"({"limit":0})") << 4 << QStringList{"rust ownership"};
        QTest::newRow("limit 2.0 is 2") << QByteArray(R"({"limit":2.0})") << 4
                                        << QStringList{"rust ownership", "Grid systems"};
        // A limit given as text counts as absent, so the default of 20 applies and all 4 come
        // back.
        QTest::newRow("limit as text is absent") << QByteArray(R"({"limit":"1"})") << 4 << active;
        QTest::newRow("query not text") << QByteArray(R"({"query":5})") << 4 << active;
        // "ownership" ends the title and "https" starts the address, so a match would need the
        // fields joined.
        QTest::newRow("never across two fields") << QByteArray(R"({"query":"ownershiphttps"})") << 0 << QStringList{};
        QTest::newRow("zero character") << QByteArray(R"({"query":"ownership\u0000https"})") << 0 << QStringList{};
        // Both words match the note "Schloss über dem Tal" only if Ü folds to ü.
        QTest::newRow("folded beyond ASCII")
            << QByteArray(R"({"query":"SCHLOSS \u00dcBER"})") << 1 << QStringList{"Untitled"};
    }
    void search()
    {
        QFETCH(QByteArray, args);
        openLibrary();
        const QJsonObject answer = parsed(call("search_links", arguments(args))).toObject();
        QTEST(answer.value("count").toInt(), "count");
        QTEST(titles(answer.value("links").toArray()), "titles");
        // Only the archived link carries "archived"; on the others the member must be missing
        // entirely, not false.
        for (const QJsonValue& link : answer.value("links").toArray()) {
            const bool archived = link.toObject().value("title").toString() == u"Rust in 2019";
            QCOMPARE(link.toObject().value("archived"),
                     archived ? QJsonValue(true) : QJsonValue(QJsonValue::Undefined));
        }
    }

    // A search reads every change made since the last one: a new title, a new note, a new link, a deletion.
    void searchFollowsChanges()
    {
        openLibrary();
        auto found = [this](const char* query) {
            return titles(parsed(call("search_links", {{"query", query}})).toObject().value("links").toArray());
        };
        QCOMPARE(found("grid"), QStringList{"Grid systems"});
        LinkStore& store = *m_harness->store;
        // Renames link 1 through a store change; the next search must see the new title and
        // address.
        store.change([&](LibraryEdit& edit) {
            edit.edit(m_links[1].id, [](SavedLink& link) {
                link.title = "Column layouts";
                link.url = "https://columns.example/";
            });
        });
        QCOMPARE(found("grid"), QStringList{});
        QCOMPARE(found("COLUMN"), QStringList{"Column layouts"});
        // The note is changed on the store's current copy of Compilers, found by id.
        store.edits().setNote(*store.find(m_links[4].id), "bootstrapping a grid of passes");
        QCOMPARE(found("grid"), QStringList{"Compilers"});
        // prepend puts the new link first, which is why "Grid paper" comes before "Compilers".
        store.change([](LibraryEdit& edit) { edit.prepend(StoreHarness::link("Grid paper", "Design")); });
        QCOMPARE(found("grid"), (QStringList{"Grid paper", "Compilers"}));
        store.change([&](LibraryEdit& edit) {
            // The edit reports whether it removed anything.
            edit.editAll([&](QList<SavedLink>& list) {
                return list.removeIf([&](const SavedLink& l) { return l.id == m_links[4].id; }) > 0;
            });
        });
        QCOMPARE(found("grid"), QStringList{"Grid paper"});
    }

    // Without a limit 20 links come back, and no limit brings more than 200.
    void searchLimits()
    {
        QList<SavedLink> many;
        // 210 links, so both the default of 20 and the cap of 200 are visible.
        for (int i = 0; i < 210; ++i)
            many.append(StoreHarness::link(QStringLiteral("link %1").arg(i), "Dev"));
        openLibrary(many);
        const QJsonObject plain = parsed(call("search_links")).toObject();
        // The count is 210 even though only 20 links come back.
        QCOMPARE(plain.value("count").toInt(), 210);
        QCOMPARE(plain.value("links").toArray().size(), 20);
        QCOMPARE(plain.value("links").toArray().first().toObject().value("title"), QJsonValue("link 0"));
        // Asking for 500 gives 200.
        const QJsonObject capped = parsed(call("search_links", {{"limit", 500}})).toObject();
        QCOMPARE(capped.value("links").toArray().size(), 200);
    }

    // Folders come in the store's order with their unarchived link and unread counts; Inbox is never listed.
    void listFolders()
    {
        // A custom folder with no links must still be listed, with zero counts.
        m_harness->defaults.setValue("customFolders", QStringList{"Empty"});
        openLibrary();
        // Dev counts 2 because "Rust in 2019" is archived. Video, whose only link is archived, and
        // Inbox are both absent.
        QCOMPARE(parsed(call("list_folders")), QJsonValue(QJsonArray{
                                                   QJsonObject{{"name", "Design"}, {"links", 1}, {"unread", 0}},
                                                   QJsonObject{{"name", "Dev"}, {"links", 2}, {"unread", 2}},
                                                   QJsonObject{{"name", "Empty"}, {"links", 0}, {"unread", 0}},
                                               }));
    }

    // Pinned links are the unarchived ones with a pin, by pin, equal pins in library order.
    void listPinned()
    {
        openLibrary();
        // Pins are Grid 2, rust 5 and Compilers 5, with the tie kept in library order. "Rust in
        // 2019" has pin 1 but is archived, so it is left out.
        QCOMPARE(titles(parsed(call("list_pinned")).toArray()),
                 QStringList({"Grid systems", "rust ownership", "Compilers"}));
    }

    // Moving, archiving and noting go through the store, land in the library file, and answer with the link
    // as it now stands (archiving with a sentence that uses the current archive days).
    void changes()
    {
        // The catalogue is built at 90 days, then the setting drops to 30. The archive sentence
        // must use 30, so it reads the current setting, unlike the kept catalogue.
        m_harness->defaults.setValue("archiveDays", qint64(90));
        openLibrary();
        m_tools->catalogue();
        m_harness->defaults.setValue("archiveDays", qint64(30));
        const QString id = SavedLink::idText(m_links[2].id);
        // Reads links.json itself to prove a change was written, not only held in memory; an id
        // that is not in the file gives an empty object.
        auto fileLink = [this](const QUuid& linkId) {
            const QJsonArray file = QJsonDocument::fromJson(m_harness->dir.read("links.json")).array();
            for (const QJsonValue& link : file) {
                if (link.toObject().value("id").toString() == SavedLink::idText(linkId))
                    return link.toObject();
            }
            return QJsonObject();
        };

        // The id is sent in lower case; the answer gives it back in upper case.
        const QJsonObject moved = parsed(call("move_link", {{"id", id.toLower()}, {"folder", "Design"}})).toObject();
        QCOMPARE(moved.value("folder"), QJsonValue("Design"));
        QCOMPARE(moved.value("id"), QJsonValue(id));
        QCOMPARE(fileLink(m_links[2].id).value("folder"), QJsonValue("Design"));

        const QJsonObject noted = parsed(call("set_note", {{"id", id}, {"note", "for the talk"}})).toObject();
        QCOMPARE(noted.value("note"), QJsonValue("for the talk"));
        QCOMPARE(fileLink(m_links[2].id).value("note"), QJsonValue("for the talk"));
        // A note that is not a string clears the note, both in the answer and in the file.
        const QJsonObject cleared = parsed(call("set_note", {{"id", id}, {"note", 5}})).toObject();
        QVERIFY(!cleared.contains("note"));
        QVERIFY(!fileLink(m_links[2].id).contains("note"));

        // archive_link answers with a plain sentence, not JSON.
        QCOMPARE(call("archive_link", {{"id", id}}),
                 QStringLiteral("Moved \u201cUntitled\u201d to the Archive. It's deleted for good after 30 days unless "
                                "restored."));
        QVERIFY(fileLink(m_links[2].id).contains("archivedAt"));
        // The title holds %-placeholders, which must come back literally in the archive sentence.
        const QString deal = parsed(call("save_link", {{"url", "https://deal.example/"}, {"title", "Save 50%2 %1"}}))
                                 .toObject()
                                 .value("id")
                                 .toString();
        QVERIFY(call("archive_link", {{"id", deal}}).startsWith(QStringLiteral("Moved \u201cSave 50%2 %1\u201d to")));
        // Archived links are still found by id.
        QCOMPARE(parsed(call("set_note", {{"id", id}, {"note", "x"}})).toObject().value("archived"), QJsonValue(true));
    }

    // Saving answers the new link, or the one already saved under that address (back from the Archive),
    // whatever title and folder say; the store's refusals reach the agent unchanged.
    void save()
    {
        openLibrary();
        // A folder that is not a string falls back to the Inbox. With no title, the title comes
        // from the host.
        const QJsonObject fresh =
            parsed(call("save_link", {{"url", "https://new.example/a"}, {"folder", 3}})).toObject();
        QCOMPARE(fresh.value("folder"), QJsonValue("Inbox (being sorted)"));
        QCOMPARE(fresh.value("saved_from"), QJsonValue("AI assistant"));
        QCOMPARE(fresh.value("title"), QJsonValue("new.example"));
        // The new link goes to the front of the library.
        QCOMPARE(m_harness->store->links().front().url, QStringLiteral("https://new.example/a"));

        const QJsonObject filed =
            parsed(call("save_link", {{"url", "https://other.example/"}, {"title", "Other"}, {"folder", "Design"}}))
                .toObject();
        QCOMPARE(filed.value("folder"), QJsonValue("Design"));
        QCOMPARE(filed.value("title"), QJsonValue("Other"));

        // "Rust in 2019" is archived. Saving its address returns that link with its own title and
        // folder, no longer archived, and the given title and folder are ignored.
        const QJsonObject back =
            parsed(call("save_link", {{"url", m_links[3].url}, {"title", "Renamed"}, {"folder", "Design"}})).toObject();
        QCOMPARE(back.value("id"), QJsonValue(SavedLink::idText(m_links[3].id)));
        QCOMPARE(back.value("title"), QJsonValue("Rust in 2019"));
        QCOMPARE(back.value("folder"), QJsonValue("Dev"));
        QVERIFY(!back.contains("archived"));

        QCOMPARE(failure("save_link", {{"url", "ftp://files.example/"}}),
                 QStringLiteral("url must be an http(s) address"));
        // save_link's unknown-folder text names the folder, unlike move_link's text checked in
        // failures.
        QCOMPARE(failure("save_link", {{"url", "https://x.example/"}, {"folder", "Nowhere"}}),
                 QStringLiteral("No folder called Nowhere. Use list_folders."));
    }

    // Refusals carry the texts agents act on, and an id is found in either letter case, archived or not.
    void failures()
    {
        openLibrary();
        // The store writes the file once before the snapshot, so the byte compare at the end sees
        // only what the refused calls might have changed.
        m_harness->store->edits().setNote(m_links[0], "settle the file"); // the store's own first write
        const QByteArray before = m_harness->dir.read("links.json");
        const QString lower = SavedLink::idText(m_links[3].id).toLower();
        QCOMPARE(failure("nope"), QStringLiteral("Unknown tool: nope"));
        QCOMPARE(failure(""), QStringLiteral("Unknown tool: "));
        QCOMPARE(failure("save_link"), QStringLiteral("url is required"));
        // A url that is not a string is refused the same way as a missing one.
        QCOMPARE(failure("save_link", {{"url", 7}}), QStringLiteral("url is required"));
        const QString noLink = QStringLiteral("No link with that id. Use search_links to find ids.");
        QCOMPARE(failure("archive_link"), noLink);
        QCOMPARE(failure("archive_link", {{"id", 5}}), noLink);
        // A braced id is not accepted, even though it holds a valid uuid.
        QCOMPARE(failure("set_note", {{"id", "{" + lower + "}"}}), noLink);
        QCOMPARE(failure("set_note", {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}}), noLink);
        const QString noFolder = QStringLiteral("No such folder. Use list_folders to see the names.");
        // Inbox cannot be a move target, folder names are matched case-sensitively, and a missing
        // folder gives the same refusal.
        QCOMPARE(failure("move_link", {{"id", lower}, {"folder", "Inbox"}}), noFolder);
        QCOMPARE(failure("move_link", {{"id", lower}, {"folder", "dev"}}), noFolder);
        QCOMPARE(failure("move_link", {{"id", lower}}), noFolder);
        // None of the refused calls above touched the library file.
        QCOMPARE(m_harness->dir.read("links.json"), before);
    }

    // An agent's input meets the rules of typed input: the address rule, and the size of every field. A
    // refused call changes nothing.
    void inputRules_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QJsonObject>("arguments");
        QTest::addColumn<QString>("message");
        const QString badUrl = QStringLiteral("url must be an http(s) address");
        QTest::newRow("line feed") << "save_link" << QJsonObject{{"url", "https://a.example/x\ny"}} << badUrl;
        QTest::newRow("carriage return") << "save_link" << QJsonObject{{"url", "https://a.example/\r"}} << badUrl;
        QTest::newRow("no host") << "save_link" << QJsonObject{{"url", "http:"}} << badUrl;
        QTest::newRow("host without dot") << "save_link" << QJsonObject{{"url", "http://intranet/"}} << badUrl;
        QTest::newRow("long url") << "save_link" << QJsonObject{{"url", "https://a.example/" + QString(8 * 1024, u'a')}}
                                  << "url is longer than 8 KiB";
        QTest::newRow("long title") << "save_link"
                                    << QJsonObject{{"url", "https://a.example/"}, {"title", QString(2049, u't')}}
                                    << "title is longer than 2 KiB";
        QTest::newRow("long folder") << "save_link"
                                     << QJsonObject{{"url", "https://a.example/"}, {"folder", QString(201, u'f')}}
                                     << "folder is longer than 200 characters";
        // This row has no id; inputRules adds one, so the call fails on the note length and not on
        // a missing id.
        QTest::newRow("long note") << "set_note" << QJsonObject{{"note", QString(64 * 1024 + 1, u'n')}}
                                   << "note is longer than 64 KiB";
    }
    void inputRules()
    {
        QFETCH(QString, tool);
        QFETCH(QJsonObject, arguments);
        openLibrary();
        m_harness->store->edits().setNote(m_links[0], "settle the file");
        const QByteArray before = m_harness->dir.read("links.json");
        // Every row gets a valid id, which the save_link rows carry as an extra argument.
        arguments.insert("id", SavedLink::idText(m_links[0].id));
        QTEST(failure(tool, arguments), "message");
        // The refused call left the file byte for byte as it was.
        QCOMPARE(m_harness->dir.read("links.json"), before);

        // At the limits, the same calls go through.
        const QJsonObject fits = parsed(call("save_link", {{"url", "https://a.example/" + QString(8 * 1024 - 18, u'a')},
                                                           {"title", QString(1024, u'\u00e9')}}))
                                     .toObject();
        // 1024 copies of é are 2048 bytes in UTF-8, exactly 2 KiB if measured in bytes, and the
        // url is 18 + 8174 = 8192 characters.
        QCOMPARE(fits.value("title").toString().size(), 1024);
        // A note of exactly 64 KiB characters goes through, while one character more is refused
        // above.
        QVERIFY(!call("set_note", {{"id", SavedLink::idText(m_links[0].id)}, {"note", QString(64 * 1024, u'n')}})
                     .isEmpty());
    }

    // A change the library file could not take is a tool error, never a success, for every tool that
    // changes the library; a folder name in decomposed form finds the folder as written in composed form.
    void unwrittenChangeIsAnError()
    {
        // The folder is stored in composed form, é as one character.
        SavedLink cafe = StoreHarness::link("cafe", QStringLiteral("Caf\u00e9"));
        openLibrary({cafe});
        // The same name with e followed by a combining acute accent.
        const QString decomposed = QStringLiteral("Cafe\u0301");
        NoFileOverride asUser; // root writes into read-only folders
        // Without write permission on the directory the library file cannot be replaced, so every
        // write must fail.
        QFile::setPermissions(m_harness->dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const QString id = SavedLink::idText(cafe.id);
        const QList<std::pair<QString, QJsonObject>> calls{
            {"save_link", {{"url", "https://new.example/"}, {"folder", decomposed}}},
            {"move_link", {{"id", id}, {"folder", decomposed}}},
            {"archive_link", {{"id", id}}},
            {"set_note", {{"id", id}, {"note", "n"}}},
        };
        // Each call must reach the write and fail there. For save_link and move_link this also
        // proves the decomposed name found the folder, since a failed lookup would give a folder
        // refusal instead.
        for (const auto& [name, args] : calls)
            QVERIFY2(failure(name, args).startsWith(QStringLiteral("The library could not be written (")),
                     qPrintable(name));
        // The link still reports its folder in the composed spelling.
        QCOMPARE(m_harness->store->links().first().folder, QStringLiteral("Caf\u00e9"));
        // Gives the owner back the write permission taken away above.
        QFile::setPermissions(m_harness->dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestMCPTools)
#include "TestMCPTools.moc"
