#include "SyncDevice.h"
#include "support/LogCapture.h"
#include "sync/PendingChanges.h"
#include "sync/SyncCodec.h"
#include "sync/SyncLog.h"

#include <QJsonDocument>
#include <QTest>
#include <sys/inotify.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const QString kUser = QStringLiteral("user");

SyncRecordId idFor(const QString& name)
{
    return {SyncCodec::kZoneName, name};
}
SyncRecordId idFor(const SavedLink& link)
{
    return idFor(SavedLink::idText(link.id));
}

// A record as another writer would put it on the server.
SyncRecord recordOf(const SavedLink& link)
{
    SyncRecord r(SyncCodec::kRecordType, idFor(link));
    SyncCodec::fillLink(r, link);
    return r;
}

QList<PendingRecordZoneChange> saves(const QList<SavedLink>& links, bool settings)
{
    QList<PendingRecordZoneChange> out;
    for (const SavedLink& l : links)
        out.append(PendingRecordZoneChange::save(idFor(l)));
    if (settings)
        out.append(PendingRecordZoneChange::save(idFor(SyncCodec::kSettingsName)));
    return out;
}

// A backend that only holds its pending changes, for asking the engine for batches one at a time.
class PendingOnly : public SyncBackend
{
public:
    PendingChanges pending;

    void addPendingDatabaseChanges(const QList<PendingDatabaseChange>& changes) override { pending.add(changes); }
    void addPendingRecordZoneChanges(const QList<PendingRecordZoneChange>& changes) override { pending.add(changes); }
    void removePendingRecordZoneChanges(const QList<PendingRecordZoneChange>& changes) override
    {
        pending.remove(changes);
    }
    QList<PendingRecordZoneChange> pendingRecordZoneChanges() const override { return pending.records(); }
    QList<PendingDatabaseChange> pendingDatabaseChanges() const override { return pending.database(); }
    void fetchChanges(const SyncScope&, Done done) override { done(std::nullopt); }
    void sendChanges(const SyncScope&, Done done) override { done(std::nullopt); }
};

} // namespace

class TestSyncEngine : public QObject
{
    Q_OBJECT

    LogCapture* m_log = nullptr;

private slots:
    void init() { m_log = new LogCapture(syncLog().categoryName()); }
    void cleanup()
    {
        delete m_log;
        m_log = nullptr;
    }

    // With the setting off nothing starts; a build without a cloud container only shows why, installs
    // nothing and leaves the library working.
    void startNeedsSettingAndContainer()
    {
        SimCloud cloud;
        SyncDevice off(cloud.addDevice("off"), false);
        off.launch();
        QVERIFY(!off.engine->running());
        QVERIFY(!off.status.problem());

        SyncDevice linux(cloud.addDevice("linux"));
        linux.launch(false);
        QVERIFY(!linux.engine->running());
        QCOMPARE(linux.status.problem(),
                 QStringLiteral("Choose where to keep your links: a WebDAV folder or a folder your sync tool copies."));
        linux.engine->fetchNow();
        emit linux.activity.becameActive();
        linux.wait(120s);
        QVERIFY(!linux.status.working());
        const SavedLink link = linux.add("kept");
        QVERIFY(linux.find(link.id));
        QVERIFY(m_log->lines().isEmpty());
        QVERIFY(!QFile::exists(linux.metaPath()));
    }

    // A first start queues the zone, every link in library order and the settings, sends them, and keeps the
    // engine's state; a relaunch resumes from the file and queues nothing.
    void firstRunThenRelaunch()
    {
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"), false);
        mac.launch();
        const SavedLink older = mac.add("older");
        const SavedLink newer = mac.add("newer");
        mac.quit();

        mac.defaults.setValue(SyncEngine::kSettingKey, true);
        mac.engine = nullptr;
        mac.cloud.setHeld(true);
        mac.launch();
        QCOMPARE(m_log->starting("engine started"), QStringList{"engine started (first run on this computer: true)"});
        QCOMPARE(mac.pending(), saves({newer, older}, true));
        QCOMPARE(mac.cloud.engine()->pendingDatabaseChanges(),
                 (QList<PendingDatabaseChange>{{PendingDatabaseChange::Kind::SaveZone, "Brambin"}}));
        mac.cloud.setHeld(false);
        mac.cloud.releaseHeld();

        QCOMPARE(cloud.records(kUser, "Brambin").size(), 3);
        QVERIFY(mac.status.lastSynced());
        QVERIFY(!mac.status.working());
        const auto meta = SyncMeta::fromJson(mac.metaFile());
        QVERIFY(meta && meta->state);
        QStringList names{SavedLink::idText(newer.id), SavedLink::idText(older.id), "settings"};
        names.sort();
        QCOMPARE(meta->systemFields.keys(), names);
        QCOMPARE(m_log->starting("sent"), QStringList{"sent 3 saves, 0 deletes, 0 failed"});

        mac.quit();
        m_log->clear();
        const int writes = cloud.writeCount();
        mac.launch();
        QCOMPARE(m_log->starting("engine started"), QStringList{"engine started (first run on this computer: false)"});
        QVERIFY(mac.pending().isEmpty());
        QCOMPARE(cloud.writeCount(), writes);
    }

