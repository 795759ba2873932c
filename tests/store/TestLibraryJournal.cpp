#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "mcp/MCPDispatcher.h"
#include "mcp/MCPTools.h"
#include "store/LibraryCodec.h"
#include "store/LibraryFiles.h"
#include "store/LibraryJournal.h"
#include "store/LibraryWriter.h"
#include "store/LinkStore.h"
#include "support/BackgroundStoreHarness.h"
#include "support/NoFileOverride.h"
#include "support/OptionalFieldCases.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {

const QString kKey = QString(64, u'k');

// A store over links a, b and c.
struct Harness : BackgroundStoreHarness
{
    Harness() { writeLinks({link("a", "Dev"), link("b", "Reading"), link("c", "Dev")}); }
    // Opened in the background, with a journal begun by a first change.
    LinkStore& openWithJournal()
    {
        LinkStore& opened = openInBackground();
        opened.edits().setNote(opened.links().first(), "begins the journal");
        if (!settle() || !QFile::exists(dir.file("links.journal")))
            qFatal("no journal was begun");
        return opened;
    }
    // The library files as they stand now, in a folder of their own: what a start after a crash at this moment
    // would find.
    std::unique_ptr<TestDir> crashCopy() const
    {
        auto copy = std::make_unique<TestDir>();
        // The journal before links.json: a fold between the two reads then gives a newer links.json, which the
        // older journal does not build on, as after a crash between the replace and the fresh journal.
        for (const QString name : {"links.journal", "links.json", "sync-state.json"}) {
            if (QFile::exists(dir.file(name)))
                copy->write(name, dir.read(name));
        }
        return copy;
    }
};

QList<SavedLink> readBack(const QString& dataDir)
{
    return LibraryFiles(dataDir).readLinks().value_or(QList<SavedLink>());
}

// links.json in `dir` holding `links`, read by `files`: where each link's bytes stand in it, by id, as a writer
// takes them.
LibraryPieces writeLibrary(TestDir& dir, LibraryFiles& files, const QList<SavedLink>& links)
{
    dir.write("links.json", LibraryCodec::encodeLinks(links));
    QList<LibraryFiles::Piece> pieces;
    LibraryPieces byId;
    if (files.readLinks(&pieces) && pieces.size() == links.size()) {
        for (qsizetype i = 0; i < links.size(); ++i)
            byId.insert(links.at(i).id, pieces.at(i));
    }
    return byId;
}

LibraryJournal::Base baseOf(const QByteArray& file)
{
    return {file.size(), LibraryCodec::check(file)};
}

LibraryJournal::Group edited(const SavedLink& link)
{
    LibraryJournal::Group group;
    group.edited.append(LibraryCodec::encodeLink(link));
    return group;
}

HTTPRequest saveCall(const QString& url)
{
    const QJsonObject message{{"jsonrpc", "2.0"},
                              {"id", 3},
                              {"method", "tools/call"},
                              {"params", QJsonObject{{"name", "save_link"}, {"arguments", QJsonObject{{"url", url}}}}}};
    return {
        "POST", "/mcp", {{"authorization", "Bearer " + kKey}}, QJsonDocument(message).toJson(QJsonDocument::Compact)};
}

