#include "base/Defaults.h"
#include "mcp/MCPDispatcher.h"
#include "mcp/MCPTools.h"
#include "store/LibraryCodec.h"
#include "store/LibraryWriter.h"
#include "store/LinkStore.h"
#include "support/BackgroundStoreHarness.h"
#include "support/FileSizeLimit.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <mutex>

namespace {

const QString kKey = QString(64, u'k');

// The store over links a and b, in a folder that can be made read-only.
struct Harness : BackgroundStoreHarness
{
    Harness() { writeLinks({StoreHarness::link("a", "Dev"), StoreHarness::link("b", "Reading")}); }
    // Neither the folder nor the journal in it (open or not) can be written.
    // The folder first: the writer may replace the journal meanwhile, and a new file in a folder still open to
    // writes would stay writable.
    void lock() const
    {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        QFile::setPermissions(dir.file("links.journal"), QFile::ReadOwner);
    }
    void unlock() const
    {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(dir.file("links.journal"), QFile::ReadOwner | QFile::WriteOwner);
    }
};

HTTPRequest toolCall(const QString& tool, const QJsonObject& arguments)
{
    const QJsonObject message{{"jsonrpc", "2.0"},
                              {"id", 7},
                              {"method", "tools/call"},
                              {"params", QJsonObject{{"name", tool}, {"arguments", arguments}}}};
    return {
        "POST", "/mcp", {{"authorization", "Bearer " + kKey}}, QJsonDocument(message).toJson(QJsonDocument::Compact)};
}

QJsonObject result(const HTTPResponse& response)
{
    return QJsonDocument::fromJson(response.body.value_or(QByteArray())).object().value("result").toObject();
}

// A writer on a thread of its own over links.json holding `links`, as the store opens it. Its answers are kept;
// while the test holds `gate`, the writer waits after its first answer, so that what is handed meanwhile waits
// together.
struct WriterOver
{
    TestDir dir;
    std::mutex mutex;
    QList<LibraryWriter::Result> results;
    std::mutex gate;
    std::unique_ptr<LibraryWriter> writer;