    // A first run queues the settings with everything else. When the folder's settings are taken in, there is
    // nothing left to send; settings changed here later than the folder's still go, and win.
    void firstRunSendsSettingsOnlyWhenNewerHere_data()
    {
        QTest::addColumn<bool>("changedHere");
        QTest::newRow("taken from the folder") << false;
        QTest::newRow("changed here later") << true;
    }
    void firstRunSendsSettingsOnlyWhenNewerHere()
    {
        QFETCH(bool, changedHere);
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        const SavedLink link = mac.add("there");
        mac.store->folderSettings().setAvoidFolders({"There"});
        mac.sync();
        const QDateTime thereAt = *mac.syncClock.settingsChangedAt();
        const SyncRecord settingsThere = *cloud.record(kUser, idFor("settings"));

        SyncDevice linux(cloud.addDevice("linux"), false);
        if (changedHere) {
            linux.launch();
            linux.clock.advance(60s);
            linux.store->folderSettings().setAvoidFolders({"Here"});
            linux.quit();
        }
        linux.defaults.setValue(SyncEngine::kSettingKey, true);
        m_log->clear();
        linux.launch();

        QVERIFY(linux.pending().isEmpty());
        QVERIFY(linux.find(link.id));
        const auto onCloud = SyncCodec::decodeSettings(*cloud.record(kUser, idFor("settings")));
        QVERIFY(onCloud);
        if (changedHere) {
            QCOMPARE(m_log->starting("sent"), QStringList{"sent 1 saves, 0 deletes, 0 failed"});
            QCOMPARE(onCloud->avoidFolders, QStringList{"Here"});
            QCOMPARE(linux.store->folderSettings().avoidFolders(), QStringList{"Here"});
        } else {
            QVERIFY(m_log->starting("sent").isEmpty());
            QCOMPARE(cloud.record(kUser, idFor("settings"))->changeTag(), settingsThere.changeTag());
            QCOMPARE(linux.store->folderSettings().avoidFolders(), QStringList{"There"});
            QCOMPARE(*linux.syncClock.settingsChangedAt(), thereAt);
        }
    }

    // A first run moves the library in many batches each way, yet the engine's state file is written a few
    // times per check, not once per batch, and what is on disk at the end is the whole state.
    void firstRunWritesStateOncePerCheck()
    {
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        mac.engine->stop();
        for (int i = 0; i < 1000; ++i)
            mac.store->editLinks([&](QList<SavedLink>& links) {
                links.prepend(SavedLink::make(QStringLiteral("https://page%1.example/").arg(i),
                                              QStringLiteral("Page %1").arg(i), "Inbox", mac.clock.now()));
                return true;
            });
        mac.store->persist();
        mac.scheduler.runDue();
        mac.quit();
        QFile::remove(mac.metaPath());

        const int watch = inotify_init1(IN_NONBLOCK);
        QVERIFY(watch >= 0);
        inotify_add_watch(watch, QFile::encodeName(mac.dir.path()).constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
        auto writes = [&] {
            int count = 0;
            alignas(inotify_event) char buffer[64 * 1024];
            for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
                for (char* at = buffer; at < buffer + n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(at);
                    if (event->len && QByteArray(event->name) == "sync-engine.json")
                        ++count;
                    at += sizeof(inotify_event) + event->len;
                }
            }
            return count;
        };

        mac.launch();
        QCOMPARE(cloud.records(kUser, "Brambin").size(), 1001);
        const auto meta = SyncMeta::fromJson(mac.metaFile());
        QVERIFY(meta && meta->state);
        QCOMPARE(meta->systemFields.size(), 1001);
        QCOMPARE(*meta->state, mac.cloud.engine()->state());
        const int written = writes();
        QVERIFY2(written <= 4, qPrintable(QString::number(written)));
        ::close(watch);
    }

    // Local edits made while sync is off are not queued, also not when sync starts later with a saved state.
    void editsWhileOffAreNotQueued()
    {
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        mac.engine->stop();
        mac.add("while off");
        mac.engine->start();
        QVERIFY(mac.pending().isEmpty());
        mac.engine->noteLocalChanges({}, {});
        QVERIFY(mac.pending().isEmpty());
    }

