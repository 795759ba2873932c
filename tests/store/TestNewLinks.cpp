#include "importexport/ImportMerge.h"
#include "mcp/AgentSaves.h"
#include "store/LinkStore.h"
#include "support/StoreHarness.h"

#include <QTest>

namespace {

const QString kChrome = QStringLiteral("com.google.Chrome");
const QString kAddress = QStringLiteral("https://example.com/new");

// A store with Chrome in front, a model that can summarise, and one link filed in "Dev" so that an agent may
// name that folder.
struct Harness : StoreHarness
{
    Harness()
    {
        frontmost.activate(kChrome);
        browsers.running.insert(kChrome, QStringLiteral("Google Chrome"));
        filing.summaries = true;
    }

    // Brings `url` in through one entry: "capture", "typed", "agent" or "import"; `folder` for an agent names
    // the folder, for an import keeps the bookmark's folder.
    void bringIn(const QString& entry, const QString& url, const std::optional<QString>& folder = {})
    {
        if (entry == QLatin1String("capture")) {
            hotKey.press();
            QVERIFY(tabReader.answer(Tab{url, QStringLiteral("Page")}));
        } else if (entry == QLatin1String("typed")) {
            bool answered = false;
            capture->addLink(url, [&answered](std::optional<QString> message) {
                QCOMPARE(message, std::nullopt);
                answered = true;
            });
            previewSource.answerTitle(QStringLiteral("Page"));
            QVERIFY(answered);
        } else if (entry == QLatin1String("agent")) {
            AgentSaves::saveFromAssistant(*store, url, std::nullopt, folder);
        } else {
            ImportMerge::importBookmarks(*store, {{url, QStringLiteral("Page"), folder, {}}}, QStringLiteral("Chrome"),
                                         kChrome, folder.has_value());
        }
    }
};

SavedLink withAddress(SavedLink link, bool archived)
{
    link.url = kAddress;
    if (archived)
        link.archivedAt = link.savedAt.addDays(1);
    return link;
}

} // namespace

