#include "filing/FilingDispatch.h"
#include "filing/LocalModel.h"
#include "filing/UnavailableModel.h"
#include "store/LibraryFiles.h"
#include "support/RandomEdits.h"
#include "support/ScriptedModel.h"
#include "support/ScriptedModelServer.h"
#include "support/Settle.h"
#include "support/StoreHarness.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <random>

namespace {

// The store with the list edits a user's moves and deletions would make.
class EditableStore : public LinkStore
{
public:
    using LinkStore::editLink;
    using LinkStore::editLinks;
    using LinkStore::LinkStore;
    using LinkStore::persist;
};

// A decision that records what it was asked and answers only when the test says so.
struct HeldDecisions
{
    struct Asked
    {
        Tab tab;
        Sorter::Context context;
        std::function<void(Sorter::Answer)> done;
    };
    QList<Asked> asked;

    FilingDispatch::Decide decide()
    {
        return [this](const Tab& tab, const Sorter::Context& context, std::function<void(Sorter::Answer)> done) {
            asked.append({tab, context, std::move(done)});
        };
    }
    void answer(int index, const Sorter::Answer& answer) { asked[index].done(answer); }
};

const SavedLink* find(const LinkStore& store, const QUuid& id)
{
    for (const SavedLink& link : store.links()) {
        if (link.id == id)
            return &link;
    }
    return nullptr;
}

} // namespace

class TestFilingDispatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<StoreHarness> m_h;
    std::unique_ptr<EditableStore> m_store;
    HeldDecisions m_decisions;
    std::unique_ptr<FilingDispatch> m_dispatch;

    EditableStore& open(Filing& filing)
    {
        m_store = std::make_unique<EditableStore>(m_h->services());
        m_h->notice.follow(*m_store);
        m_h->sync.follow(*m_store);
        filing.follow(*m_store);
        m_store->start();
        return *m_store;
    }
    // A store whose filing decisions the test answers by hand.
    EditableStore& openHeld(const QList<SavedLink>& links)
    {
        m_h->writeLinks(links);
        m_dispatch = std::make_unique<FilingDispatch>(m_decisions.decide(), Sorter::Services{});
        return open(*m_dispatch);
    }