    explicit WriterOver(const QList<SavedLink>& links)
    {
        QList<QByteArray> encoded;
        for (const SavedLink& link : links)
            encoded.append(LibraryCodec::encodeLink(link));
        LibraryFiles files(dir.path());
        files.writeLinks(encoded);
        QList<LibraryFiles::Piece> pieces;
        files.readLinks(&pieces);
        LibraryPieces known;
        for (qsizetype i = 0; i < links.size(); ++i)
            known.insert(links.at(i).id, pieces.at(i));
        writer = std::make_unique<LibraryWriter>(std::move(files), std::move(known), QHash<QUuid, QByteArray>(),
                                                 SavedLink::idsOf(links), [this](const LibraryWriter::Result& r) {
                                                     if (r.sequence == 1)
                                                         std::lock_guard held(gate);
                                                     std::lock_guard lock(mutex);
                                                     results.append(r);
                                                 });
        writer->startThread();
    }
    std::optional<LibraryWriter::Result> answer(quint64 sequence)
    {
        std::optional<LibraryWriter::Result> found;
        (void)QTest::qWaitFor(
            [&] {
                std::lock_guard lock(mutex);
                for (const LibraryWriter::Result& r : std::as_const(results)) {
                    if (r.sequence == sequence)
                        found = r;
                }
                return found.has_value();
            },
            5'000);
        return found;
    }
    std::optional<QList<SavedLink>> onDisk() { return LibraryFiles(dir.path()).readLinks(); }
};

// A hand-over as the store makes it when the writer holds every other link's bytes: the links put at the front
// and the back, and those edited, with the ids of the first two only.
LibraryWriter::Job added(quint64 sequence, const QList<SavedLink>& front, const QList<SavedLink>& back,
                         const QList<SavedLink>& edited = {})
{
    LibraryWriter::Job job;
    job.sequence = sequence;
    job.byIds = true;
    job.added = true;
    for (const SavedLink& link : front)
        job.front.append(link.id);
    for (const SavedLink& link : back)
        job.back.append(link.id);
    for (const QList<SavedLink>* part : {&front, &back, &edited}) {
        for (const SavedLink& link : *part) {
            job.values.insert(link.id, link);
            job.changed.insert(link.id);
        }
    }
    return job;
}

// A hand-over of the whole list, naming the links that changed.
LibraryWriter::Job whole(quint64 sequence, const QList<SavedLink>& links, const QList<SavedLink>& changed)
{
    LibraryWriter::Job job;
    job.sequence = sequence;
    job.links = links;
    for (const SavedLink& link : changed)
        job.changed.insert(link.id);
    return job;
}

} // namespace

class TestBackgroundWrites : public QObject
{
    Q_OBJECT
private slots:
    // A change returns before it is on disk; whoever waits for it hears only once the file holds it, and the
    // operation's confirmation waits as long.
    void answeredOnceOnDisk()
    {
        Harness h;
        LinkStore& store = h.openInBackground();
        const qsizetype notices = h.notice.shown.size();
        std::optional<QList<SavedLink>> diskWhenAnswered;
        store.linkArchive().archive(store.links().first());
        store.afterWrite([&](bool written) {
            QVERIFY(written);
            diskWhenAnswered = h.onDisk();
        });
        QVERIFY(store.writing());
        QCOMPARE(h.notice.shown.size(), notices);

        QVERIFY(QTest::qWaitFor([&] { return diskWhenAnswered.has_value(); }, 10'000));
        QCOMPARE(*diskWhenAnswered, store.links());
        QVERIFY(diskWhenAnswered->first().archivedAt);
        QCOMPARE(h.notice.shown.size(), notices + 1);
        QVERIFY(h.notice.shown.last().text != LinkStore::kUnsavedNotice);
        QVERIFY(!store.writing());
    }

    // A write that fails is no success: the waiter hears so, the error notice stands in for the confirmation,
    // the change stays in memory and the retry writes it once the folder can be written again.
    void failedWriteIsNoSuccess()
    {
        Harness h;
        LinkStore& store = h.openInBackground();
        const QByteArray before = h.dir.read("links.json");
        h.lock();
        store.linkArchive().archive(store.links().first());
        QVERIFY(!h.settle());
        QVERIFY(store.unsaved());
        QCOMPARE(h.notice.shown.last().text, LinkStore::kUnsavedNotice);
        QCOMPARE(h.dir.read("links.json"), before);
        QVERIFY(store.links().first().archivedAt);

        // A later change that reaches the file brings the failed one with it.
        h.unlock();
        store.edits().setNote(store.links().last(), "kept");
        QVERIFY(h.settle());
        QVERIFY(!store.unsaved());
        QCOMPARE(h.onDisk(), store.links());
        QVERIFY(h.onDisk().first().archivedAt);

        // And a retry alone does as well.
        h.lock();
        store.edits().setNote(store.links().last(), "again");
        QVERIFY(!h.settle());
        h.unlock();
        h.scheduler.advance(LinkStore::kWriteRetry);
        QVERIFY(h.settle());
        QVERIFY(!store.unsaved());
        QCOMPARE(h.onDisk().last().note, QStringLiteral("again"));
    }

    // An agent's save is answered once the file holds it, and a save that could not be written is answered
    // with the tool's error, never as saved.
    void agentSaveWaitsForItsWrite_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("written") << true;
        QTest::newRow("not written") << false;
    }
    void agentSaveWaitsForItsWrite()
    {
        QFETCH(bool, writable);
        Harness h;
        LinkStore& store = h.openInBackground();
        h.defaults.setValue("mcpToken", kKey);
        MCPTools tools(h.defaults);
        tools.setStore(&store);
        MCPDispatcher dispatcher(h.defaults, h.clock, tools);
        if (!writable)
            h.lock();

        std::optional<HTTPResponse> answer;
        std::optional<QList<SavedLink>> diskWhenAnswered;
        dispatcher.answer(toolCall("save_link", {{"url", "https://agent.example/one"}}),
                          [&](const HTTPResponse& response) {
                              answer = response;
                              diskWhenAnswered = h.onDisk();
                          });
        QVERIFY(!answer);
        QVERIFY(QTest::qWaitFor([&] { return answer.has_value(); }, 10'000));
        const QJsonObject answered = result(*answer);
        QCOMPARE(answered.value("isError").toBool(), !writable);
        if (writable) {
            QCOMPARE(diskWhenAnswered->first().url, QStringLiteral("https://agent.example/one"));
        } else {
            QVERIFY(answered.value("content").toArray().first().toObject().value("text").toString().startsWith(
                "The library could not be written ("));
            QCOMPARE(diskWhenAnswered->size(), 2);
        }

        // A tool that only reads is answered without a write (searches are answered from a worker thread).
        std::optional<HTTPResponse> search;
        dispatcher.answer(toolCall("search_links", {{"query", "a"}}),
                          [&](const HTTPResponse& response) { search = response; });
        QVERIFY(QTest::qWaitFor([&] { return search.has_value(); }, 5'000));
        QCOMPARE(result(*search).value("isError").toBool(), false);
    }

    // Hand-overs that arrive while a write is under way are written together by the next one, which holds the
    // newest list and every change of the ones it stands for.
    void burstIsWrittenTogether()
    {
        TestDir dir;
        QList<SavedLink> links;
        for (int i = 0; i < 5000; ++i)
            links.append(StoreHarness::link(QStringLiteral("link %1").arg(i), "Dev"));
        QList<LibraryWriter::Result> results;
        std::mutex mutex;
        LibraryWriter writer(LibraryFiles(dir.path()), {}, {}, {}, [&](const LibraryWriter::Result& r) {
            std::lock_guard lock(mutex);
            results.append(r);
        });
        // Made before any is handed, so that the hand-overs come as fast as a burst does.
        constexpr int kHandOvers = 40;
        QList<LibraryWriter::Job> jobs;
        for (int i = 1; i <= kHandOvers; ++i) {
            links[i].title = QStringLiteral("changed %1").arg(i);
            jobs.append({quint64(i), links, {links.at(i).id}, std::nullopt, false, {}, {}, false, {}, {}});
        }
        writer.startThread();
        for (LibraryWriter::Job& job : jobs)
            writer.hand(std::move(job));
        writer.finish();
        std::lock_guard lock(mutex);
        QVERIFY2(results.size() <= 3, qPrintable(QString::number(results.size())));
        QCOMPARE(results.last().sequence, quint64(kHandOvers));
        QVERIFY(results.last().linksWritten);
        QCOMPARE(LibraryFiles(dir.path()).readLinks(), std::optional(links));
    }

    // A burst of small changes (filing a backlog) is heard once, with its write, not once per change; with a
    // writer of its own the burst goes as soon as the writer is free.
    void burstIsHeardOnce_data()
    {
        QTest::addColumn<bool>("background");
        QTest::newRow("written on the GUI thread") << false;
        QTest::newRow("written in the background") << true;
    }
    void burstIsHeardOnce()
    {
        QFETCH(bool, background);
        Harness h;
        LinkStore& store = background ? h.openInBackground() : h.open();
        QSignalSpy heard(&store, &LinkStore::linksChanged);
        for (int i = 0; i < 30; ++i) {
            store.changeSoon([&](LibraryEdit& edit) {
                edit.edit(store.links().at(i % 2).id, [i](SavedLink& l) { l.note = QString::number(i); });
            });
        }
        QCOMPARE(heard.size(), 0);
        if (background) {
            h.scheduler.runDue(); // the writer is free: the burst goes on the next turn
            QVERIFY(h.settle());
        } else
            h.scheduler.advance(LinkStore::kWriteDelay);
        QCOMPARE(heard.size(), 1);
        QCOMPARE(h.onDisk(), store.links());
    }

    // The writer keeps the order of the list from hand-overs that name only the ids put at the front and back,
    // written one by one or together, after a whole list (links taken out) or before one: links.json ends as
    // the list.
    void addedIdsKeepTheOrder()
    {
        const SavedLink a = StoreHarness::link("a", "Dev");
        const SavedLink b = StoreHarness::link("b", "Dev");
        const SavedLink c = StoreHarness::link("c", "Dev");
        SavedLink edited = b;
        edited.note = QStringLiteral("first");
        const SavedLink x = StoreHarness::link("x", "Reading");
        const SavedLink y = StoreHarness::link("y", "Reading");
        const SavedLink z = StoreHarness::link("z", "Reading");
        const SavedLink w = StoreHarness::link("w", "Reading");
        SavedLink a2 = a;
        a2.note = QStringLiteral("second");
        struct Case
        {
            const char* name;
            QList<LibraryWriter::Job> (*jobs)(const QList<SavedLink>&);
        };
        // 0 a, 1 b edited by the first hand-over, 2 c, 3 x, 4 y, 5 z, 6 w, 7 a edited.
        const QList<SavedLink> l{a, edited, c, x, y, z, w, a2};
        const QList<std::pair<Case, QList<SavedLink>>> cases{
            {{"front, then back with an edit",
              [](const QList<SavedLink>& k) {
                  return QList{added(2, {k[3]}, {}), added(3, {}, {k[4]}, {k[7]})};
              }},
             {l[3], l[7], l[1], l[2], l[4]}},
            {{"links taken out, then one put at the front",
              [](const QList<SavedLink>& k) {
                  return QList{whole(2, {k[3], k[0], k[2]}, {k[3]}), added(3, {k[4]}, {})};
              }},
             {l[4], l[3], l[0], l[2]}},
            {{"put at the front, then links taken out",
              [](const QList<SavedLink>& k) {
                  return QList{added(2, {k[3]}, {}), whole(3, {k[3], k[2]}, {})};
              }},
             {l[3], l[2]}},
            {{"several at each end, twice",
              [](const QList<SavedLink>& k) {
                  return QList{added(2, {k[3], k[4]}, {k[5]}), added(3, {k[6]}, {}, {k[7]})};
              }},
             {l[6], l[3], l[4], l[7], l[1], l[2], l[5]}},
        };
        for (const auto& [test, list] : cases) {
            for (const bool together : {false, true}) {
                const QByteArray name = QByteArray(test.name) + (together ? ", handed together" : ", one by one");
                WriterOver writer({a, b, c});
                std::unique_lock gate(writer.gate, std::defer_lock);
                if (together)
                    gate.lock();
                writer.writer->hand(added(1, {}, {}, {edited}));
                for (LibraryWriter::Job& job : test.jobs(l)) {
                    const quint64 sequence = job.sequence;
                    writer.writer->hand(std::move(job));
                    if (!together)
                        QVERIFY2(writer.answer(sequence), name);
                }
                if (together)
                    gate.unlock();
                QVERIFY2(writer.writer->finish(), name);
                std::lock_guard lock(writer.mutex);
                for (const LibraryWriter::Result& r : std::as_const(writer.results))
                    QVERIFY2(r.linksWritten && !r.wantsList, name);
                QVERIFY2(writer.onDisk() == list, name);
            }
        }
    }

    // A hand-over that names only the ids it adds, and follows one that was not written, is not written on the
    // writer's order either: the whole list is wanted, and links.json never lacks the link the failed write held.
    void addedIdsAfterAFailedWrite()
    {
        const SavedLink a = StoreHarness::link("a", "Dev");
        const SavedLink x = StoreHarness::link("x", "Reading");
        const SavedLink y = StoreHarness::link("y", "Reading");
        WriterOver writer({a});
        writer.writer->hand(added(1, {}, {}, {a}));
        QVERIFY(writer.answer(1) && writer.answer(1)->linksWritten);
        {
            const FileSizeLimit full(1);
            writer.writer->hand(added(2, {x}, {}));
            const std::optional<LibraryWriter::Result> failed = writer.answer(2);
            QVERIFY(failed && !failed->linksWritten && !failed->error.isEmpty());
        }
        writer.writer->hand(added(3, {y}, {}));
        const std::optional<LibraryWriter::Result> behind = writer.answer(3);
        QVERIFY(behind && behind->wantsList && !behind->linksWritten);
        writer.writer->hand(whole(4, {y, x, a}, {y, x}));
        QVERIFY(writer.answer(4) && writer.answer(4)->linksWritten);
        QVERIFY(writer.writer->finish());
        QCOMPARE(writer.onDisk(), std::optional(QList{y, x, a}));
    }

    // A change that reaches the writer while an earlier write failed is written with the earlier change,
    // even when the later hand-over did not name it.
    void failedChangesRideAlong()
    {
        Harness h;
        LinkStore& store = h.openInBackground();
        h.lock();
        store.edits().setNote(store.links().first(), "first");
        QVERIFY(!h.settle());
        h.unlock();
        store.edits().setNote(store.links().last(), "second");
        QVERIFY(h.settle());
        QCOMPARE(h.onDisk().first().note, QStringLiteral("first"));
        QCOMPARE(h.onDisk().last().note, QStringLiteral("second"));
    }
};

QTEST_GUILESS_MAIN(TestBackgroundWrites)
#include "TestBackgroundWrites.moc"