// The child side of killedAtAnyMoment(): saves new links with eight in flight, deletes and edits some of those
// it saved, and prints each change once the store says it is on disk ("saved <id>", "deleted <id>",
// "note <id> <n>"), and each deletion as it asks for it ("deleting <id>"), until it is killed.
int runChild(const QString& dataDir)
{
    SystemClock clock;
    TimerScheduler scheduler;
    Defaults defaults;
    LinkStore::Services services{defaults, clock, scheduler, dataDir};
    services.writeInBackground = true;
    LinkStore store(services);
    store.start();
    QList<QUuid> saved;
    int made = 0;
    int notes = 0;
    const auto tell = [](const QByteArray& line) {
        std::fputs(line.constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    std::function<void()> next = [&] {
        const int n = made++;
        const auto answered = [&](const QByteArray& line) {
            return [&, line](bool written) {
                if (written)
                    tell(line);
                QTimer::singleShot(0, next);
            };
        };
        if (n % 5 == 4 && saved.size() > 10) {
            const QUuid id = saved.takeAt(QRandomGenerator::global()->bounded(saved.size()));
            tell("deleting " + id.toByteArray(QUuid::WithoutBraces));
            store.change([&](LibraryEdit& edit) {
                edit.editAll([&](QList<SavedLink>& links) {
                    return links.removeIf([&](const SavedLink& l) { return l.id == id; }) > 0;
                });
            });
            store.afterWrite(answered("deleted " + id.toByteArray(QUuid::WithoutBraces)));
        } else if (n % 5 == 2 && !saved.isEmpty()) {
            const QUuid id = saved.at(QRandomGenerator::global()->bounded(saved.size()));
            const int note = ++notes;
            store.change([&](LibraryEdit& edit) {
                edit.edit(id, [note](SavedLink& link) { link.note = QString::number(note); });
            });
            store.afterWrite(answered("note " + id.toByteArray(QUuid::WithoutBraces) + ' ' + QByteArray::number(note)));
        } else {
            const SavedLink link =
                StoreHarness::link(QStringLiteral("kill%1-%2").arg(QCoreApplication::applicationPid()).arg(n), "Dev");
            store.change([&](LibraryEdit& edit) { edit.prepend(link); });
            saved.append(link.id);
            store.afterWrite(answered("saved " + link.id.toByteArray(QUuid::WithoutBraces)));
        }
    };
    for (int i = 0; i < 8; ++i)
        next();
    return QCoreApplication::exec();
}

} // namespace

class TestLibraryJournal : public QObject
{
    Q_OBJECT
private slots:
    // A link edited and a link added through the journal read back with each optional field as it was: absent
    // apart from empty, zero and false.
    void optionalFieldsThroughTheJournal_data() { OptionalFieldCases::addRows(); }
    void optionalFieldsThroughTheJournal()
    {
        QFETCH(int, row);
        TestDir dir;
        SavedLink before = OptionalFieldCases::link(0);
        before.note = QStringLiteral("before");
        before.pin = 9;
        before.noFit = true;
        const QByteArray file = LibraryCodec::encodeLinks({before});
        dir.write("links.json", file);
        const QUuid otherId = QUuid::fromString(u"11111111-2222-3333-4444-555555555555");
        LibraryJournal journal(dir.path());
        QVERIFY(journal.begin(baseOf(file)));
        LibraryJournal::Group group = edited(OptionalFieldCases::link(row));
        group.front.append(LibraryCodec::encodeLink(OptionalFieldCases::link(row, otherId)));
        QVERIFY(journal.append(group));

        const QList<SavedLink> read = readBack(dir.path());
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.at(0).id, otherId);
        SavedLink added = read.at(0);
        added.id = before.id;
        OptionalFieldCases::verifySame(added, row);
        OptionalFieldCases::verifySame(read.at(1), row);
    }

    // A record cut short or damaged at the end of the journal (a write killed part-way) is left out whole: the
    // records before it apply, nothing of it does. Cut where the journal was made ahead (the rest of the record
    // still the zeros it was written over) or where the file ends (a journal without room, or one growing it).
    // A journal resumed there writes its next record over what is left of the cut one, leaving nothing of it.
    void tornTailIsIgnored_data()
    {
        QTest::addColumn<int>("cut");  // bytes of the last record not written
        QTest::addColumn<int>("flip"); // byte counted from the record's end to damage, 0 for none
        QTest::addColumn<bool>("lastApplies");
        QTest::addColumn<bool>("room"); // zeros after the record
        for (const bool room : {true, false}) {
            const char* where = room ? "in place" : "at the end";
            QTest::addRow("whole, %s", where) << 0 << 0 << true << room;
            QTest::addRow("one byte short, %s", where) << 1 << 0 << false << room;
            QTest::addRow("half the record, %s", where) << -2 << 0 << false << room;
            QTest::addRow("only the record's start, %s", where) << -3 << 0 << false << room;
            QTest::addRow("a byte changed, %s", where) << 0 << 5 << false << room;
        }
    }
    void tornTailIsIgnored()
    {
        QFETCH(int, cut);
        QFETCH(int, flip);
        QFETCH(bool, lastApplies);
        QFETCH(bool, room);
        TestDir dir;
        const QList<SavedLink> links{StoreHarness::link("a", "Dev"), StoreHarness::link("b", "Dev")};
        const QByteArray file = LibraryCodec::encodeLinks(links);
        dir.write("links.json", file);
        SavedLink a = links.at(0);
        a.note = "first";
        SavedLink added = StoreHarness::link("new", "Dev");
        added.note = "second";
        LibraryJournal journal(dir.path());
        QVERIFY(journal.begin(baseOf(file)));
        QVERIFY(journal.append(edited(a)));
        const qint64 firstEnds = journal.size();
        SavedLink overwritten = a;
        overwritten.note = "overwritten";
        LibraryJournal::Group second = edited(overwritten);
        second.front.append(LibraryCodec::encodeLink(added));
        QVERIFY(journal.append(second));

        const QByteArray made = dir.read("links.journal");
        QVERIFY(made.size() > journal.size()); // written over the room the journal was begun with
        QByteArray bytes = made.first(journal.size());
        const qint64 record = bytes.size() - firstEnds;
        if (cut == -2)
            cut = int(record / 2);
        else if (cut == -3)
            cut = int(record - 6);
        bytes.chop(cut);
        if (flip > 0)
            bytes[bytes.size() - flip] = char(bytes.at(bytes.size() - flip) ^ 0x20);
        if (room)
            bytes += QByteArray(made.size() - bytes.size(), '\0');
        dir.write("links.journal", bytes);

        // Written on where it was cut: the next record reads back, and nothing of the cut one is left after it.
        {
            TestDir copy;
            copy.write("links.json", file);
            copy.write("links.journal", bytes);
            LibraryJournal resumed(copy.path());
            std::optional<LibraryJournal::Contents> contents = resumed.read();
            QVERIFY(contents);
            resumed.resume(*contents);
            SavedLink later = links.at(1);
            later.note = "written on";
            QVERIFY(resumed.append(edited(later)));
            contents = resumed.read();
            QVERIFY(contents);
            QCOMPARE(contents->groups.size(), lastApplies ? 3 : 2);
            QCOMPARE(contents->groups.last().edited, QList<SavedLink>{later});
            const QByteArray after = copy.read("links.journal").sliced(contents->size);
            QVERIFY(!after.isEmpty());
            QCOMPARE(after.count('\0'), after.size());
        }

        const QList<SavedLink> read = readBack(dir.path());
        QCOMPARE(read.size(), lastApplies ? 3 : 2);
        QCOMPARE(read.at(lastApplies ? 1 : 0).note.value_or(QString()),
                 lastApplies ? QStringLiteral("overwritten") : QStringLiteral("first"));
        if (lastApplies)
            QCOMPARE(read.first(), added);

        // The store opens the same list and writes on after the last whole record.
        StoreHarness h;
        h.dir.write("links.json", file);
        h.dir.write("links.journal", bytes);
        LinkStore& store = h.open();
        QCOMPARE(store.links(), read);
        store.edits().setNote(store.links().last(), "after");
        QCOMPARE(readBack(h.dir.path()).last().note, std::optional(QStringLiteral("after")));
    }

    // links.json replaced while its old journal stayed (a crash between the two): the journal was begun on
    // another file, which this one replaced with everything in it, so none of it is applied again.
    void journalOfAReplacedFileIsIgnored()
    {
        TestDir dir;
        const SavedLink a = StoreHarness::link("a", "Dev");
        SavedLink b = StoreHarness::link("b", "Dev");
        const QByteArray old = LibraryCodec::encodeLinks({a, b});
        LibraryJournal journal(dir.path());
        QVERIFY(journal.begin(baseOf(old)));
        LibraryJournal::Group gone;
        gone.removed.append(b.id);
        QVERIFY(journal.append(gone));
        // b came back later, and the replace holds that.
        b.note = "back again";
        dir.write("links.json", LibraryCodec::encodeLinks({a, b}));
        QCOMPARE(readBack(dir.path()), (QList<SavedLink>{a, b}));
    }

    // What the store answered as saved is there after a crash at that moment: a new link, an edit and a
    // deletion, with the deletion's record in sync-state.json.
    void answeredChangesSurviveACrash()
    {
        Harness h;
        LinkStore& store = h.openInBackground();
        const SavedLink b = store.links().at(1);
        store.linkArchive().deleteForever(b);
        store.edits().setNote(store.links().first(), "kept");
        QVERIFY(h.settle());
        const SavedLink added = StoreHarness::link("added", "Dev");
        store.change([&](LibraryEdit& edit) { edit.prepend(added); });
        QVERIFY(h.settle());

        const std::unique_ptr<TestDir> crashed = h.crashCopy();
        QCOMPARE(readBack(crashed->path()), store.links());
        QVERIFY(QJsonDocument::fromJson(crashed->read("sync-state.json")).object().contains(SavedLink::idText(b.id)));

        // The next start reads the same, and its first write carries on from there.
        StoreHarness again;
        for (const QString name : {"links.json", "links.journal", "sync-state.json"})
            again.dir.write(name, crashed->read(name));
        LinkStore& reopened = again.open();
        QCOMPARE(reopened.links(), store.links());
        reopened.edits().setNote(reopened.links().last(), "later");
        QCOMPARE(readBack(again.dir.path()).last().note, std::optional(QStringLiteral("later")));
    }

    // A save the journal could not take is answered as failed, stays in memory and is written by the retry.
    void failedAppendIsAFailedSave()
    {
        Harness h;
        LinkStore& store = h.openWithJournal();
        QVERIFY(QFile::setPermissions(h.dir.file("links.journal"), QFile::ReadOwner));

        h.defaults.setValue("mcpToken", kKey);
        MCPTools tools(h.defaults);
        tools.setStore(&store);
        MCPDispatcher dispatcher(h.defaults, h.clock, tools);
        std::optional<HTTPResponse> answer;
        dispatcher.answer(saveCall("https://agent.example/refused"),
                          [&](const HTTPResponse& response) { answer = response; });
        QVERIFY(QTest::qWaitFor([&] { return answer.has_value(); }, 10'000));
        const QJsonObject result =
            QJsonDocument::fromJson(answer->body.value_or(QByteArray())).object().value("result").toObject();
        QVERIFY(result.value("isError").toBool());
        QVERIFY(store.unsaved());
        QCOMPARE(store.links().first().url, QStringLiteral("https://agent.example/refused"));
        QVERIFY(readBack(h.dir.path()).first().url != QStringLiteral("https://agent.example/refused"));

        QVERIFY(QFile::setPermissions(h.dir.file("links.journal"), QFile::ReadOwner | QFile::WriteOwner));
        h.scheduler.advance(LinkStore::kWriteRetry);
        QVERIFY(h.settle());
        QVERIFY(!store.unsaved());
        QCOMPARE(readBack(h.dir.path()), store.links());
    }

    // Closing folds the journal into links.json: no journal is left, and links.json alone holds the library.
    void closingFoldsTheJournal()
    {
        Harness h;
        LinkStore& store = h.openInBackground();
        store.change([](LibraryEdit& edit) { edit.prepend(StoreHarness::link("added", "Dev")); });
        store.edits().setNote(store.links().last(), "edited");
        store.linkArchive().deleteForever(store.links().at(1));
        QVERIFY(h.settle());
        const QList<SavedLink> links = store.links();
        h.close();
        QVERIFY(!QFile::exists(h.dir.file("links.journal")));
        QCOMPARE(LibraryCodec::decodeLinks(h.dir.read("links.json")), std::optional(links));
    }

    // links.json changed from elsewhere while changes sat in the journal: the journal cannot be folded into a
    // file it does not build on, so closing writes the whole list instead of leaving the changes behind.
    void closingAfterLinksJsonChangedKeepsTheChanges()
    {
        Harness h;
        LinkStore& store = h.openInBackground();
        store.change([](LibraryEdit& edit) { edit.prepend(StoreHarness::link("added", "Dev")); });
        store.edits().setNote(store.links().last(), "edited");
        QVERIFY(h.settle());
        QVERIFY(QFile::exists(h.dir.file("links.journal")));
        h.dir.write("links.json", h.dir.read("links.json") + "\n");
        const QList<SavedLink> links = store.links();
        h.close();
        QCOMPARE(readBack(h.dir.path()), links);
    }

    // finish() leaves links.json holding everything, also when a link that an earlier fold took from the
    // journal is carried over unchanged by a later one.
    void finishFoldsIntoLinksJson()
    {
        TestDir dir;
        QList<SavedLink> links{StoreHarness::link("a", "Dev"), StoreHarness::link("b", "Dev")};
        LibraryFiles files(dir.path());
        const LibraryPieces pieces = writeLibrary(dir, files, links);
        QCOMPARE(pieces.size(), 2);
        const QList<QUuid> ids{links.at(0).id, links.at(1).id};
        LibraryWriter writer(std::move(files), pieces, {}, ids,
                             [](const LibraryWriter::Result& result) { QVERIFY(result.linksWritten); });
        writer.startThread();
        for (int round = 1; round <= 3; ++round) {
            SavedLink& link = links[round % 2];
            link.note = QString::number(round);
            writer.hand({quint64(round), {}, {link.id}, std::nullopt, true, ids, {{link.id, link}}, false, {}, {}});
            writer.finish();
            QCOMPARE(LibraryCodec::decodeLinks(dir.read("links.json")), std::optional(links));
        }
    }

    // A link taken out and put back under its id at the front, then folded aside while its bytes sat in the journal,
    // is one the journal knows again: a later edit of it is journaled and ends up in links.json, and a second copy
    // of it at the front is no new link.
    void linkPutBackIsKnownAfterAFold()
    {
        TestDir dir;
        const SavedLink a = StoreHarness::link("a", "Dev");
        SavedLink b = StoreHarness::link("b", "Dev");
        LibraryFiles files(dir.path());
        const LibraryPieces pieces = writeLibrary(dir, files, {a, b});
        QCOMPARE(pieces.size(), 2);
        std::atomic<int> answered = 0;
        std::atomic<bool> allWritten = true;
        LibraryWriter writer(std::move(files), pieces, {}, {a.id, b.id}, [&](const LibraryWriter::Result& result) {
            allWritten = allWritten && result.linksWritten && result.error.isEmpty();
            ++answered;
        });
        std::atomic<int> installed = 0;
        writer.onFoldStep(
            [&](LibraryWriter::FoldStep step) { installed += step == LibraryWriter::FoldStep::Installed; });
        writer.startThread();
        const auto hand = [&](quint64 sequence, const QList<QUuid>& ids, const QList<SavedLink>& changed) {
            LibraryWriter::Job job{sequence, {}, {}, std::nullopt, true, ids, {}, false, {}, {}};
            for (const SavedLink& link : changed) {
                job.changed.insert(link.id);
                job.values.insert(link.id, link);
            }
            writer.hand(std::move(job));
            return QTest::qWaitFor([&] { return answered == int(sequence); }, 10'000);
        };
        const QByteArray first = dir.read("links.json");
        QVERIFY(hand(1, {a.id}, {}));
        QVERIFY(hand(2, {b.id, a.id}, {b}));
        QCOMPARE(dir.read("links.json"), first); // both in the journal
        // Folded after a quiet second, aside, while the journal stays.
        QVERIFY(QTest::qWaitFor([&] { return installed > 0; }, 10'000));
        b.note = "edited after the fold";
        QVERIFY(hand(3, {b.id, a.id}, {b}));
        QVERIFY(writer.finish());
        QCOMPARE(LibraryCodec::decodeLinks(dir.read("links.json")), std::optional(QList<SavedLink>{b, a}));
        QVERIFY(hand(4, {b.id, b.id, a.id}, {b}));
        QVERIFY(allWritten);
        QVERIFY(writer.finish());
        QCOMPARE(LibraryCodec::decodeLinks(dir.read("links.json")), std::optional(QList<SavedLink>{b, b, a}));
    }

    // links.json that cannot be replaced (its folder read-only, the journal writable in place): every change is
    // durable in the journal, and the writer says that links.json lags, with the reason, until a replace
    // succeeds. Past its limit the journal takes no more: a write then fails with the reason instead of growing
    // it, and links.json with the journal still holds every change that was answered as written.
    void linksJsonThatCannotBeReplaced()
    {
        TestDir dir;
        const NoFileOverride asUser; // before the writer's thread, which takes this thread's capabilities
        QList<SavedLink> links{StoreHarness::link("a", "Dev"), StoreHarness::link("b", "Dev")};
        dir.write("links.json", LibraryCodec::encodeLinks(links));
        LibraryFiles files(dir.path());
        QList<LibraryFiles::Piece> pieces;
        QVERIFY(files.readLinks(&pieces));
        const QList<QUuid> ids{links.at(0).id, links.at(1).id};
        QList<LibraryWriter::Result> results;
        QList<std::optional<QString>> told;
        LibraryWriter writer(std::move(files), {{ids.at(0), pieces.at(0)}, {ids.at(1), pieces.at(1)}}, {}, ids,
                             [&](const LibraryWriter::Result& result) { results.append(result); });
        writer.onStale([&](const std::optional<QString>& error) { told.append(error); });
        writer.setJournalLimit(1);
        writer.startThread();
        const auto note = [&](int round) {
            SavedLink& link = links[round % 2];
            link.note = QString::number(round);
            writer.hand({quint64(round), {}, {link.id}, std::nullopt, true, ids, {{link.id, link}}, false, {}, {}});
        };
        note(1);
        QVERIFY(writer.finish());
        QVERIFY(QFile::exists(dir.file("links.journal")));
        const QByteArray folded = dir.read("links.json");
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));

        note(2);
        QVERIFY(!writer.finish());
        QVERIFY(results.last().linksWritten);
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().has_value() && !told.first()->isEmpty());
        QCOMPARE(dir.read("links.json"), folded);
        QCOMPARE(readBack(dir.path()), links);

        const QList<SavedLink> answered = links;
        note(3);
        QVERIFY(!writer.finish());
        QVERIFY(!results.last().linksWritten);
        QVERIFY2(results.last().error.startsWith("links.json could not be replaced and its journal is full ("),
                 qPrintable(results.last().error));
        QCOMPARE(readBack(dir.path()), answered);

        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // As the store does after a failed write: the whole list, which holds what that write left out.
        links[0].note = QStringLiteral("4");
        writer.hand({4, links, {ids.at(0)}, std::nullopt, false, {}, {}, false, {}, {}});
        QVERIFY(writer.finish());
        QVERIFY(results.last().linksWritten);
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.last(), std::nullopt);
        QCOMPARE(LibraryCodec::decodeLinks(dir.read("links.json")), std::optional(links));
    }

    // The store tells the same: stale() and its problem while links.json lags, until a write replaces it.
    void storeToldOfAStaleLinksJson()
    {
        Harness h;
        LinkStore& store = h.openWithJournal();
        QSignalSpy told(&store, &LinkStore::problemChanged);
        QVERIFY(QFile::setPermissions(h.dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        store.edits().setNote(store.links().first(), "in the journal");
        QVERIFY(h.settle());
        // The fold comes after a quiet second.
        QTRY_VERIFY_WITH_TIMEOUT(store.stale(), 10'000);
        QCOMPARE(told.size(), 1);
        QVERIFY(!store.unsaved());
        QCOMPARE(store.problem(), std::optional(LinkStore::kStaleNotice));
        QCOMPARE(h.onDisk(), store.links());

        QVERIFY(QFile::setPermissions(h.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        h.close();
        QVERIFY(!QFile::exists(h.dir.file("links.journal")));
    }

    // The journal's fold writes the new links.json while saves go on into the journal. Cut at each step of the
    // fold (killed, or the power lost: what each step wrote before is durable), the files read back as every
    // change answered by then, none lost, none twice, in order, and none applied over a file that holds it. Saves
    // made while the new file is written (one between each of its slices; then new links at both ends, an edit,
    // a drop) are answered before the fold goes on, and one handed during the fold's last steps is written
    // between them.
    void foldCutAtEachStep()
    {
        using Step = LibraryWriter::FoldStep;
        TestDir dir;
        QList<SavedLink> links{StoreHarness::link("a", "Dev"), StoreHarness::link("b", "Dev"),
                               StoreHarness::link("c", "Dev")};
        // Enough bytes that the new file is written in several slices.
        QStringList fillers;
        for (int i = 0; i < 80; ++i) {
            links.append(StoreHarness::link(QStringLiteral("filler%1").arg(i), "Dev"));
            links.last().note = QString(60 * 1024, QLatin1Char('n'));
            fillers.append(links.last().title);
        }
        dir.write("links.json", LibraryCodec::encodeLinks(links));
        LibraryFiles files(dir.path());
        QList<LibraryFiles::Piece> pieces;
        QVERIFY(files.readLinks(&pieces));
        LibraryPieces byId;
        for (qsizetype i = 0; i < links.size(); ++i)
            byId.insert(links.at(i).id, pieces.at(i));

        std::mutex mutex;
        std::condition_variable told;
        quint64 answered = 0;
        bool failed = false;
        LibraryWriter writer(std::move(files), byId, {}, SavedLink::idsOf(links),
                             [&](const LibraryWriter::Result& result) {
                                 std::lock_guard lock(mutex);
                                 answered = result.sequence;
                                 failed = failed || !result.linksWritten;
                                 told.notify_all();
                             });
        quint64 sequence = 0;
        // Hands the list `next`, in which `changed` changed, and waits for the answer: false when it was not
        // written, or not answered in time.
        const auto change = [&](const QList<SavedLink>& next, const QSet<QUuid>& changed) {
            links = next;
            QHash<QUuid, SavedLink> values;
            for (const SavedLink& link : next) {
                if (changed.contains(link.id))
                    values.insert(link.id, link);
            }
            writer.hand({++sequence, {}, changed, std::nullopt, true, SavedLink::idsOf(next), values, false, {}, {}});
            std::unique_lock lock(mutex);
            return told.wait_for(lock, std::chrono::seconds(10), [&] { return answered >= sequence; }) && !failed;
        };
        struct Cut
        {
            Step step;
            std::unique_ptr<TestDir> files;
            QList<SavedLink> links; // as answered
        };
        std::vector<Cut> cuts;
        bool answeredDuringFold = true; // every save made during the fold
        const auto cut = [&](Step step) {
            auto copy = std::make_unique<TestDir>();
            for (const QString name : {"links.journal", "links.json"})
                copy->write(name, dir.read(name));
            std::lock_guard lock(mutex);
            cuts.push_back({step, std::move(copy), links});
            told.notify_all();
        };
        bool handedAtRebase = false;
        QList<SavedLink> atFoldStart;
        int slices = 0;
        const auto at = [](const QList<SavedLink>& list, const char* title) {
            return std::find_if(list.cbegin(), list.cend(),
                                [title](const SavedLink& link) { return link.title == QLatin1String(title); }) -
                   list.cbegin();
        };
        // Only the first fold is cut: a slow build's checks below can leave the writer a quiet second in which it
        // folds the journal again.
        std::atomic<bool> firstFoldDone = false;
        writer.onFoldStep([&](Step step) {
            if (firstFoldDone)
                return;
            if (step == Step::Compacted)
                firstFoldDone = true;
            if (step == Step::SliceSynced) {
                // On the fold's thread, between two slices of its file.
                if (slices == 0)
                    atFoldStart = links;
                QList<SavedLink> next = links;
                next.prepend(StoreHarness::link(QStringLiteral("slice%1").arg(++slices), "Reading"));
                answeredDuringFold = change(next, {next.first().id}) && answeredDuringFold;
                cut(step);
                return;
            }
            cut(step);
            if (step == Step::Rebased) {
                // On the writer's own thread: handed, not waited for.
                QList<SavedLink> next = links;
                next.prepend(StoreHarness::link("between", "Reading"));
                links = next;
                writer.hand({++sequence,
                             {},
                             {next.at(0).id},
                             std::nullopt,
                             true,
                             SavedLink::idsOf(next),
                             {{next.at(0).id, next.at(0)}},
                             false,
                             {},
                             {}});
                handedAtRebase = true;
            }
            if (step != Step::WrittenAside)
                return;
            // While the fold waits here, with its file written: new links at both ends, then one link edited and
            // another dropped.
            QList<SavedLink> next = links;
            next.prepend(StoreHarness::link("front", "Reading"));
            next.append(StoreHarness::link("back", "Reading"));
            answeredDuringFold = change(next, {next.first().id, next.last().id}) && answeredDuringFold;
            next.prepend(StoreHarness::link("front2", "Reading"));
            answeredDuringFold = change(next, {next.first().id}) && answeredDuringFold;
            const qsizetype edited = at(next, "a");
            next[edited].note = QStringLiteral("during the fold");
            const QUuid dropped = next.takeAt(at(next, "b")).id;
            answeredDuringFold = change(next, {next.at(edited).id, dropped}) && answeredDuringFold;
            cut(step);
        });
        writer.startThread();

        QList<SavedLink> next = links;
        next[0].note = QStringLiteral("before the fold");
        QVERIFY(change(next, {next.at(0).id}));
        next.prepend(StoreHarness::link("new", "Reading"));
        QVERIFY(change(next, {next.at(0).id}));
        // The fold begins after a quiet second.
        {
            std::unique_lock lock(mutex);
            QVERIFY(told.wait_for(lock, std::chrono::seconds(20),
                                  [&] { return !cuts.empty() && cuts.back().step == Step::Compacted; }));
        }
        QVERIFY(answeredDuringFold);
        QVERIFY(handedAtRebase);
        QVERIFY2(slices >= 2, qPrintable(QString::number(slices)));
        QList<Step> steps(slices, Step::SliceSynced);
        steps.append({Step::WrittenAside, Step::WrittenAside, Step::Rebased, Step::Installed, Step::Compacted});
        QCOMPARE(cuts.size(), size_t(steps.size()));
        for (size_t i = 0; i < cuts.size(); ++i) {
            QCOMPARE(cuts.at(i).step, steps.at(qsizetype(i)));
            QCOMPARE(readBack(cuts.at(i).files->path()), cuts.at(i).links);
        }
        // The fold's file holds the list as it was when the fold began; the compacted journal, only the saves
        // made meanwhile.
        QCOMPARE(LibraryCodec::decodeLinks(cuts.at(size_t(slices) + 3).files->read("links.json")),
                 std::optional(atFoldStart));
        const std::optional<LibraryJournal::Contents> journal = LibraryJournal(cuts.back().files->path()).read();
        QVERIFY(journal);
        QCOMPARE(journal->groups.size(), slices + 4);
        QCOMPARE(journal->rebases.size(), 0);
        QStringList order;
        for (const SavedLink& link : std::as_const(links))
            order.append(link.title);
        QStringList expected{"between", "front2", "front"};
        for (int slice = slices; slice >= 1; --slice)
            expected.append(QStringLiteral("slice%1").arg(slice));
        expected += QStringList{"new", "a", "c"} + fillers + QStringList{"back"};
        QCOMPARE(order, expected);

        // Writes go on after the fold, and finish() leaves links.json holding everything.
        next = links;
        next[0].note = QStringLiteral("after the fold");
        QVERIFY(change(next, {next.at(0).id}));
        QVERIFY(writer.finish());
        QCOMPARE(LibraryCodec::decodeLinks(dir.read("links.json")), std::optional(links));
    }

    // While appends come, the fold's new file is made durable a slice at a time however large the pieces it is
    // handed (the codec hands a megabyte at once), so that an append waits for no more than a quarter megabyte of
    // it; the file written aside reads back as the list.
    void newFileSyncedInSlices()
    {
        TestDir dir;
        QList<SavedLink> links;
        QList<QByteArray> encoded;
        for (int i = 0; i < 40; ++i) {
            links.append(StoreHarness::link(QStringLiteral("large%1").arg(i), "Dev"));
            links.last().note = QString(60 * 1024, QLatin1Char('n'));
            encoded.append(LibraryCodec::encodeLink(links.last()));
        }
        int slices = 0;
        AppendTurns turns;
        turns.begin(); // an append just made
        turns.end();
        QString error;
        const std::optional<LibraryFiles::Aside> aside =
            LibraryFiles::writeLinksAside(dir.file("links.json"), encoded, turns, error, [&slices] { ++slices; });
        QVERIFY2(aside, qPrintable(error));
        QFile file(aside->path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(LibraryCodec::decodeLinks(bytes), std::optional(links));
        QCOMPARE(aside->base, baseOf(bytes));
        // No slice larger than a quarter megabyte (the last one is synced with the file).
        QVERIFY2(slices >= bytes.size() / (256 << 10), qPrintable(QString::number(slices)));
    }

    // Killed at any moment (while appending to the journal, while replacing links.json, while starting), a
    // store loses nothing it answered as written: every answered save is there unless an answered deletion
    // took it, no answered deletion is undone, and each note is at least as new as the last one answered.
    void killedAtAnyMoment()
    {
        TestDir dir;
        // Large enough that replacing links.json takes a while, so that kills land in it too.
        QList<SavedLink> seed;
        for (int i = 0; i < 20'000; ++i)
            seed.append(StoreHarness::link(QStringLiteral("seed%1").arg(i), "Dev"));
        dir.write("links.json", LibraryCodec::encodeLinks(seed));
        QSet<QUuid> saved;
        QSet<QUuid> deleting; // asked for, maybe not answered before the kill
        QSet<QUuid> deleted;
        QHash<QUuid, int> notes;
        for (int round = 0; round < 10; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {"--child", dir.path()});
            QVERIFY(child.waitForStarted());
            // Half the rounds are killed at any time from the start; the others once the child answers, however
            // slowly this build runs, so that kills land among the saves too.
            if (round % 2 == 1)
                QVERIFY(QTest::qWaitFor([&] { return child.bytesAvailable() > 0; }, 120'000));
            QTest::qWait(200 + QRandomGenerator::global()->bounded(1200));
            child.kill();
            QVERIFY(child.waitForFinished());
            for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> words = line.split(' ');
                if (words.size() < 2)
                    continue;
                const QUuid id = QUuid::fromString(QLatin1StringView(words.at(1)));
                if (words.first() == "saved")
                    saved.insert(id);
                else if (words.first() == "deleting")
                    deleting.insert(id);
                else if (words.first() == "deleted")
                    deleted.insert(id);
                else if (words.first() == "note")
                    notes[id] = std::max(notes.value(id), words.at(2).toInt());
            }
            const std::optional<QList<SavedLink>> read = LibraryFiles(dir.path()).readLinks();
            QVERIFY(read);
            QHash<QUuid, QString> held;
            for (const SavedLink& link : *read)
                held.insert(link.id, link.note.value_or(QString()));
            for (const QUuid& id : std::as_const(saved))
                QVERIFY2(held.contains(id) || deleting.contains(id), qPrintable(id.toString()));
            for (const QUuid& id : std::as_const(deleted))
                QVERIFY2(!held.contains(id), qPrintable(id.toString()));
            for (auto note = notes.cbegin(); note != notes.cend(); ++note) {
                if (!deleting.contains(note.key()))
                    QVERIFY(held.value(note.key()).toInt() >= note.value());
            }
        }
        QVERIFY(!saved.isEmpty());
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--child") {
        QCoreApplication app(argc, argv);
        return runChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestLibraryJournal test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestLibraryJournal.moc"