private slots:
    void init()
    {
        m_h = std::make_unique<StoreHarness>();
        m_decisions = {};
    }
    void cleanup()
    {
        m_store.reset();
        m_dispatch.reset();
        m_h.reset();
    }

    // Without a model the keyword rule files every waiting link by its host as written, and no summary is
    // written or even started.
    void keywordRuleFilesWithoutModel()
    {
        const QList<SavedLink> links = {
            SavedLink::make("https://github.com/a/b", "Repo", "Inbox", m_h->clock.now()),
            SavedLink::make("https://GitHub.com/c", "Shouting", "Inbox", m_h->clock.now()),
            SavedLink::make("https://www.youtube.com/watch?v=1", "Clip", "Inbox", m_h->clock.now()),
            SavedLink::make("https://example.com/", "Page", "Inbox", m_h->clock.now()),
        };
        m_h->writeLinks(links);
        UnavailableModel model;
        FilingDispatch dispatch({&model, {}}, m_h->defaults);
        EditableStore& store = open(dispatch);
        QVERIFY(processUntil([&] { return store.links().at(3).folder != "Inbox"; }));
        QStringList folders;
        for (const SavedLink& link : store.links()) {
            folders.append(link.folder);
            QVERIFY(!link.summary && !link.noFit);
        }
        QCOMPARE(folders, (QStringList{"Dev", "Other", "Video", "Other"}));

        store.summarise(store.links().first());
        QVERIFY(store.summarising().isEmpty());
    }

    // Each answer is carried out on the stored link: an existing folder under the user's name for it, a new
    // folder created with a free colour and a notice, a refused or stale name sent to the fallback, and no
    // fit marked as such.
    void applyAnswer_data()
    {
        QTest::addColumn<int>("kind"); // Sorter::Result::Kind
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expectedFolder");
        QTest::addColumn<bool>("created");
        using K = Sorter::Result::Kind;
        QTest::newRow("existing") << int(K::Existing) << "Dev"
                                  << "Dev" << false;
        QTest::newRow("existing renamed built-in") << int(K::Existing) << "AI"
                                                   << "ML" << false;
        QTest::newRow("existing no longer offered") << int(K::Existing) << "Design"
                                                    << "Misc" << false;
        QTest::newRow("keyword answer for a deleted folder") << int(K::Existing) << "Video"
                                                             << "Misc" << false;
        QTest::newRow("new") << int(K::New) << "Cameras"
                             << "Cameras" << true;
        QTest::newRow("new already offered") << int(K::New) << "Recipes"
                                             << "Recipes" << false;
        QTest::newRow("new Inbox") << int(K::New) << "inbox"
                                   << "Misc" << false;
        QTest::newRow("new near-duplicate") << int(K::New) << "loose ends"
                                            << "Misc" << false;
        QTest::newRow("none") << int(K::None) << ""
                              << "Inbox" << false;
    }
    void applyAnswer()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, expectedFolder);
        QFETCH(bool, created);
        m_h->defaults.setValue("folderRenames", QVariantMap{{"AI", "ML"}, {"Other", "Misc"}});
        m_h->defaults.setValue("deletedBuiltIns", QVariantList{"Design", "Video"});
        m_h->defaults.setValue("customFolders", QVariantList{"Recipes"});
        const SavedLink loose = SavedLink::make("https://x.example/", "x", "Loose Ends", m_h->clock.now());
        const SavedLink link = SavedLink::make(
            "https://cams.example/", "A very long title about cameras and lenses and more", "Inbox", m_h->clock.now());
        EditableStore& store = openHeld({loose, link});
        QCOMPARE(m_decisions.asked.size(), 1);
        const qsizetype writes = m_h->sync.calls.size();

        m_decisions.answer(0, {Sorter::Result{Sorter::Result::Kind(kind), name}, "Cameras and lenses for sale."});
        const SavedLink* stored = find(store, link.id);
        QCOMPARE(stored->folder, expectedFolder);
        QCOMPARE(stored->summary, std::optional<QString>("Cameras and lenses for sale."));
        QCOMPARE(stored->noFit, kind == int(Sorter::Result::Kind::None) ? std::optional(true) : std::nullopt);
        // The answer is written after the write delay, once.
        QCOMPARE(m_h->sync.calls.size(), writes);
        m_h->scheduler.advance(LinkStore::kWriteDelay);
        QCOMPARE(m_h->sync.calls.size(), writes + 1);
        QCOMPARE(store.folderSettings().customFolders().contains("Cameras"), created);
        if (created) {
            QCOMPARE(m_h->notice.shown.size(), 1);
            QCOMPARE(m_h->notice.shown[0].icon, QStringLiteral("folder-plus-duotone"));
            QCOMPARE(m_h->notice.shown[0].text,
                     QStringLiteral("Brambin made a folder “Cameras” for A very long title about cameras and lens"));
            QVERIFY(!m_h->notice.shown[0].undo);
            // Loose Ends and Recipes show butter, ML lavender: blue is the first colour nobody shows.
            QCOMPARE(store.folderColors().all().value("Cameras"), QStringLiteral("blue"));
        } else {
            QVERIFY(m_h->notice.shown.isEmpty());
        }
    }

    // A link moved or deleted while its decision waited is left where it is; a summary for a link still
    // there is kept, an existing summary never replaced, and the library is written once more.
    void leftAloneWhenChangedMeanwhile()
    {
        SavedLink moved = SavedLink::make("https://a.example/", "A", "Inbox", m_h->clock.now());
        SavedLink summarised = SavedLink::make("https://b.example/", "B", "Inbox", m_h->clock.now());
        summarised.summary = "Written by hand earlier.";
        const SavedLink deleted = SavedLink::make("https://c.example/", "C", "Inbox", m_h->clock.now());
        EditableStore& store = openHeld({moved, summarised, deleted});
        QCOMPARE(m_decisions.asked.size(), 1); // one run, one link at a time

        store.editLink(moved.id, [](SavedLink& l) { l.folder = "Reading"; });
        store.persist();
        qsizetype writes = m_h->sync.calls.size();
        m_decisions.answer(0, {Sorter::Result::existing("Dev"), "A page about the letter A."});
        QCOMPARE(find(store, moved.id)->folder, QStringLiteral("Reading"));
        QCOMPARE(find(store, moved.id)->summary, std::optional<QString>("A page about the letter A."));
        m_h->scheduler.advance(LinkStore::kWriteDelay);
        QCOMPARE(m_h->sync.calls.size(), writes + 1);

        QVERIFY(processUntil([&] { return m_decisions.asked.size() == 2; }));
        m_decisions.answer(1, {Sorter::Result::existing("Dev"), "A page about the letter B."});
        QCOMPARE(find(store, summarised.id)->folder, QStringLiteral("Dev"));
        QCOMPARE(find(store, summarised.id)->summary, std::optional<QString>("Written by hand earlier."));

        QVERIFY(processUntil([&] { return m_decisions.asked.size() == 3; }));
        store.editLinks(
            [&](QList<SavedLink>& links) { return links.removeIf([&](auto& l) { return l.id == deleted.id; }); });
        store.persist();
        writes = m_h->sync.calls.size();
        m_decisions.answer(2, {Sorter::Result::created("Cameras"), "A page about the letter C."});
        QVERIFY(!find(store, deleted.id));
        QVERIFY(!store.folderSettings().customFolders().contains("Cameras"));
        m_h->scheduler.advance(LinkStore::kWriteDelay);
        QCOMPARE(m_h->sync.calls.size(), writes + 1);
    }

    // A batch is filed in order, each link asked about only after the one before was carried out and the
    // event loop ran, with a context built afresh so a folder made for an earlier link is a choice.
    void batchInOrderWithFreshContext()
    {
        const SavedLink first = SavedLink::make("https://one.example/", "One", "Inbox", m_h->clock.now());
        const SavedLink second = SavedLink::make("https://two.example/", "Two", "Inbox", m_h->clock.now());
        openHeld({first, second});
        QCOMPARE(m_decisions.asked.size(), 1);
        QCOMPARE(m_decisions.asked[0].tab, (Tab{first.url, "One"}));
        QVERIFY(m_decisions.asked[0].context.allowNew);
        m_decisions.answer(0, {Sorter::Result::created("Cameras"), std::nullopt});
        QCOMPARE(m_decisions.asked.size(), 1);
        QVERIFY(processUntil([&] { return m_decisions.asked.size() == 2; }));
        QCOMPARE(m_decisions.asked[1].tab.url, second.url);
        QVERIFY(m_decisions.asked[1].context.folders.contains("Cameras"));
        QCOMPARE(m_decisions.asked[1].context.examples.value("Cameras"), QStringList{"One"});
    }

    // A backlog filed at once is written once, after the write delay, or at once when the store goes (the
    // application quits) or another change is written first; nothing filed is lost either way.
    void backlogWrittenOnce_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("after the delay") << "wait";
        QTest::newRow("store goes during the delay") << "quit";
        QTest::newRow("another change during the delay") << "change";
    }
    void backlogWrittenOnce()
    {
        QFETCH(QString, then);
        QList<SavedLink> links;
        for (int i = 0; i < 5; ++i)
            links.append(
                SavedLink::make(QStringLiteral("https://s%1.example/").arg(i), "T", "Inbox", m_h->clock.now()));
        const SavedLink other = SavedLink::make("https://other.example/", "Other", "Reading", m_h->clock.now());
        m_h->writeLinks(links + QList{other});
        FilingDispatch dispatch(
            [](const Tab&, const Sorter::Context&, std::function<void(Sorter::Answer)> done) {
                done({Sorter::Result::existing("Dev"), std::nullopt});
            },
            {});
        EditableStore& store = open(dispatch);
        QVERIFY(processUntil([&] { return store.links().at(4).folder == "Dev"; }));
        QCOMPARE(m_h->sync.calls.size(), 0);

        if (then == "wait") {
            m_h->scheduler.advance(LinkStore::kWriteDelay);
        } else if (then == "change") {
            store.editLink(other.id, [](SavedLink& l) { l.note = "noted"; });
            store.persist();
            m_h->scheduler.advance(LinkStore::kWriteDelay);
        } else {
            m_store.reset();
        }
        QCOMPARE(m_h->sync.calls.size(), 1);
        QCOMPARE(m_h->sync.calls[0].saved.size(), then == "change" ? 6 : 5);
        const std::optional<QList<SavedLink>> written = LibraryFiles(m_h->dir.path()).readLinks();
        QVERIFY(written);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(written->at(i).folder, QStringLiteral("Dev"));
    }

    // The context a run gathers once and keeps up with its own filing says exactly what a context built
    // afresh from the stored library says, also after the user moved, filed and deleted links meanwhile.
    void runContextMatchesFreshContext()
    {
        const QDateTime t = m_h->clock.now();
        QList<SavedLink> links = {
            SavedLink::make("https://www.site.example/1", "In Inbox 1", "Inbox", t),
            SavedLink::make("https://site.example/a", "Dev A", "Dev", t),
            SavedLink::make("https://site.example/2", "In Inbox 2", "Inbox", t),
            SavedLink::make("https://other.example/b", "Reading B", "Reading", t),
            SavedLink::make("https://site.example/c", "Reading C", "Reading", t),
            SavedLink::make("https://site.example/3", "In Inbox 3", "Inbox", t),
            SavedLink::make("https://site.example/d", "Dev D", "Dev", t),
            SavedLink::make("https://site.example/4", "In Inbox 4", "Inbox", t),
            SavedLink::make("https://site.example/e", "Other E", "Other", t),
            SavedLink::make("https://site.example/f", "Dev F", "Dev", t),
            SavedLink::make("https://site.example/g", "Dev G", "Dev", t),
        };
        links[6].archivedAt = t;
        EditableStore& store = openHeld(links);
        const QList<QString> answers = {"Reading", "Reading", "Dev", "Reading"};
        for (int i = 0; i < 4; ++i) {
            QVERIFY(processUntil([&] { return m_decisions.asked.size() == i + 1; }));
            const HeldDecisions::Asked& asked = m_decisions.asked.at(i);
            const SavedLink* waiting = find(store, links.at(i == 0 ? 0 : i == 1 ? 2 : i == 2 ? 5 : 7).id);
            QVERIFY(waiting);
            const Sorter::Context fresh = FilingDispatch::sortContext(store, *waiting, true);
            QCOMPARE(asked.context.folders, fresh.folders);
            QCOMPARE(asked.context.examples, fresh.examples);
            QCOMPARE(asked.context.sameSite, fresh.sameSite);
            QCOMPARE(asked.context.notes, fresh.notes);
            if (i == 1) // the user files a link of the site into Reading, ahead of the others
                store.editLink(links.at(9).id, [](SavedLink& l) { l.folder = "Reading"; });
            if (i == 2) // and deletes one
                store.editLinks([&](QList<SavedLink>& all) {
                    return all.removeIf([&](auto& l) { return l.id == links.at(1).id; }) > 0;
                });
            m_decisions.answer(i, {Sorter::Result::existing(answers.at(i)), std::nullopt});
        }
        QCOMPARE(find(store, links.at(7).id)->folder, QStringLiteral("Reading"));
    }

    // What filing gathers about the library is kept across runs and follows every change: each context says
    // exactly what a context built afresh from the stored library says, whatever was saved, imported, edited,
    // filed in bursts or removed before, with answers that come at once or after other changes.
    void contextsFollowTheLibrary_data()
    {
        QTest::addColumn<bool>("background");
        QTest::newRow("writes on the main thread") << false;
        QTest::newRow("writes in the background") << true;
    }
    void contextsFollowTheLibrary()
    {
        QFETCH(bool, background);
        const QDateTime now = m_h->clock.now();
        m_h->writeLinks(RandomEdits::library(30, now, 11));
        LinkStore::Services services = m_h->services();
        services.writeInBackground = background;
        m_dispatch = std::make_unique<FilingDispatch>(m_decisions.decide(), Sorter::Services{});
        m_store = std::make_unique<EditableStore>(services);
        m_dispatch->follow(*m_store);
        EditableStore& store = *m_store;
        RandomEdits edits(store, now, 11);
        std::mt19937 random(11);
        const QStringList answers = {"Dev", "Reading", "Other", "Design"};
        int held = -1; // a decision answered only after the next change
        for (int step = 0; step < 250; ++step) {
            edits.step();
            if (held >= 0) {
                m_decisions.answer(std::exchange(held, -1),
                                   {Sorter::Result::existing(answers.at(int(random() % 4))), std::nullopt});
            }
            QList<SavedLink> waiting;
            for (const SavedLink& link : store.links()) {
                if (link.folder == SavedLink::kInbox && !link.archivedAt)
                    waiting.append(link);
            }
            if (waiting.isEmpty())
                continue;
            const SavedLink link = waiting.at(qsizetype(random() % waiting.size()));
            const qsizetype asked = m_decisions.asked.size();
            store.sortInBackground({link}, true, true);
            QVERIFY(processUntil([&] { return m_decisions.asked.size() == asked + 1; }));
            const Sorter::Context context = m_decisions.asked.last().context;
            const Sorter::Context fresh = FilingDispatch::sortContext(store, link, true);
            QCOMPARE(context.examples, fresh.examples);
            QCOMPARE(context.sameSite, fresh.sameSite);
            QCOMPARE(context.folders, fresh.folders);
            if (random() % 2)
                held = int(asked);
            else
                m_decisions.answer(int(asked), {Sorter::Result::existing(answers.at(int(random() % 4))), std::nullopt});
            // The next link waits for the event loop.
            QCoreApplication::processEvents();
        }
    }

    // With filing switched off nothing is filed, but a resort still sends the chosen links through filing
    // from Inbox with their refusal cleared, and says how many it sorts.
    void resortWhileFilingIsOff()
    {
        m_h->defaults.setValue("autoSort", false);
        SavedLink refused = SavedLink::make("https://a.example/", "A", "Inbox", m_h->clock.now());
        refused.noFit = true;
        const SavedLink filed = SavedLink::make("https://b.example/", "B", "Dev", m_h->clock.now());
        const SavedLink waiting = SavedLink::make("https://c.example/", "C", "Inbox", m_h->clock.now());
        EditableStore& store = openHeld({refused, filed, waiting});
        QVERIFY(m_decisions.asked.isEmpty());
        store.sortInBackground({waiting}, true, false);
        QVERIFY(m_decisions.asked.isEmpty());

        store.resort({filed.id, refused.id});
        QCOMPARE(find(store, filed.id)->folder, QStringLiteral("Inbox"));
        QCOMPARE(find(store, refused.id)->noFit, std::nullopt);
        QCOMPARE(m_h->notice.shown.last().icon, QStringLiteral("magic-wand-duotone"));
        QCOMPARE(m_h->notice.shown.last().text, QStringLiteral("Sorting 2 links…"));
        QCOMPARE(m_decisions.asked.size(), 1);
        QCOMPARE(m_decisions.asked[0].tab.url, refused.url); // stored order
        m_decisions.answer(0, {Sorter::Result::existing("News"), std::nullopt});
        QVERIFY(processUntil([&] { return m_decisions.asked.size() == 2; }));
        QCOMPARE(m_decisions.asked[1].tab.url, filed.url);

        store.resort({waiting.id});
        QCOMPARE(m_h->notice.shown.last().text, QStringLiteral("Sorting 1 link…"));
    }

    // A re-sort by the keyword rule alone never takes a link out of the user's folder, whether a keyword matches
    // or not: it goes back where it was. A link from Inbox or from a folder deleted meanwhile takes the rule's
    // folder.
    void resortByKeywordKeepsFolder_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("deleteMeanwhile");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no keyword") << "https://www.lonelyplanet.com/japan"
                                    << "Travel" << false << "Travel";
        QTest::newRow("no keyword, built-in folder") << "https://example.com/essay"
                                                     << "Reading" << false << "Reading";
        QTest::newRow("keyword") << "https://github.com/trip/planner"
                                 << "Travel" << false << "Travel";
        QTest::newRow("keyword, from Inbox") << "https://github.com/trip/planner"
                                             << "Inbox" << false << "Dev";
        QTest::newRow("from Inbox") << "https://www.lonelyplanet.com/japan"
                                    << "Inbox" << false << "Other";
        QTest::newRow("folder deleted meanwhile") << "https://www.lonelyplanet.com/japan"
                                                  << "Travel" << true << "Other";
    }
    void resortByKeywordKeepsFolder()
    {
        QFETCH(QString, url);
        QFETCH(QString, folder);
        QFETCH(bool, deleteMeanwhile);
        QFETCH(QString, expected);
        SavedLink link = SavedLink::make(url, "Japan guide", folder, m_h->clock.now());
        if (folder == "Inbox")
            link.noFit = true;
        m_h->writeLinks({link, SavedLink::make("https://a.example/", "Kept", "Travel", m_h->clock.now())});
        UnavailableModel model;
        FilingDispatch dispatch({&model, {}}, m_h->defaults);
        EditableStore& store = open(dispatch);
        store.folders().addFolder("Travel");
        store.resort({link.id});
        QCOMPARE(find(store, link.id)->folder, QStringLiteral("Inbox"));
        if (deleteMeanwhile) {
            store.editLinks([](QList<SavedLink>& links) {
                for (SavedLink& l : links)
                    if (l.folder == "Travel")
                        l.folder = "Reading";
                return true;
            });
            store.folders().deleteFolder("Travel");
        }
        QVERIFY(processUntil([&] { return find(store, link.id)->folder != "Inbox"; }));
        QCOMPARE(find(store, link.id)->folder, expected);
    }

    // "Let Brambin Sort Them" on the links of six folders the user made moves a link only where the model's answer
    // names a folder of the user's that fits it better. The keyword rule alone (with the built-in folders or with
    // all of them deleted), or a model that names none of the folders, leaves every link where the user put it:
    // no built-in keyword folder, no first folder for want of another, no new folder made of the page's category.
    void resortKeepsTheUsersFolders_data()
    {
        QTest::addColumn<QString>("filing");
        QTest::addColumn<bool>("builtInsDeleted");
        QTest::newRow("keyword rule") << "keywords" << false;
        QTest::newRow("keyword rule, built-ins deleted") << "keywords" << true;
        QTest::newRow("model names none") << "none of these" << false;
        QTest::newRow("model names none, built-ins deleted") << "none of these" << true;
        QTest::newRow("model names a better folder") << "better folder" << false;
    }
    void resortKeepsTheUsersFolders()
    {
        QFETCH(QString, filing);
        QFETCH(bool, builtInsDeleted);
        const QStringList folders = {"Travel", "Recipes", "Music", "Garden", "Films", "Projects"};
        const QStringList hosts = {"github.com",    "www.youtube.com", "www.amazon.com",
                                   "www.figma.com", "huggingface.co",  "blog.example.org"};
        m_h->defaults.setValue("customFolders", QVariantList(folders.begin(), folders.end()));
        if (builtInsDeleted)
            m_h->defaults.setValue("deletedBuiltIns",
                                   QVariantList(FolderSettings::builtIns.begin(), FolderSettings::builtIns.end()));
        QList<SavedLink> links;
        for (const QString& folder : folders) {
            for (int i = 0; i < 8; ++i) {
                const QString host = hosts.at(i % hosts.size());
                // One soup recipe each in Travel and Garden: the one link a model may find a better folder for.
                const bool soup = i == 7 && (folder == "Travel" || folder == "Garden");
                links.append(SavedLink::make(QStringLiteral("https://%1/%2/%3").arg(host, folder).arg(i),
                                             soup ? QStringLiteral("Leek soup") : folder + QString::number(i), folder,
                                             m_h->clock.now()));
            }
        }
        m_h->writeLinks(links);

        UnavailableModel noModel;
        ScriptedModelServer server;
        LoopbackHttp http(m_h->scheduler);
        LocalModel model(http);
        model.use(ModelServerApi::Server{ModelServerApi::Dialect::Ollama, QUrl(server.url(""))}, "llama3.2");
        server.answer = [&](const QJsonObject& request) {
            const QString system = ScriptedModelServer::system(request);
            const bool soup = ScriptedModelServer::user(request).contains("Leek soup");
            QJsonObject answer{{"folder", "None of these"}};
            if (system.startsWith("You read"))
                answer = {{"summary", "A page about several things at once."},
                          {"kind", "Other"},
                          {"subject", filing == "better folder" && soup ? "Recipes" : "Stuff"}};
            return QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
        };
        FilingDispatch dispatch({filing == "keywords" ? static_cast<LanguageModel*>(&noModel) : &model, {}},
                                m_h->defaults);
        EditableStore& store = open(dispatch);
        QSet<QUuid> ids;
        for (const SavedLink& link : links)
            ids.insert(link.id);
        store.resort(ids);
        // Each answer comes over a real socket: wait for events as they come rather than in polling rounds.
        const auto filed = [&] {
            return std::ranges::none_of(store.links(), [](const SavedLink& l) { return l.folder == "Inbox"; });
        };
        QTimer tick;
        tick.start(100);
        const QDeadlineTimer deadline(60'000);
        while (!filed() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QVERIFY(filed());
        QStringList moved;
        for (const SavedLink& before : links) {
            const SavedLink* after = find(store, before.id);
            if (after->folder != before.folder)
                moved << before.title + ": " + before.folder + " -> " + after->folder;
            QVERIFY(!after->noFit);
        }
        const QStringList expected = filing == "better folder"
                                         ? QStringList{"Leek soup: Travel -> Recipes", "Leek soup: Garden -> Recipes"}
                                         : QStringList{};
        QCOMPARE(moved, expected);
        QCOMPARE(store.folderSettings().customFolders(), folders);
    }

    // Filing from Inbox never falls back on the first folder: a keyword folder the user deleted sends the link to
    // Other while there is one, else it stays in Inbox.
    void noFirstFolderFallback_data()
    {
        QTest::addColumn<bool>("otherDeleted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Other kept") << false << "Other";
        QTest::newRow("Other deleted too") << true << "Inbox";
    }
    void noFirstFolderFallback()
    {
        QFETCH(bool, otherDeleted);
        QFETCH(QString, expected);
        m_h->defaults.setValue("customFolders", QVariantList{"Travel"});
        QVariantList deleted{"Dev"};
        if (otherDeleted)
            deleted << "Other";
        m_h->defaults.setValue("deletedBuiltIns", deleted);
        const SavedLink link = SavedLink::make("https://github.com/a/b", "Repo", "Inbox", m_h->clock.now());
        EditableStore& store = openHeld({link});
        QCOMPARE(m_decisions.asked.size(), 1);
        m_decisions.answer(0, {Sorter::Result::existing("Dev"), std::nullopt});
        QCOMPARE(find(store, link.id)->folder, expected);
    }

    // A summary runs once per link at a time, is kept when it arrives, and is dropped for a deleted link;
    // the link leaves the summarising set whatever the outcome.
    void summaries()
    {
        ScriptedModel model;
        const SavedLink kept = SavedLink::make("https://a.example/", "A", "Dev", m_h->clock.now());
        const SavedLink gone = SavedLink::make("https://b.example/", "B", "Dev", m_h->clock.now());
        SavedLink already = SavedLink::make("https://c.example/", "C", "Dev", m_h->clock.now());
        already.summary = "Short.";
        m_h->writeLinks({kept, gone, already});
        FilingDispatch dispatch({&model, {}}, m_h->defaults);
        EditableStore& store = open(dispatch);

        model.answerText("A page that is all about the letter A.");
        model.answerText("A page that is all about the letter B.");
        QSignalSpy changed(&store, &LinkStore::summarisingChanged);
        store.summarise(kept);
        store.summarise(kept);
        store.summarise(gone);
        store.summarise(already);
        QCOMPARE(store.summarising(), (QSet<QUuid>{kept.id, gone.id}));
        QCOMPARE(model.requests.size(), 2);
        store.editLinks(
            [&](QList<SavedLink>& links) { return links.removeIf([&](auto& l) { return l.id == gone.id; }); });
        store.persist();

        QVERIFY(processUntil([&] { return store.summarising().isEmpty(); }));
        QCOMPARE(changed.size(), 4);
        QCOMPARE(find(store, kept.id)->summary, std::optional<QString>("A page that is all about the letter A."));
        QVERIFY(!find(store, gone.id));

        model.available = false;
        SavedLink fresh = *find(store, kept.id);
        fresh.summary.reset();
        store.summarise(fresh);
        QVERIFY(store.summarising().isEmpty());
        QCOMPARE(model.requests.size(), 2);
    }

    // End to end with the model: the description's subject matches a folder, and the link lands there with
    // the model's summary.
    void filesWithTheModel()
    {
        ScriptedModel model;
        model.answerContent(
            {{"summary", "A soup recipe with leeks and potatoes."}, {"kind", "Recipe"}, {"subject", "Recipes"}});
        m_h->defaults.setValue("customFolders", QVariantList{"Recipe"});
        const SavedLink soup = SavedLink::make("https://soup.example/", "Soup", "Inbox", m_h->clock.now());
        m_h->writeLinks({soup});
        QStringList fetched;
        FilingDispatch dispatch({&model,
                                 [&fetched](const QString& url, std::function<void(std::optional<QString>)> done) {
                                     fetched.append(url);
                                     done(std::nullopt);
                                 }},
                                m_h->defaults);
        EditableStore& store = open(dispatch);
        QVERIFY(processUntil([&] { return store.links().first().folder != "Inbox"; }));
        QCOMPARE(store.links().first().folder, QStringLiteral("Recipe"));
        QCOMPARE(store.links().first().summary, std::optional<QString>("A soup recipe with leeks and potatoes."));
        QCOMPARE(fetched, QStringList{soup.url});
    }
};

QTEST_GUILESS_MAIN(TestFilingDispatch)
#include "TestFilingDispatch.moc"