    // A check is skipped while one that started less than 45 seconds ago still runs; the 60-second timer,
    // activation and wake start checks; a stop lets the running check finish and report.
    void checkTriggersAndTheGraceRule()
    {
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"));
        mac.cloud.setHeld(true);
        mac.launch();
        QCOMPARE(m_log->starting("check: fetching").size(), 1);
        QVERIFY(mac.status.working());

        mac.wait(10s);
        mac.engine->fetchNow();
        emit mac.activity.becameActive();
        QCOMPARE(m_log->starting("check: fetching").size(), 1);

        mac.wait(50s); // the timer fires at 60 seconds; the first check is older than 45 seconds by then
        QCOMPARE(m_log->starting("check: fetching").size(), 2);
        emit mac.activity.didWake(); // within 45 seconds of the second
        QCOMPARE(m_log->starting("check: fetching").size(), 2);

        mac.engine->stop();
        QVERIFY(!mac.status.working());
        mac.cloud.releaseHeld(); // fetches finish and ask for sends, which are held again
        mac.cloud.releaseHeld();
        QCOMPARE(m_log->starting("check: done in").size(), 2);
        QVERIFY(mac.status.lastSynced());
        QVERIFY(!mac.status.working());

        // Sync off and on again: two observers, so an activation asks twice and the second is skipped.
        mac.cloud.setHeld(false);
        mac.engine->start();
        mac.scheduler.runDue();
        m_log->clear();
        mac.wait(46s);
        emit mac.activity.becameActive();
        QCOMPARE(m_log->starting("check: fetching").size(), 1);
        mac.scheduler.runDue();
        QCOMPARE(m_log->starting("check: done in"), QStringList{"check: done in 0.0 s"});
    }

    // A failed fetch skips the send and shows the error; a successful check clears problems except "Sign in"
    // ones and except a record failure of that very check.
    void failuresAndProblems()
    {
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        const SavedLink link = mac.add("a");
        const int sends = mac.cloud.engine()->sends();

        // The check that follows the change a few seconds later fails.
        mac.cloud.failNextFetch(SyncError::cloud(SyncError::NetworkUnavailable, "The Internet connection is offline."));
        mac.wait(SyncEngine::kSendDelay);
        QCOMPARE(mac.cloud.engine()->sends(), sends);
        QCOMPARE(mac.status.problem(), QStringLiteral("Offline. Brambin will sync when you're back online."));
        QVERIFY(!mac.status.working());
        QCOMPARE(m_log->lines().last().type, QtWarningMsg);
        QCOMPARE(m_log->lines().last().text,
                 QStringLiteral("check failed: CloudError 3: The Internet connection is offline."));

        mac.cloud.failNextSend(SyncError::cloud(SyncError::PartialFailure, "Failed to modify some records"));
        mac.sync();
        QCOMPARE(mac.status.problem(), QStringLiteral("Sync hit a problem: Failed to modify some records"));

        mac.sync();
        QVERIFY(!mac.status.problem());
        QVERIFY(cloud.record(kUser, idFor(link)));

        // A record rate-limited during the check keeps its problem after the check succeeds.
        mac.edit(link.id, [](SavedLink& l) { l.title = "b"; });
        mac.cloud.failNextSave(SavedLink::idText(link.id),
                               SyncError::cloud(SyncError::RequestRateLimited, "Slow down"));
        mac.sync();
        QCOMPARE(m_log->starting("save failed"),
                 QStringList{"save failed " + SavedLink::idText(link.id) + ": CloudError 7: Slow down"});
        QCOMPARE(mac.status.problem(), QStringLiteral("The cloud is busy. Brambin will try again shortly."));
        mac.sync();
        QVERIFY(!mac.status.problem());
        QCOMPARE(SyncCodec::decodeLink(*cloud.record(kUser, idFor(link)))->title, QStringLiteral("b"));

        // An unavailable account shows the sign-in problem, which a successful check does not clear.
        mac.cloud.setAccountStatus(SyncAccountStatus::TemporarilyUnavailable);
        mac.engine->stop();
        mac.engine->start();
        mac.scheduler.runDue();
        QCOMPARE(mac.status.problem(), SyncEngine::kSignInProblem);
        mac.wait(60s);
        QCOMPARE(mac.status.problem(), SyncEngine::kSignInProblem);
    }

