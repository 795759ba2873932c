#include "base/AppError.h"
#include "capture/Toast.h"
#include "mcp/AgentSaves.h"
#include "store/LibraryCodec.h"
#include "store/LinkStore.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/NoFileOverride.h"
#include "support/StoreHarness.h"

#include <QFile>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

const QString kWriteFailed = QStringLiteral("Brambin: could not write the library: ");

// A store whose data folder can be made read-only, as a full or remounted disk would.
struct Harness : StoreHarness
{
    NoFileOverride asUser; // root writes into read-only folders

    Harness()
    {
        frontmost.activate(QStringLiteral("com.google.Chrome"));
        writeLinks({StoreHarness::link("a", "Dev")});
    }
    void lock() const { QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner); }
    void unlock() const { QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
    QList<SavedLink> onDisk() const
    {
        return LibraryCodec::decodeLinks(dir.read("links.json")).value_or(QList<SavedLink>());
    }
    const SavedLink& first() const { return store->links().first(); }
};

} // namespace

class TestUnsavedLibrary : public QObject
{
    Q_OBJECT
private slots:
    // A write into a read-only data folder is no success: the change stays in memory marked unsaved, the
    // error notice stands in for the confirmation, the log says why once, the old file stays whole, and
    // the retry writes the whole library once the folder can be written again.
    void readOnlyFolder()
    {
        Harness h;
        LinkStore& store = h.open();
        const QByteArray before = h.dir.read("links.json");
        LogCapture log("default");
        h.lock();

        store.linkArchive().archive(h.first());
        QVERIFY(store.unsaved());
        QVERIFY(!store.writeError().isEmpty());
        QCOMPARE(h.notice.shown.last().text, LinkStore::kUnsavedNotice);
        QVERIFY(!h.notice.shown.last().undo);
        store.edits().setNote(h.first(), "kept");
        QCOMPARE(h.dir.read("links.json"), before);
        QCOMPARE(log.starting(kWriteFailed).size(), 1);

        const qsizetype notices = h.notice.shown.size();
        h.scheduler.advance(LinkStore::kWriteRetry); // still read-only: the retry fails without a word
        QVERIFY(store.unsaved());
        QCOMPARE(h.notice.shown.size(), notices);
        QCOMPARE(log.starting(kWriteFailed).size(), 1);

        h.unlock();
        h.scheduler.advance(LinkStore::kWriteRetry);
        QVERIFY(!store.unsaved());
        QCOMPARE(h.onDisk(), store.links());
        QVERIFY(h.onDisk().first().archivedAt);
        QCOMPARE(h.onDisk().first().note, QStringLiteral("kept"));
    }

    // A change that cannot be written is answered false and stays in memory; the next one that can be
    // written answers true and writes both.
    void changeAnswersAFailedWrite()
    {
        Harness h;
        LinkStore& store = h.open();
        const QUuid id = h.first().id;
        h.lock();
        QVERIFY(!store.change([&](LibraryEdit& edit) { edit.edit(id, [](SavedLink& l) { l.note = "kept"; }); }));
        QVERIFY(store.unsaved());
        QCOMPARE(h.first().note, QStringLiteral("kept"));
        h.unlock();
        QVERIFY(store.change([&](LibraryEdit& edit) { edit.edit(id, [](SavedLink& l) { l.pin = 0; }); }));
        QVERIFY(!store.unsaved());
        QCOMPARE(h.onDisk(), store.links());
        QCOMPARE(h.onDisk().first().note, QStringLiteral("kept"));
    }

    // Each entry for a new link answers a failed write where it has a voice: the capture toast, the notice
    // for a typed address, a tool error for an agent. The link itself stays in the library, unsaved.
    void newLinkAnswersTheFailure_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("capture") << "capture";
        QTest::newRow("typed") << "typed";
        QTest::newRow("agent") << "agent";
    }
    void newLinkAnswersTheFailure()
    {
        QFETCH(QString, entry);
        Harness h;
        LinkStore& store = h.open();
        h.lock();
        const QString url = QStringLiteral("https://new.example/");
        if (entry == "capture") {
            h.hotKey.press();
            QVERIFY(h.tabReader.answer(Tab{url, QStringLiteral("New")}));
            QCOMPARE(h.toast.shown.size(), 1);
            QCOMPARE(h.toast.shown.last().title, LinkStore::kUnsavedNotice);
            QVERIFY(!h.toast.shown.last().undo);
        } else if (entry == "typed") {
            std::optional<std::optional<QString>> answer;
            h.capture->addLink(url, [&answer](std::optional<QString> message) { answer = message; });
            h.previewSource.answerTitle(QStringLiteral("New"));
            QVERIFY(answer);
            QCOMPARE(h.notice.shown.last().text, LinkStore::kUnsavedNotice);
        } else {
            try {
                AgentSaves::saveFromAssistant(store, url);
                QFAIL("an unwritten link was answered as saved");
            } catch (const AppError& error) {
                QVERIFY(error.message().startsWith(QStringLiteral("The library could not be written (")));
            }
        }
        QCOMPARE(store.links().first().url, url);
        QVERIFY(store.unsaved());
        QCOMPARE(h.onDisk().size(), 1);
    }

    // A disk that fills up part way through the write leaves the old file whole; the next change, once
    // there is room, leaves exactly the newer library on disk. The reason is the system's, whether the write
    // stops at its last bytes or while the file is still being filled.
    void writeFailsPartWay_data()
    {
        QTest::addColumn<int>("note");
        QTest::newRow("at the last bytes") << 4000;
        QTest::newRow("while filling") << 200'000;
    }
    void writeFailsPartWay()
    {
        QFETCH(int, note);
        Harness h;
        LinkStore& store = h.open();
        const QByteArray before = h.dir.read("links.json");
        {
            LogCapture log("default");
            FileSizeLimit full(before.size() + 100);
            store.edits().setNote(h.first(), QString(note, QLatin1Char('n')));
            QVERIFY(store.unsaved());
            QCOMPARE(log.starting(kWriteFailed).size(), 1);
            // The system's reason, not the file layer's "Unknown error".
            QCOMPARE(log.starting(kWriteFailed).first(), kWriteFailed + QString::fromLocal8Bit(strerror(EFBIG)));
            QVERIFY2(store.unsavedMessage().contains(QString::fromLocal8Bit(strerror(EFBIG))),
                     qPrintable(store.unsavedMessage()));
        }
        QCOMPARE(h.dir.read("links.json"), before);

        store.edits().setNote(h.first(), QStringLiteral("short"));
        QVERIFY(!store.unsaved());
        QCOMPARE(h.onDisk(), store.links());
    }
};

QTEST_GUILESS_MAIN(TestUnsavedLibrary)
#include "TestUnsavedLibrary.moc"
