#include "base/Defaults.h"
#include "mcp/MCPDispatcher.h"
#include "mcp/MCPTools.h"
#include "store/LibraryCodec.h"
#include "store/LibraryWriter.h"
#include "store/LinkStore.h"
#include "support/BackgroundStoreHarness.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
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
            jobs.append({quint64(i), links, {links.at(i).id}, std::nullopt, false, {}, {}});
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