    // Received records are archived and merged; undecodable ones and links under another record's name are
    // skipped; deletions remove links; the settings record's deletion changes nothing.
    void receivedChanges()
    {
        SimCloud cloud;
        cloud.setEcho(false);
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        const SavedLink kept = mac.add("kept");
        const SavedLink gone = mac.add("gone");
        mac.sync();
        m_log->clear();

        SyncRecord broken(SyncCodec::kRecordType, idFor("AAAAAAAA-0000-4000-8000-000000000000"));
        broken.setValue("payload", QByteArray("not json"));
        cloud.write(kUser, broken);
        SavedLink stranger = SavedLink::make("https://s.example/", "stranger", "Inbox", mac.clock.now());
        SyncRecord misnamed(SyncCodec::kRecordType, idFor("BBBBBBBB-0000-4000-8000-000000000000"));
        SyncCodec::fillLink(misnamed, stranger);
        cloud.write(kUser, misnamed);
        mac.sync();
        QCOMPARE(m_log->starting("received"), QStringList{"received 2 changes, 0 deletions"});
        QCOMPARE(m_log->starting("applied"), QStringList{"applied 0 links, 0 deletions; 0 newer here, sending back"});
        QVERIFY(mac.engine->meta().systemFields.contains(broken.name()));
        QVERIFY(mac.engine->meta().systemFields.contains(misnamed.name()));
        QCOMPARE(mac.store->links().size(), 2);

        m_log->clear();
        cloud.remove(kUser, idFor(gone));
        cloud.remove(kUser, idFor(SyncCodec::kSettingsName));
        const QDateTime before = *mac.status.lastReceived();
        mac.clock.advance(1s);
        mac.sync();
        QCOMPARE(m_log->starting("received"), QStringList{"received 0 changes, 2 deletions"});
        QCOMPARE(m_log->starting("applied"), QStringList{"applied 0 links, 1 deletions; 0 newer here, sending back"});
        QVERIFY(*mac.status.lastReceived() > before);
        QVERIFY(!mac.find(gone.id));
        QVERIFY(mac.find(kept.id));
        QVERIFY(!mac.engine->meta().systemFields.contains(SavedLink::idText(gone.id)));
        QVERIFY(!mac.engine->meta().systemFields.contains("settings"));
        QVERIFY(!mac.store->tombstones().contains(SavedLink::idText(gone.id)));
    }

    // What is newer here goes back: an older received link or older received settings are queued and sent.
    void newerHereIsSentBack()
    {
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        const SavedLink link = mac.add("here");
        mac.store->folderSettings().setAvoidFolders({"Misc"});
        mac.sync();

        SavedLink old = *mac.find(link.id);
        old.title = "old";
        old.updatedAt = old.updatedAt->addSecs(-60);
        SyncedSettings oldSettings;
        oldSettings.changedAt = mac.syncClock.settingsChangedAt()->addSecs(-60);
        SyncRecord settingsRecord(SyncCodec::kRecordType, idFor("settings"));
        SyncCodec::fillSettings(settingsRecord, oldSettings);
        cloud.write(kUser, recordOf(old));
        cloud.write(kUser, settingsRecord);
        m_log->clear();
        mac.sync();
        QCOMPARE(m_log->starting("applied"), QStringList{"applied 1 links, 0 deletions; 1 newer here, sending back"});
        QCOMPARE(SyncCodec::decodeLink(*cloud.record(kUser, idFor(link)))->title, QStringLiteral("here"));
        QCOMPARE(SyncCodec::decodeSettings(*cloud.record(kUser, idFor("settings")))->avoidFolders, QStringList{"Misc"});
        QCOMPARE(mac.find(link.id)->title, QStringLiteral("here"));
    }

    // Failed saves repair themselves: a conflict takes the server's tag and lets the merge decide, a record
    // the server lost goes again as a new one, a missing zone is made again.
    void failedSavesAreRepaired()
    {
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        const SavedLink a = mac.add("a");
        const SavedLink b = mac.add("b");
        mac.sync();

        // Someone else changed both; here "a" changes later (wins), "b" changed earlier (loses).
        SavedLink theirsA = *mac.find(a.id);
        theirsA.title = "theirs a";
        SavedLink theirsB = *mac.find(b.id);
        theirsB.title = "theirs b";
        theirsB.updatedAt = mac.clock.now().addSecs(30);
        mac.clock.advance(10s);
        mac.edit(a.id, [](SavedLink& l) { l.title = "mine a"; });
        mac.edit(b.id, [](SavedLink& l) { l.title = "mine b"; });
        theirsA.updatedAt = mac.find(a.id)->updatedAt->addSecs(-5);
        // The writes land between this check's fetch and its send, so the send meets them as conflicts.
        mac.cloud.setHeld(true);
        mac.sync();
        mac.cloud.releaseHeld();
        cloud.write(kUser, recordOf(theirsA));
        cloud.write(kUser, recordOf(theirsB));
        mac.cloud.setHeld(false);
        mac.cloud.releaseHeld();
        QCOMPARE(SyncCodec::decodeLink(*cloud.record(kUser, idFor(a)))->title, QStringLiteral("mine a"));
        QCOMPARE(SyncCodec::decodeLink(*cloud.record(kUser, idFor(b)))->title, QStringLiteral("theirs b"));
        QCOMPARE(mac.find(a.id)->title, QStringLiteral("mine a"));
        QCOMPARE(mac.find(b.id)->title, QStringLiteral("theirs b"));
        QVERIFY(!mac.status.problem());

        // The server lost "a" between this check's fetch and its send: it is sent again as a new record.
        mac.clock.advance(1s);
        mac.edit(a.id, [](SavedLink& l) { l.note = "n"; });
        mac.cloud.setHeld(true);
        mac.sync();
        mac.cloud.releaseHeld(); // the fetch; the send is held next
        cloud.remove(kUser, idFor(a));
        mac.cloud.releaseHeld();
        mac.cloud.setHeld(false);
        QCOMPARE(SyncCodec::decodeLink(*cloud.record(kUser, idFor(a)))->note, QStringLiteral("n"));
        QVERIFY(m_log->starting("sent").contains("sent 0 saves, 0 deletes, 1 failed"));

        // A save that finds no zone makes the zone again and goes through.
        mac.edit(b.id, [](SavedLink& l) { l.note = "z"; });
        mac.cloud.failNextSave(SavedLink::idText(b.id),
                               SyncError::cloud(SyncError::ZoneNotFound, "Zone does not exist"));
        mac.wait(60s);
        QCOMPARE(SyncCodec::decodeLink(*cloud.record(kUser, idFor(b)))->note, QStringLiteral("z"));
        QVERIFY(m_log->starting("save failed").isEmpty());
    }