class TestNewLinks : public QObject
{
    Q_OBJECT
private slots:
    // Every entry saves a new link once and then starts only what it asks for: a preview (capture and typed
    // addresses), a summary unless the model both files and sorts (capture and typed addresses), and filing
    // when the link lands in Inbox and automatic sorting is on. Filing never starts before the entry has
    // answered.
    void whatFollowsANewLink_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QVariant>("autoSort");
        QTest::addColumn<QVariant>("aiSorting");
        QTest::addColumn<std::optional<QString>>("folder");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("summary");
        QTest::addColumn<bool>("filing");
        const std::optional<QString> inbox;
        const std::optional<QString> dev = QStringLiteral("Dev");
        for (const QString entry : {"capture", "typed"}) {
            const QByteArray name = entry.toUtf8();
            QTest::newRow(name + ", both on") << entry << QVariant() << QVariant() << inbox << true << false << true;
            QTest::newRow(name + ", sorting by site")
                << entry << QVariant() << QVariant(false) << inbox << true << true << true;
            QTest::newRow(name + ", no sorting")
                << entry << QVariant(false) << QVariant(true) << inbox << true << true << false;
        }
        QTest::newRow("agent, Inbox") << "agent" << QVariant() << QVariant() << inbox << false << false << true;
        QTest::newRow("agent, sorting by site")
            << "agent" << QVariant() << QVariant(false) << inbox << false << false << true;
        QTest::newRow("agent, no sorting")
            << "agent" << QVariant(false) << QVariant() << inbox << false << false << false;
        QTest::newRow("agent, a folder") << "agent" << QVariant() << QVariant() << dev << false << false << false;
        QTest::newRow("import, Inbox") << "import" << QVariant() << QVariant() << inbox << false << false << true;
        QTest::newRow("import, no sorting")
            << "import" << QVariant(false) << QVariant() << inbox << false << false << false;
        QTest::newRow("import, keeping folders")
            << "import" << QVariant() << QVariant() << dev << false << false << false;
    }
    void whatFollowsANewLink()
    {
        QFETCH(QString, entry);
        QFETCH(QVariant, autoSort);
        QFETCH(QVariant, aiSorting);
        QFETCH(std::optional<QString>, folder);
        QFETCH(bool, preview);
        QFETCH(bool, summary);
        QFETCH(bool, filing);
        Harness h;
        h.defaults.setValue("autoSort", autoSort);
        h.defaults.setValue("aiSorting", aiSorting);
        h.writeLinks({StoreHarness::link(QStringLiteral("dev"), QStringLiteral("Dev"))});
        h.open();
        const int writes = h.sync.calls.size();

        h.bringIn(entry, kAddress, folder);
        QCOMPARE(h.sync.calls.size(), writes + 1);
        QCOMPARE(h.store->links().size(), 2);
        QCOMPARE(h.sync.calls.last().saved.size(), 1);
        const SavedLink link = *h.store->find(h.sync.calls.last().saved.first());
        QCOMPARE(link.url, kAddress);
        QVERIFY(h.filing.runs.isEmpty());

        h.scheduler.runDue();
        QCOMPARE(h.previewSource.fetched, preview ? QStringList{kAddress} : QStringList{});
        QCOMPARE(h.filing.summarised, summary ? QStringList{kAddress} : QStringList{});
        QCOMPARE(h.filing.runs.size(), filing ? 1 : 0);
        if (filing) {
            QCOMPARE(h.filing.runs[0].ids, QList<QUuid>{link.id});
            QVERIFY(h.filing.runs[0].allowNew);
        }
    }

    // An address already in the library: capture brings the first archived copy back and otherwise stops at
    // an active one; a typed address (saved meanwhile another way) and an agent take the first copy, brought
    // back when archived. Either way nothing else of the link changes and no preview, summary, filing or
    // notice follows; a link that was active is not written again.
    void addressAlreadyThere_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QList<bool>>("archived"); // the stored copies with the address, in order
        QTest::addColumn<int>("answered");         // the copy that answers
        QTest::addColumn<bool>("restored");
        using A = QList<bool>;
        QTest::newRow("capture, archived") << "capture" << A{true} << 0 << true;
        QTest::newRow("capture, active") << "capture" << A{false} << 0 << false;
        QTest::newRow("capture, archived copy wins") << "capture" << A{false, true} << 1 << true;
        QTest::newRow("typed, archived") << "typed" << A{true} << 0 << true;
        QTest::newRow("agent, archived") << "agent" << A{true} << 0 << true;
        QTest::newRow("agent, active") << "agent" << A{false} << 0 << false;
        QTest::newRow("agent, first copy wins") << "agent" << A{false, true} << 0 << false;
    }
    void addressAlreadyThere()
    {
        QFETCH(QString, entry);
        QFETCH(QList<bool>, archived);
        QFETCH(int, answered);
        QFETCH(bool, restored);
        Harness h;
        QList<SavedLink> stored;
        for (const bool isArchived : archived)
            stored << withAddress(StoreHarness::link(QStringLiteral("old%1").arg(stored.size()), "Reading"),
                                  isArchived);
        h.writeLinks(stored);
        h.open();
        const int writes = h.sync.calls.size();

        h.bringIn(entry, kAddress, QStringLiteral("Nowhere"));
        h.scheduler.runDue();
        QCOMPARE(h.store->links().size(), stored.size());
        QList<SavedLink> expected = stored;
        if (restored)
            expected[answered].archivedAt.reset();
        for (qsizetype i = 0; i < expected.size(); ++i) {
            SavedLink now = h.store->links().at(i);
            now.updatedAt = expected[i].updatedAt;
            QCOMPARE(now, expected[i]);
        }
        QCOMPARE(h.sync.calls.size(), writes + (restored ? 1 : 0));
        QVERIFY(h.notice.shown.isEmpty());
        QVERIFY(h.filing.runs.isEmpty());
        QVERIFY(h.filing.summarised.isEmpty());
        QVERIFY(h.previewSource.fetched.isEmpty());
        QVERIFY(!h.defaults.contains("pluckCount"));
    }

    // A change of any kind leaves the library's addresses where a new save finds them: the save meets the
    // link that has its address instead of adding a second one.
    void addressFoundAfterChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("saved before") << "saved";
        QTest::newRow("a link edited to it") << "edited to";
        QTest::newRow("one of two copies edited away") << "one copy edited away";
        QTest::newRow("added at the end") << "appended";
        QTest::newRow("deleted and put back") << "deleted and put back";
        QTest::newRow("the list received whole") << "received";
    }
    void addressFoundAfterChange()
    {
        QFETCH(QString, change);
        Harness h;
        const SavedLink other = StoreHarness::link(QStringLiteral("other"), "Reading");
        SavedLink copy = withAddress(StoreHarness::link(QStringLiteral("copy"), "Reading"), false);
        QList<SavedLink> stored{other};
        if (change == QLatin1String("one copy edited away"))
            stored << copy << withAddress(StoreHarness::link(QStringLiteral("second"), "Reading"), false);
        h.writeLinks(stored);
        h.open();
        // A save first, so that what the library knows of its addresses is in use before the change.
        AgentSaves::saveFromAssistant(*h.store, QStringLiteral("https://example.com/first"));

        const auto edit = [&h](const auto& doEdit) { QVERIFY(h.store->change(doEdit)); };
        // In the middle, which the store cannot describe as an addition.
        const auto putBack = [&] {
            edit([&](LibraryEdit& e) {
                e.editAll([&](QList<SavedLink>& links) {
                    links.insert(1, copy);
                    return true;
                });
            });
        };
        if (change == QLatin1String("saved")) {
            AgentSaves::saveFromAssistant(*h.store, kAddress);
        } else if (change == QLatin1String("edited to")) {
            edit([&](LibraryEdit& e) { return e.edit(other.id, [](SavedLink& l) { l.url = kAddress; }); });
        } else if (change == QLatin1String("one copy edited away")) {
            edit([&](LibraryEdit& e) {
                return e.edit(copy.id, [](SavedLink& l) { l.url = QStringLiteral("https://example.com/away"); });
            });
        } else if (change == QLatin1String("appended")) {
            edit([&](LibraryEdit& e) {
                e.editAll([&](QList<SavedLink>& links) {
                    links.append(copy);
                    return true;
                });
            });
        } else if (change == QLatin1String("deleted and put back")) {
            putBack();
            edit([&](LibraryEdit& e) { return e.removeIf([&](const SavedLink& l) { return l.id == copy.id; }) > 0; });
            AgentSaves::saveFromAssistant(*h.store, QStringLiteral("https://example.com/between"));
            putBack();
        } else {
            edit([&](LibraryEdit& e) {
                e.editAll([&](QList<SavedLink>& links) {
                    std::reverse(links.begin(), links.end());
                    links.append(copy);
                    return true;
                });
            });
        }
        const qsizetype size = h.store->links().size();

        AgentSaves::saveFromAssistant(*h.store, kAddress);
        QCOMPARE(h.store->links().size(), size);
        QCOMPARE(std::count_if(h.store->links().cbegin(), h.store->links().cend(),
                               [](const SavedLink& l) { return l.url == kAddress; }),
                 1);
    }

    // An agent hears back once its own link is on disk: the one write, then the answer, then filing. A quit
    // before filing starts loses nothing: the link waits in Inbox and the next start files it.
    void agentAnsweredBeforeFiling()
    {
        Harness h;
        h.open();
        const int writes = h.sync.calls.size();
        const SavedLink saved = AgentSaves::saveFromAssistant(*h.store, kAddress);
        QCOMPARE(h.sync.calls.size(), writes + 1);
        QVERIFY(h.filing.runs.isEmpty());
        h.scheduler.runDue();
        QCOMPARE(h.filing.runs.size(), 1);

        h.filing.runs.clear();
        const SavedLink next = AgentSaves::saveFromAssistant(*h.store, QStringLiteral("https://example.com/quit"));
        h.close();
        h.scheduler.runDue();
        QVERIFY(h.filing.runs.isEmpty());
        h.open();
        QCOMPARE(h.filing.runs.size(), 1);
        QCOMPARE(h.filing.runs[0].ids, (QList<QUuid>{next.id, saved.id}));
    }
};

QTEST_GUILESS_MAIN(TestNewLinks)
#include "TestNewLinks.moc"