    // A zone deleted on the server, for whatever reason, is made again and everything is sent again; the
    // deletion of another zone changes nothing.
    void zoneLossResendsEverything()
    {
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        mac.add("a");
        mac.add("b");
        mac.sync();
        cloud.write(kUser, SyncRecord("Other", {"OtherZone", "x"}));
        mac.sync();

        cloud.deleteZone(kUser, "OtherZone");
        const int writes = cloud.writeCount();
        mac.sync();
        QCOMPARE(cloud.writeCount(), writes);

        cloud.deleteZone(kUser, "Brambin", SyncEvents::ZoneDeletion::Reason::Purged);
        mac.sync();
        QVERIFY(cloud.hasZone(kUser, "Brambin"));
        QCOMPARE(cloud.records(kUser, "Brambin").size(), 3);
        QCOMPARE(mac.store->links().size(), 2);
        QCOMPARE(mac.engine->meta().systemFields.size(), 3);
    }

    // Signing out forgets the engine's memory and asks to sign in; signing in again queues everything.
    void signOutAndIn()
    {
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        const SavedLink link = mac.add("a");
        mac.sync();

        mac.cloud.signOut();
        QCOMPARE(QJsonDocument::fromJson(mac.metaFile()).object(),
                 QJsonDocument::fromJson(R"({"systemFields":{}})").object());
        QCOMPARE(mac.status.problem(), SyncEngine::kSignInProblem);
        mac.wait(60s);
        QCOMPARE(mac.status.problem(), SyncEngine::kSignInProblem);

        mac.cloud.signIn("other");
        QCOMPARE(mac.pending(), saves({link}, true));
        mac.sync();
        QCOMPARE(cloud.records("other", "Brambin").size(), 2);
        QVERIFY(!mac.status.problem());
    }

    // Once the store is gone, events change nothing, not even the engine file, and nothing is built.
    void eventsAfterTheStoreIsGone()
    {
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        const SavedLink link = mac.add("a");
        mac.sync();
        const QByteArray file = mac.metaFile();
        mac.store.reset();
        cloud.write(kUser, recordOf(SavedLink::make("https://x.example/", "x", "Inbox", mac.clock.now())));
        mac.engine->noteLocalChanges({link.id}, {});
        mac.sync();
        QCOMPARE(mac.metaFile(), file);
        QVERIFY(!mac.engine->record(idFor(link)));
    }

    // A save queued for a link that was deleted meanwhile is left out and leaves the engine's state.
    void vanishedLinksLeaveThePendingSaves()
    {
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        const SavedLink link = mac.add("a");
        mac.sync();
        const QUuid ghost = QUuid::createUuid();
        mac.engine->noteLocalChanges({ghost, link.id}, {});
        mac.sync();
        QVERIFY(mac.pending().isEmpty());
        QVERIFY(!cloud.record(kUser, idFor(SavedLink::idText(ghost))));
        QCOMPARE(m_log->starting("sent").last(), QStringLiteral("sent 1 saves, 0 deletes, 0 failed"));
    }

    // A save the server refuses for a reason the engine does not retry (storage full, record too large) is
    // not forgotten: it goes again at every check, also after a relaunch, and its problem stays in view
    // until it is saved.
    void refusedSavesAreKept()
    {
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        const SavedLink link = mac.add("a");
        mac.sync();

        const QString name = SavedLink::idText(link.id);
        mac.clock.advance(1s);
        mac.edit(link.id, [](SavedLink& l) { l.title = "b"; });
        mac.cloud.failNextSave(name, SyncError::cloud(SyncError::QuotaExceeded, "Quota exceeded"));
        mac.cloud.failNextSave(name, SyncError::cloud(SyncError::QuotaExceeded, "Quota exceeded"));
        mac.sync();
        QCOMPARE(mac.status.problem(), QStringLiteral("Your cloud storage is full."));
        QCOMPARE(SyncCodec::decodeLink(*cloud.record(kUser, idFor(link)))->title, QStringLiteral("a"));

        mac.quit();
        mac.launch(); // the second refusal, in the first check after the relaunch
        QCOMPARE(mac.status.problem(), QStringLiteral("Your cloud storage is full."));
        mac.wait(60s);
        QVERIFY(!mac.status.problem());
        QCOMPARE(SyncCodec::decodeLink(*cloud.record(kUser, idFor(link)))->title, QStringLiteral("b"));
        QVERIFY(SyncMeta::fromJson(mac.metaFile())->refusedSaves.isEmpty());

        // Too large for the server: refused at every check until the link is made smaller here.
        cloud.setLimits(4000, 400, 2 * 1024 * 1024);
        mac.edit(link.id, [](SavedLink& l) { l.note = QString(5000, u'n'); });
        mac.sync();
        mac.wait(60s);
        QCOMPARE(mac.status.problem(), QStringLiteral("Sync hit a problem: Record too large"));
        QCOMPARE(m_log->starting("save failed").size(), 4);
        mac.edit(link.id, [](SavedLink& l) { l.note = "short"; });
        mac.sync();
        QVERIFY(!mac.status.problem());
        QCOMPARE(SyncCodec::decodeLink(*cloud.record(kUser, idFor(link)))->note, QStringLiteral("short"));
    }

    // A deletion the server refuses goes again until it succeeds; one the engine retries itself stays pending.
    void refusedDeletesAreKept()
    {
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        const SavedLink a = mac.add("a");
        const SavedLink b = mac.add("b");
        mac.sync();

        mac.cloud.failNextDelete(SavedLink::idText(a.id), SyncError::cloud(SyncError::LimitExceeded, "Too much"));
        mac.cloud.failNextDelete(SavedLink::idText(b.id), SyncError::cloud(SyncError::ZoneBusy, "Busy"));
        mac.remove(a.id);
        mac.remove(b.id);
        mac.sync();
        QCOMPARE(m_log->starting("delete failed").size(), 2);
        QVERIFY(mac.status.problem());
        QVERIFY(cloud.record(kUser, idFor(a)));
        mac.sync();
        QVERIFY(!cloud.record(kUser, idFor(a)));
        QVERIFY(!cloud.record(kUser, idFor(b)));
        QVERIFY(!mac.status.problem());
        QVERIFY(mac.pending().isEmpty());
    }

    // Batches stay within what the server takes in one request: many large links go in several batches
    // instead of one the server refuses whole.
    void largeLinksGoInParts()
    {
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        QList<SavedLink> links;
        for (int i = 0; i < 40; ++i) {
            links.append(mac.add(QString::number(i)));
            mac.edit(links.last().id, [](SavedLink& l) { l.note = QString(60'000, u'n'); });
        }
        m_log->clear();
        mac.sync();
        QCOMPARE(cloud.records(kUser, "Brambin").size(), 41);
        QVERIFY(m_log->starting("save failed").isEmpty());
        QCOMPARE(m_log->starting("sent").size(), 3);
        QVERIFY(!mac.status.problem());
    }

    // Received records over a size limit are skipped and logged, keeping their system fields; the rest of
    // the batch is applied.
    void oversizedRecordsAreSkipped_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("logged");
        QTest::newRow("address") << "url"
                                 << "url is longer than 8 KiB";
        QTest::newRow("title") << "title"
                               << "title is longer than 2 KiB";
        QTest::newRow("note") << "note"
                              << "note is longer than 64 KiB";
        QTest::newRow("summary") << "summary"
                                 << "summary is longer than 64 KiB";
        QTest::newRow("folder") << "folder"
                                << "folder is longer than 200 characters";
    }
    void oversizedRecordsAreSkipped()
    {
        QFETCH(QString, field);
        SimCloud cloud;
        cloud.setEcho(false);
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        m_log->clear();

        SavedLink big = SavedLink::make("https://big.example/", "big", "Inbox", mac.clock.now());
        if (field == u"url")
            big.url += QString(8 * 1024, u'a');
        else if (field == u"title")
            big.title = QString(1025, u'\u00e9'); // 2,050 bytes in UTF-8
        else if (field == u"note")
            big.note = QString(64 * 1024 + 1, u'n');
        else if (field == u"summary")
            big.summary = QString(64 * 1024 + 1, u's');
        else
            big.folder = QString(201, u'f');
        const SavedLink fine = SavedLink::make("https://fine.example/", "fine", QString(200, u'f'), mac.clock.now());
        cloud.write(kUser, recordOf(big));
        cloud.write(kUser, recordOf(fine));
        mac.sync();
        QFETCH(QString, logged);
        QCOMPARE(m_log->starting("skipped"), QStringList{"skipped " + SavedLink::idText(big.id) + ": " + logged});
        QCOMPARE(m_log->starting("applied"), QStringList{"applied 1 links, 0 deletions; 0 newer here, sending back"});
        QVERIFY(!mac.find(big.id));
        QVERIFY(mac.find(fine.id));
        QVERIFY(mac.engine->meta().systemFields.contains(SavedLink::idText(big.id)));
    }

    // A library's worth of records received in one event is taken each record with its own contents; one over
    // the limits and one whose payload does not decode are left out wherever they fall.
    void manyReceivedRecordsKeepTheirOwnContents()
    {
        SimCloud cloud;
        cloud.setEcho(false);
        cloud.setFetchBatchSize(1000);
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        m_log->clear();
        QList<SavedLink> written;
        for (int i = 0; i < 450; ++i) {
            SavedLink link = SavedLink::make(QStringLiteral("https://site%1.example/").arg(i),
                                             QStringLiteral("Page %1").arg(i), "Inbox", mac.clock.now());
            if (i == 250)
                link.title = QString(1025, u'\u00e9');
            SyncRecord record = recordOf(link);
            if (i == 330)
                record.setValue(SyncCodec::kPayloadField, QByteArray("{\"id\":"));
            cloud.write(kUser, record);
            written.append(link);
        }
        mac.sync();
        QCOMPARE(m_log->starting("skipped"),
                 QStringList{"skipped " + SavedLink::idText(written[250].id) + ": title is longer than 2 KiB"});
        QCOMPARE(m_log->starting("applied"), QStringList{"applied 448 links, 0 deletions; 0 newer here, sending back"});
        for (int i = 0; i < written.size(); ++i) {
            const auto here = mac.find(written[i].id);
            QCOMPARE(here.has_value(), i != 250 && i != 330);
            if (here)
                QCOMPARE(here->url, written[i].url);
        }
    }

    // A batch's records are those of the links as they stand when it is asked for, with their archived system
    // fields as they stand then: a link edited, or a record whose save was answered, after the first batch goes
    // with the edit and the answer's change tag, in the next batch or in one built several batches ahead.
    void batchesCarryTheLibraryAsItStandsWhenAsked_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<int>("after"); // the link's place after the first batch's links
        QTest::newRow("link edited, next batch") << true << 10;
        QTest::newRow("save answered, next batch") << false << 10;
        QTest::newRow("link edited, three batches on") << true << 1210;
        QTest::newRow("save answered, three batches on") << false << 1210;
    }
    void batchesCarryTheLibraryAsItStandsWhenAsked()
    {
        QFETCH(bool, edited);
        QFETCH(int, after);
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"), false);
        mac.launch();
        QList<SavedLink> links;
        for (int i = 0; i < 2000; ++i)
            links.append(SavedLink::make(QStringLiteral("https://link%1.example/").arg(i),
                                         QStringLiteral("link%1").arg(i), "Inbox", mac.clock.now()));
        mac.store->editLinks([&](QList<SavedLink>& list) {
            list = links;
            return true;
        });
        mac.store->persist();
        PendingOnly backend;
        backend.addPendingRecordZoneChanges(saves(links, false));
        const auto first = mac.engine->nextRecordZoneChangeBatch({}, backend);
        QVERIFY(first);
        backend.pending.remove(*first);

        const SavedLink& later = links.at(first->recordsToSave.size() + after);
        if (edited) {
            mac.edit(later.id, [](SavedLink& l) { l.title = QStringLiteral("Edited"); });
        } else {
            SyncRecord answered = recordOf(later);
            answered.setChangeTag(QStringLiteral("answered-tag"));
            mac.engine->handleEvent(SyncEvents::SentRecordZoneChanges{{answered}, {}, {}, {}}, backend);
        }
        std::optional<SyncRecord> sent;
        while (!sent) {
            const auto batch = mac.engine->nextRecordZoneChangeBatch({}, backend);
            QVERIFY(batch);
            backend.pending.remove(*batch);
            for (const SyncRecord& record : batch->recordsToSave) {
                if (record.name() == SavedLink::idText(later.id))
                    sent = record;
            }
        }
        QCOMPARE(SyncCodec::decodeLink(*sent)->title, edited ? QStringLiteral("Edited") : later.title);
        QCOMPARE(sent->changeTag(), edited ? QString() : QStringLiteral("answered-tag"));
    }

    // Saves built while a check's fetch is under way are dropped when the fetch brings changes: what goes is the
    // library as the merge left it, as updates of the records received, not as writes the server refuses.
    void savesBuiltDuringTheFetchFollowWhatItBrings()
    {
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        QList<SavedLink> links;
        for (int i = 0; i < 300; ++i)
            links.append(SavedLink::make(QStringLiteral("https://link%1.example/").arg(i),
                                         QStringLiteral("link%1").arg(i), "Inbox", mac.clock.now()));
        const auto fill = [&links](SyncDevice& device) {
            device.store->editLinks([&](QList<SavedLink>& list) {
                list = links;
                return true;
            });
            device.store->persist();
            device.scheduler.runDue();
        };
        fill(mac);
        mac.sync();
        mac.wait(1min);
        mac.edit(links[150].id, [](SavedLink& l) { l.title = QStringLiteral("Edited on the mac"); });
        mac.sync();

        // The mini's copies are newer than the mac's first ones, older than its edit.
        for (SavedLink& link : links)
            link.note = QStringLiteral("noted on the mini");
        SyncDevice mini(cloud.addDevice("mini"), false);
        mini.launch();
        mini.wait(30s);
        fill(mini);
        mini.defaults.setValue(SyncEngine::kSettingKey, true);
        mini.cloud.setHeld(true);
        mini.engine->start();
        mini.scheduler.runDue(); // the fetch waits; the saves are built meanwhile
        m_log->clear();
        mini.cloud.setHeld(false);
        mini.cloud.releaseHeld();
        QCOMPARE(mini.find(links[150].id)->title, QStringLiteral("Edited on the mac"));
        QCOMPARE(SyncCodec::decodeLink(*cloud.record(kUser, idFor(links[150])))->title,
                 QStringLiteral("Edited on the mac"));
        QCOMPARE(SyncCodec::decodeLink(*cloud.record(kUser, idFor(links[0])))->note,
                 QStringLiteral("noted on the mini"));
        QCOMPARE(m_log->starting("sent"), QStringList{"sent 299 saves, 0 deletes, 0 failed"});
        QVERIFY(!mini.status.problem());
    }

    // Received settings naming a folder over the limit are skipped whole; the settings here stay.
    void oversizedSettingsAreSkipped()
    {
        SimCloud cloud;
        cloud.setEcho(false);
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        SyncedSettings received;
        received.customFolders = {QString(201, u'f')};
        received.changedAt = mac.clock.now().addSecs(60);
        SyncRecord record(SyncCodec::kRecordType, idFor("settings"));
        SyncCodec::fillSettings(record, received);
        cloud.write(kUser, record);
        mac.sync();
        QCOMPARE(m_log->starting("skipped"), QStringList{"skipped settings: folder is longer than 200 characters"});
        QVERIFY(mac.store->folderSettings().customFolders().isEmpty());
    }

    // Expired change tokens bring everything again: nothing is doubled, changes from both sides survive.
    void expiredTokensFetchEverything()
    {
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"));
        SyncDevice mini(cloud.addDevice("mini"));
        mac.launch();
        mini.launch();
        const SavedLink a = mac.add("a");
        const SavedLink b = mac.add("b");
        mac.sync();
        mini.sync();

        cloud.expireChangeTokens(kUser);
        mini.clock.advance(10s);
        mini.edit(a.id, [](SavedLink& l) { l.title = "from mini"; });
        mini.sync();
        mac.clock.advance(20s);
        mac.edit(b.id, [](SavedLink& l) { l.title = "from mac"; });
        m_log->clear();
        mac.sync();
        QVERIFY(m_log->starting("received").first().startsWith("received 3 changes"));
        QCOMPARE(mac.store->links().size(), 2);
        QCOMPARE(mac.find(a.id)->title, QStringLiteral("from mini"));
        mini.sync();
        QCOMPARE(mini.find(b.id)->title, QStringLiteral("from mac"));
        QCOMPARE(mini.store->links().size(), 2);
    }

    // After a switch to another account the library goes to that account, and the problem clears as soon
    // as a check goes through.
    void accountSwitch()
    {
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        const SavedLink before = mac.add("before");
        mac.sync();

        mac.cloud.signIn("other");
        QCOMPARE(mac.status.problem(), SyncEngine::kSignInProblem);
        QCOMPARE(QJsonDocument::fromJson(mac.metaFile()).object().value("systemFields"), QJsonValue(QJsonObject()));
        mac.sync();
        QVERIFY(!mac.status.problem());
        QVERIFY(cloud.record("other", idFor(before)));
        QVERIFY(cloud.record("other", idFor(SyncCodec::kSettingsName)));
        const SavedLink after = mac.add("after");
        mac.sync();
        QVERIFY(cloud.record("other", idFor(after)));
        QVERIFY(!cloud.record(kUser, idFor(after)));
    }

    // Records are built from the library as it stands, found by their canonical name only, also after the
    // list was reordered, grew or shrank.
    void recordsFollowTheLibrary()
    {
        SimCloud cloud;
        SyncDevice mac(cloud.addDevice("mac"));
        mac.launch();
        const SavedLink a = mac.add("a");
        const SavedLink b = mac.add("b");
        QCOMPARE(SyncCodec::decodeLink(*mac.engine->record(idFor(a)))->title, QStringLiteral("a"));
        mac.remove(a.id);
        const SavedLink c = mac.add("c");
        QVERIFY(!mac.engine->record(idFor(a)));
        QCOMPARE(SyncCodec::decodeLink(*mac.engine->record(idFor(b)))->title, QStringLiteral("b"));
        QCOMPARE(SyncCodec::decodeLink(*mac.engine->record(idFor(c)))->title, QStringLiteral("c"));
        mac.edit(b.id, [](SavedLink& l) { l.title = "b2"; });
        QCOMPARE(SyncCodec::decodeLink(*mac.engine->record(idFor(b)))->title, QStringLiteral("b2"));
        QVERIFY(!mac.engine->record(idFor(SavedLink::idText(b.id).toLower())));
    }
};

QTEST_GUILESS_MAIN(TestSyncEngine)
#include "TestSyncEngine.moc"
