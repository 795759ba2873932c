#include "SyncDevice.h"
#include "base/SafeFile.h"
#include "store/LibraryCodec.h"
#include "support/DavServer.h"
#include "support/LighttpdDavServer.h"
#include "support/LogCapture.h"
#include "support/RcloneDavServer.h"
#include "support/ScopedEnvironment.h"
#include "support/WaitScale.h"
#include "sync/FolderStorage.h"
#include "sync/HttpConnection.h"
#include "sync/StorageBackend.h"
#include "sync/StorageContainer.h"
#include "sync/SyncLog.h"
#include "sync/SyncMerge.h"
#include "sync/SyncSegment.h"
#include "sync/WebDavStorage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

const QString kUser = QStringLiteral("alice");
const QString kPassword = QStringLiteral("app-password-1");

std::unique_ptr<StorageContainer> davContainer(const QUrl& address, const QString& user, const QString& password)
{
    return std::make_unique<StorageContainer>(WebDavStorage::locationOf(address, user), [=] {
        return std::make_unique<WebDavStorage>(WebDavStorage::Account{address, user, password});
    });
}

std::unique_ptr<StorageContainer> folderContainer(const QString& place)
{
    return std::make_unique<StorageContainer>(FolderStorage::locationOf(place),
                                              [place] { return std::make_unique<FolderStorage>(place); });
}

HttpConnection::Headers signedIn(HttpConnection::Headers headers = {})
{
    headers.prepend({"Authorization", "Basic " + (kUser + u':' + kPassword).toUtf8().toBase64()});
    return headers;
}

QList<SavedLink> byId(QList<SavedLink> links)
{
    std::sort(links.begin(), links.end(),
              [](const SavedLink& l, const SavedLink& r) { return SavedLink::idText(l.id) < SavedLink::idText(r.id); });
    return links;
}

// One computer: a machine of its own (home, defaults, clock) whose container is on the user's storage.
struct Computer
{
    std::unique_ptr<StorageContainer> container;
    std::unique_ptr<SyncMachine> machine;

    explicit Computer(std::unique_ptr<StorageContainer> storage)
        : container(std::move(storage)), machine(std::make_unique<SyncMachine>(*container))
    {}
    SyncMachine* operator->() { return machine.get(); }
    SyncMachine& operator*() { return *machine; }

    // Starts the application and waits for the first check to end.
    bool launch()
    {
        machine->launch();
        return settle();
    }
    // One whole check, as a trigger starts it; waits for its end. The storage answers on its own thread.
    bool check()
    {
        machine->engine->fetchNow();
        machine->scheduler.runDue();
        return settle();
    }
    bool settle()
    {
        for (int i = 0; i < 3000 && (machine->status.working() || !machine->status.startedAt()); ++i)
            QTest::qWait(5);
        return !machine->status.working();
    }
    QString problem() const { return machine->status.problem().value_or(QString()); }
};

// A storage that passes every call to the real one; the stand-ins below change only what a write does.
class PassingStorage : public SyncStorage
{
public:
    explicit PassingStorage(std::unique_ptr<SyncStorage> inner) : m_inner(std::move(inner)) {}
    QString location() const override { return m_inner->location(); }
    Result<Listing> list() override { return m_inner->list(); }
    Result<Listing> listOrMake() override { return m_inner->listOrMake(); }
    Result<QByteArray> read(const QString& name) override { return m_inner->read(name); }
    Result<QString> create(const QString& name, const QByteArrayList& pieces) override
    {
        return m_inner->create(name, pieces);
    }
    std::optional<StorageError> remove(const QString& name, const QString& tag) override
    {
        return m_inner->remove(name, tag);
    }
    std::optional<StorageError> makeFolder() override { return m_inner->makeFolder(); }

private:
    std::unique_ptr<SyncStorage> m_inner;
};

// A storage that drops the n-th write it is given, as a server that goes away for a moment would; every other
// call goes through to the real one.
class DroppingStorage final : public PassingStorage
{
public:
    // `writes` counts the writes of every storage made for one worker, whichever lane sends them.
    DroppingStorage(std::unique_ptr<SyncStorage> inner, int dropWrite, std::shared_ptr<std::atomic<int>> writes)
        : PassingStorage(std::move(inner)), m_drop(dropWrite), m_writes(std::move(writes))
    {}
    Result<QString> create(const QString& name, const QByteArrayList& pieces) override
    {
        if (++*m_writes == m_drop)
            return StorageError::make(StorageError::Kind::Unreachable, QStringLiteral("dropped"));
        return PassingStorage::create(name, pieces);
    }

private:
    int m_drop;
    std::shared_ptr<std::atomic<int>> m_writes;
};

// A storage whose writes stop going through after the first `keep`, as when the computer is switched off in the
// middle of an upload: at the first write cut off, the engine's state file is taken as it is on disk then, for
// the test to put back as a killed process would have left it. `cutting` turns it off for the next start.
struct Cut
{
    int keep = 0;
    QString metaPath;
    std::atomic<bool> cutting{true};
    std::atomic<int> writes{0};
    std::mutex lock;
    std::optional<std::optional<QByteArray>> leftOnDisk; // taken once: the file's bytes, or none when missing
};

class CuttingStorage final : public PassingStorage
{
public:
    CuttingStorage(std::unique_ptr<SyncStorage> inner, std::shared_ptr<Cut> cut)
        : PassingStorage(std::move(inner)), m_cut(std::move(cut))
    {}
    Result<QString> create(const QString& name, const QByteArrayList& pieces) override
    {
        if (m_cut->cutting && ++m_cut->writes > m_cut->keep) {
            const std::lock_guard guard(m_cut->lock);
            if (!m_cut->leftOnDisk) {
                QFile file(m_cut->metaPath);
                m_cut->leftOnDisk = file.open(QIODevice::ReadOnly) ? std::optional(file.readAll()) : std::nullopt;
            }
            return StorageError::make(StorageError::Kind::Unreachable, QStringLiteral("switched off"));
        }
        return PassingStorage::create(name, pieces);
    }

private:
    std::shared_ptr<Cut> m_cut;
};

// A library of `count` links with long notes, written as the library file of `machine` before its launch.
QList<SavedLink> writeLibrary(SyncMachine& machine, int count)
{
    QList<SavedLink> links;
    const QString note(700, u'n');
    for (int i = 0; i < count; ++i) {
        SavedLink link =
            SavedLink::make(QStringLiteral("https://site%1.example/").arg(i), QStringLiteral("Page %1").arg(i),
                            QStringLiteral("Inbox"), SyncMachine::kStart.addSecs(-i));
        link.note = note;
        links.append(link);
    }
    QFile library(machine.dir.file(QStringLiteral("links.json")));
    if (library.open(QIODevice::WriteOnly))
        library.write(LibraryCodec().encodeLinks(links));
    return links;
}

// The one request that finds out whether the server honours the guards: a PUT that Apache refuses, writing nothing.
bool isGuardsProbe(const QByteArray& requestLine)
{
    return requestLine.contains("/.brambin-guards-") && requestLine.endsWith(" 412");
}

void copyNewFiles(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& info : QDir(from).entryInfoList(QDir::Files)) {
        const QString target = to + u'/' + info.fileName();
        if (!QFileInfo::exists(target))
            QFile::copy(info.filePath(), target);
    }
}

} // namespace

class TestStorageSync : public QObject
{
    Q_OBJECT

    std::unique_ptr<DavServer> m_server;
    std::unique_ptr<RcloneDavServer> m_rclone;     // a server without the guards, where rclone is installed
    std::unique_ptr<LighttpdDavServer> m_lighttpd; // where lighttpd's WebDAV module is installed
    TestDir m_folders;

    // Waits until every file under the server's folder is more than a second old by the server's clock, which is
    // this machine's: Apache marks a file's tag weak until then, and a weak tag never matches a removal's.
    static bool tagsStrong(const QString& folder)
    {
        const auto aged = [&folder] {
            QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                if (files.nextFileInfo().lastModified().msecsTo(QDateTime::currentDateTime()) <= 1000)
                    return false;
            }
            return true;
        };
        return QTest::qWaitFor(aged, waitLimit(10'000));
    }

    // The server of a row other than Apache ("rclone", "lighttpd"), or none.
    DavServerProcess* otherServer(const QString& row) const
    {
        if (row == QLatin1String("rclone"))
            return m_rclone.get();
        if (row == QLatin1String("lighttpd"))
            return m_lighttpd.get();
        return nullptr;
    }

    // A fresh collection on the server of a row ("apache", "rclone" or "lighttpd"), and its folder on disk.
    std::pair<QUrl, QString> collection(const QString& server, const QString& name)
    {
        const QString path = QStringLiteral("/%1/%2-%3/").arg(kUser, name).arg(++m_rows);
        const DavServerProcess* other = otherServer(server);
        const QString disk = other ? other->diskPath(path) : m_server->diskPath(path);
        QDir().mkpath(disk);
        return {other ? other->url(path) : m_server->url(path), disk};
    }

    // The two computers of a row: both on the test's WebDAV server, or both on one synced folder.
    std::pair<std::unique_ptr<StorageContainer>, std::unique_ptr<StorageContainer>> pair(const QString& mode)
    {
        if (otherServer(mode)) {
            const QUrl address = collection(mode, QStringLiteral("pair")).first;
            return {davContainer(address, kUser, kPassword), davContainer(address, kUser, kPassword)};
        }
        if (mode == QLatin1String("webdav")) {
            // A collection of its own for every pair, as another account would have.
            const QString path = QStringLiteral("/%1/pair-%2/").arg(kUser).arg(++m_rows);
            QDir().mkpath(m_server->diskPath(path));
            const QUrl address = m_server->url(path);
            return {davContainer(address, kUser, kPassword), davContainer(address, kUser, kPassword)};
        }
        const QString place = m_folders.path() + QStringLiteral("/shared-") + QString::number(++m_rows);
        QDir().mkpath(place);
        return {folderContainer(place), folderContainer(place)};
    }
    int m_rows = 0;

    // The files of a computer's sync folder, on the server's disk or in the synced folder.
    QStringList filesOf(Computer& computer) const
    {
        const QUrl location(computer.container->location());
        const DavServerProcess* other = nullptr;
        for (const DavServerProcess* server :
             {otherServer(QStringLiteral("rclone")), otherServer(QStringLiteral("lighttpd"))}) {
            if (server && location.port() == server->url(QStringLiteral("/")).port())
                other = server;
        }
        const QString path = location.isLocalFile() ? location.toLocalFile()
                             : other                ? other->diskPath(location.path())
                                                    : m_server->diskPath(location.path());
        return QDir(path).entryList(QDir::Files, QDir::Name);
    }

    static void verifyEqual(Computer& a, Computer& b)
    {
        QCOMPARE(byId(a->store->links()), byId(b->store->links()));
        QCOMPARE(SyncMerge::settings(*a->store), SyncMerge::settings(*b->store));
        QCOMPARE(a.problem(), QString());
        QCOMPARE(b.problem(), QString());
    }

private slots:
    void initTestCase()
    {
        if (!DavServer::available())
            QSKIP("Apache with mod_dav is not installed; run scripts/setup");
        m_server = std::make_unique<DavServer>();
        m_server->addUser(kUser, kPassword);
        QVERIFY(m_server->start());
        if (RcloneDavServer::available()) {
            m_rclone = std::make_unique<RcloneDavServer>(kUser, kPassword);
            QVERIFY(m_rclone->start());
        }
        if (LighttpdDavServer::available()) {
            m_lighttpd = std::make_unique<LighttpdDavServer>(kUser, kPassword);
            QVERIFY(m_lighttpd->start());
        }
    }

    void storages_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("webdav") << QStringLiteral("webdav");
        QTest::newRow("folder") << QStringLiteral("folder");
    }

    // Two computers with homes of their own: saves, edits, archives, deletions, folder settings and the
    // settings clock travel both ways, and once equal nothing more is written.
    void travelsBothWays_data()
    {
        storages_data();
        if (m_rclone)
            QTest::newRow("webdav without guards") << QStringLiteral("rclone");
        if (m_lighttpd)
            QTest::newRow("webdav lighttpd") << QStringLiteral("lighttpd");
    }
    void travelsBothWays()
    {
        QFETCH(QString, mode);
        auto [first, second] = pair(mode);
        Computer a(std::move(first));
        Computer b(std::move(second));
        QVERIFY(a.launch());
        const SavedLink kept = a->add("kept");
        const SavedLink archived = a->add("archived");
        const SavedLink doomed = a->add("doomed");
        a->store->folderSettings().setCustomFolders({"Recipes"});
        a->scheduler.runDue();
        QVERIFY(a.check());
        QCOMPARE(a.problem(), QString());

        b->wait(3s);
        QVERIFY(b.launch());
        QCOMPARE(b->store->links().size(), 3);
        QCOMPARE(b->store->folderSettings().customFolders(), QStringList{"Recipes"});
        verifyEqual(a, b);

        b->edit(kept.id, [](SavedLink& l) { l.title = "renamed on b"; });
        b->edit(archived.id, [&](SavedLink& l) { l.archivedAt = b->clock.now(); });
        b->remove(doomed.id);
        b->store->folderSettings().setAvoidFolders({"Misc"});
        b->scheduler.runDue();
        const SavedLink fromB = b->add("from b");
        QVERIFY(b.check());
        QVERIFY(a.check());
        verifyEqual(a, b);
        QCOMPARE(a->find(kept.id)->title, QStringLiteral("renamed on b"));
        QVERIFY(a->find(archived.id)->archivedAt);
        QVERIFY(!a->find(doomed.id));
        QVERIFY(a->find(fromB.id));
        QCOMPARE(SyncMerge::settings(*a->store).avoidFolders, QStringList{"Misc"});
        QCOMPARE(a->syncClock.settingsChangedAt(), b->syncClock.settingsChangedAt());

        // Equal computers write nothing more.
        const QStringList files = filesOf(a);
        QVERIFY(a.check());
        QVERIFY(b.check());
        QVERIFY(a.check());
        verifyEqual(a, b);
        QCOMPARE(filesOf(a), files);
    }

    // A first sync into a collection without the sync folder makes the folder before it writes, so the
    // library's file goes up once.
    void firstSyncSendsOnce()
    {
        auto [first, second] = pair(QStringLiteral("webdav"));
        Computer a(std::move(first));
        const qsizetype before = m_server->requests().size();
        QVERIFY(a.launch());
        QCOMPARE(a.problem(), QString());
        const auto puts = [&](const char* answer) {
            const QList<QByteArray> lines = m_server->requests().mid(before);
            return std::count_if(lines.cbegin(), lines.cend(), [answer](const QByteArray& line) {
                return line.startsWith("PUT ") && line.endsWith(answer) && !isGuardsProbe(line);
            });
        };
        // Apache logs a request just after it answers it; the write that went through is the last.
        QTRY_COMPARE(puts(" 201"), 1);
        QCOMPARE(puts(""), 1);
    }

    // A computer with nothing of its own to send writes nothing: joining a full folder it only reads, and
    // starting an empty place it makes the folder once, with its listing, before the settings go up.
    void nothingToSendWritesNothing_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<int>("folders");
        QTest::addColumn<int>("files");
        QTest::newRow("joins a full folder") << true << 0 << 0;
        QTest::newRow("starts an empty place") << false << 1 << 1;
    }
    void nothingToSendWritesNothing()
    {
        QFETCH(bool, full);
        QFETCH(int, folders);
        QFETCH(int, files);
        auto [first, second] = pair(QStringLiteral("webdav"));
        Computer a(std::move(first));
        Computer b(std::move(second));
        if (full) {
            QVERIFY(a.launch());
            a->add(QStringLiteral("kept"));
            QVERIFY(a.check());
            QVERIFY(m_server->logged());
        }
        const qsizetype before = m_server->requests().size();
        QVERIFY(b.launch());
        QCOMPARE(b.problem(), QString());
        QCOMPARE(b->store->links().size(), full ? 1 : 0);
        QVERIFY(m_server->logged());
        const QList<QByteArray> lines = m_server->requests().mid(before);
        const auto count = [&lines](const char* verb) {
            return int(std::count_if(lines.cbegin(), lines.cend(), [verb](const QByteArray& line) {
                return line.startsWith(verb) && !isGuardsProbe(line);
            }));
        };
        QCOMPARE(count("MKCOL "), folders);
        QCOMPARE(count("PUT "), files);
        // The folder counts as made: what b adds later goes up at the next check.
        b->add(QStringLiteral("later"));
        QVERIFY(b.check());
        if (full) {
            QVERIFY(a.check());
            QCOMPARE(a->store->links().size(), 2);
        }
    }

    // What the state keeps as each record's newest version is the version the files hold: the same clock, tag
    // and deletion mark, for saves and deletions sent together.
    void stampsAreTheVersionsWritten()
    {
        auto [first, second] = pair(QStringLiteral("folder"));
        Computer a(std::move(first));
        QVERIFY(a.launch());
        const SavedLink edited = a->add("edited");
        const SavedLink removed = a->add("removed");
        a->add("kept");
        QVERIFY(a.check());
        a->edit(edited.id, [](SavedLink& l) { l.title = "edited again"; });
        a->remove(removed.id);
        a->add("added");
        QVERIFY(a.check());
        QCOMPARE(a.problem(), QString());

        QHash<QString, SegmentEntry> newest;
        const QString folder = QUrl(a.container->location()).toLocalFile();
        for (const QString& name : filesOf(a)) {
            QFile file(folder + u'/' + name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const auto entries = SyncSegment::decode(file.readAll());
            QVERIFY(entries);
            for (const SegmentEntry& entry : *entries) {
                const auto known = newest.constFind(entry.record.name());
                if (known == newest.cend() || entry.newerThan(known->clock, known->tag))
                    newest.insert(entry.record.name(), entry);
            }
        }
        const QJsonObject stamps =
            QJsonDocument::fromJson(a->metaFile()).object().value("state").toObject().value("records").toObject();
        QCOMPARE(stamps.size(), newest.size());
        QCOMPARE(newest.value(SavedLink::idText(removed.id)).deleted, true);
        for (auto it = newest.cbegin(); it != newest.cend(); ++it) {
            const QJsonArray stamp = stamps.value(it.key()).toArray();
            QCOMPARE(stamp.at(0).toInteger(), it->clock);
            QCOMPARE(stamp.at(1).toString(), it->tag);
            QCOMPARE(stamp.at(2).toInt() != 0, it->deleted);
        }
    }

    // A library too big for one file goes up as several, sent while the next is made. When one of them is
    // dropped, the check says so and the next check sends what it carried: every record arrives once, and
    // the other computer gets the whole library.
    void bigLibraryGoesInSeveralFiles_data()
    {
        QTest::addColumn<int>("dropWrite");
        QTest::newRow("all written") << 0;
        QTest::newRow("second file dropped") << 2;
    }
    void bigLibraryGoesInSeveralFiles()
    {
        QFETCH(int, dropWrite);
        const QString path = QStringLiteral("/%1/big-%2/").arg(kUser).arg(++m_rows);
        QDir().mkpath(m_server->diskPath(path));
        const QUrl address = m_server->url(path);
        auto writes = std::make_shared<std::atomic<int>>(0);
        Computer a(std::make_unique<StorageContainer>(WebDavStorage::locationOf(address, kUser), [=] {
            return std::make_unique<DroppingStorage>(
                std::make_unique<WebDavStorage>(WebDavStorage::Account{address, kUser, kPassword}), dropWrite, writes);
        }));
        QList<SavedLink> links;
        const QString note(700, u'n');
        for (int i = 0; i < 3000; ++i) {
            SavedLink link =
                SavedLink::make(QStringLiteral("https://site%1.example/").arg(i), QStringLiteral("Page %1").arg(i),
                                QStringLiteral("Inbox"), SyncMachine::kStart.addSecs(-i));
            link.note = note;
            links.append(link);
        }
        QFile library(a->dir.file(QStringLiteral("links.json")));
        QVERIFY(library.open(QIODevice::WriteOnly));
        library.write(LibraryCodec().encodeLinks(links));
        library.close();

        QVERIFY(a.launch());
        if (dropWrite) {
            QCOMPARE(a.problem(), QStringLiteral("dropped"));
            QVERIFY(a.check());
        }
        QCOMPARE(a.problem(), QString());
        const QStringList files = filesOf(a);
        QCOMPARE_GE(files.size(), 3);
        QStringList names;
        for (const QString& file : files) {
            QFile segment(m_server->diskPath(QUrl(a.container->location()).path()) + u'/' + file);
            QVERIFY(segment.open(QIODevice::ReadOnly));
            const auto entries = SyncSegment::decode(segment.readAll());
            QVERIFY(entries);
            for (const SegmentEntry& entry : *entries)
                names.append(entry.record.name());
        }
        QCOMPARE(names.size(), links.size() + 1); // and the settings
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());

        Computer b(davContainer(address, kUser, kPassword));
        QVERIFY(b.launch());
        QCOMPARE(b->store->links().size(), links.size());
        verifyEqual(a, b);
    }

    // A first sync cut off after its first file (the computer switched off: the state file left as it was on
    // disk then) resumes at the next start as the same computer: what went up is recognised and not sent
    // again, the rest follows under the same name, and every record is on the server once.
    void firstSyncCutShortResumes()
    {
        const QString path = QStringLiteral("/%1/cut-%2/").arg(kUser).arg(++m_rows);
        QDir().mkpath(m_server->diskPath(path));
        const QUrl address = m_server->url(path);
        auto cut = std::make_shared<Cut>();
        cut->keep = 1;
        Computer a(std::make_unique<StorageContainer>(WebDavStorage::locationOf(address, kUser), [=] {
            return std::make_unique<CuttingStorage>(
                std::make_unique<WebDavStorage>(WebDavStorage::Account{address, kUser, kPassword}), cut);
        }));
        cut->metaPath = a->metaPath();
        const QList<SavedLink> links = writeLibrary(*a, 3000);
        QVERIFY(a.launch());
        QCOMPARE(a.problem(), QStringLiteral("switched off"));
        const QStringList before = filesOf(a);
        QCOMPARE(before.size(), 1);
        a->quit();
        QVERIFY(cut->leftOnDisk.has_value());
        if (*cut->leftOnDisk)
            QVERIFY(SafeFile::write(a->metaPath(), **cut->leftOnDisk));
        else
            QFile::remove(a->metaPath());

        cut->cutting = false;
        QVERIFY(a.launch());
        QCOMPARE(a.problem(), QString());
        const QStringList files = filesOf(a);
        QVERIFY(files.size() > 1);
        QStringList names;
        for (const QString& file : files) {
            QVERIFY2(file.left(23) == before.first().left(23), qPrintable(file)); // one writer
            QFile segment(m_server->diskPath(path) + QStringLiteral("Brambin/") + file);
            QVERIFY(segment.open(QIODevice::ReadOnly));
            const auto entries = SyncSegment::decode(segment.readAll());
            QVERIFY(entries);
            for (const SegmentEntry& entry : *entries)
                names.append(entry.record.name());
        }
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
        QCOMPARE(names.size(), links.size() + 1); // and the settings

        Computer b(davContainer(address, kUser, kPassword));
        QVERIFY(b.launch());
        QCOMPARE(b->store->links().size(), links.size());
        verifyEqual(a, b);
    }

    // Sync turned to another place and back again sends nothing the first place holds already.
    void returnToPlaceSendsNothingAgain()
    {
        auto [first, second] = pair(QStringLiteral("webdav"));
        auto [elsewhere, unused] = pair(QStringLiteral("webdav"));
        Computer a(std::move(first));
        writeLibrary(*a, 300);
        QVERIFY(a.launch());
        a->add(QStringLiteral("added"));
        QVERIFY(a.check());
        const QStringList sent = filesOf(a);

        a->engine->setContainer(elsewhere.get());
        a->scheduler.runDue();
        QVERIFY(a.settle());
        a->engine->setContainer(a.container.get());
        a->scheduler.runDue();
        QVERIFY(a.settle());
        QVERIFY(a.check());
        QCOMPARE(a.problem(), QString());
        QCOMPARE(filesOf(a), sent);
    }

    // Whether the server honours the guards or not (rclone answers a create over a file with 201 and a removal
    // of another version with 204), a write never replaces another computer's file, and a removal never takes a
    // version written after the one read: that one stays in the folder, under a name every computer reads.
    void othersWritesAreKept_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("apache") << QStringLiteral("apache");
        if (RcloneDavServer::available())
            QTest::newRow("rclone") << QStringLiteral("rclone");
        if (LighttpdDavServer::available())
            QTest::newRow("lighttpd") << QStringLiteral("lighttpd");
    }
    void othersWritesAreKept()
    {
        QFETCH(QString, server);
        const auto [address, disk] = collection(server, QStringLiteral("guards"));
        const QString folder = disk + QStringLiteral("Brambin/");
        WebDavStorage storage({address, kUser, kPassword});
        QVERIFY(!storage.makeFolder());
        const QString name = SyncSegment::fileName(QStringLiteral("0123456789abcdef"), 1);
        const auto contents = [&folder] {
            QStringList found;
            for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
                QFile file(info.filePath());
                if (SyncSegment::classify(info.fileName()) != SyncSegment::NameKind::Other &&
                    file.open(QIODevice::ReadOnly))
                    found.append(QString::fromUtf8(file.readAll()));
            }
            return found;
        };
        const auto tagOf = [&storage](const QString& file) {
            const auto listing = storage.list();
            for (const StorageFile& listed : std::get<SyncStorage::Listing>(listing).files) {
                if (listed.name == file)
                    return listed.tag;
            }
            return QString();
        };

        QVERIFY(std::holds_alternative<QString>(storage.create(name, {QByteArrayLiteral("first")})));
        const auto again = storage.create(name, {QByteArrayLiteral("second")});
        QVERIFY(std::holds_alternative<StorageError>(again));
        QCOMPARE(std::get<StorageError>(again).kind, StorageError::Kind::Exists);
        QCOMPARE(contents(), QStringList{QStringLiteral("first")});

        // Read, then written again by a computer that does not ask the server's guards.
        const QString read = tagOf(name);
        QVERIFY(!read.isEmpty());
        HttpConnection other(10'000);
        QUrl file = address;
        file.setPath(address.path() + QStringLiteral("Brambin/") + name);
        QCOMPARE(other.send("PUT", file, signedIn(), QByteArrayLiteral("written since")).status / 100, 2);
        const auto removed = storage.remove(name, read);
        QVERIFY(removed);
        QCOMPARE(removed->kind, StorageError::Kind::Changed);
        QCOMPARE(contents(), QStringList{QStringLiteral("written since")});

        // The version read is the one that goes (once its tag is strong: Apache marks a tag weak while its file
        // is less than a second old, and a weak tag never matches a removal's).
        QVERIFY(tagsStrong(folder));
        const QStringList left = QDir(folder).entryList(QDir::Files);
        QCOMPARE(left.size(), 1);
        QVERIFY(!storage.remove(left.first(), tagOf(left.first())));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    }

    // A save on one computer reaches the other with no check asked for: it goes up a few seconds after it, and
    // the other computer's watch finds it, at one small request a look while nothing changes.
    void changeTravelsByItself()
    {
        auto [first, second] = pair(QStringLiteral("webdav"));
        Computer a(std::move(first));
        Computer b(std::move(second));
        QVERIFY(a.launch());
        QVERIFY(b.launch());
        QVERIFY(a.check()); // takes in b's first sync
        QVERIFY(b.check()); // and b lists the folder as it is now
        QVERIFY(m_server->logged());
        const qsizetype before = m_server->requests().size();
        const auto since = [this, before] { return m_server->requests().mid(before); };
        for (int look = 1; look <= 4; ++look) {
            // The next look is set once the last one's answer is in, which may come after Apache logged it: time
            // moves on in small steps until the look is seen, never more than two of the slowest watch's periods.
            std::chrono::milliseconds moved{0};
            QVERIFY(QTest::qWaitFor(
                [&] {
                    if (since().size() >= look)
                        return true;
                    if (moved < 2 * SyncEngine::kWatchSlowest) {
                        b->wait(std::chrono::milliseconds(250));
                        moved += std::chrono::milliseconds(250);
                    }
                    return false;
                },
                30'000));
            QCOMPARE(since().size(), look);
        }
        for (const QByteArray& line : since())
            QVERIFY2(line.startsWith("PROPFIND ") && line.endsWith(" 207"), line.constData());

        const SavedLink link = a->add(QStringLiteral("travelling"));
        a->wait(SyncEngine::kSendDelay);
        const auto sent = [&since] {
            const QList<QByteArray> lines = since();
            return std::any_of(lines.cbegin(), lines.cend(), [](const QByteArray& l) { return l.startsWith("PUT "); });
        };
        QTRY_VERIFY(sent());
        QVERIFY(a.settle());
        b->wait(SyncEngine::kWatchSlowest);
        QTRY_VERIFY((b->scheduler.runDue(), b->find(link.id).has_value()));
        QVERIFY(b.settle());
        verifyEqual(a, b);
    }

    // Files read or written once are not read again, also once the server's tags for them have aged from weak
    // to strong (Apache marks a tag weak while its file is less than a second old).
    void filesAreReadOnce()
    {
        auto [first, second] = pair(QStringLiteral("webdav"));
        Computer a(std::move(first));
        Computer b(std::move(second));
        QVERIFY(a.launch());
        a->add(QStringLiteral("fresh"));
        QVERIFY(a.check());
        QVERIFY(b.launch());
        QVERIFY(a.check()); // takes in what b's first sync sent
        QCOMPARE(b->store->links().size(), 1);
        QVERIFY(tagsStrong(m_server->diskPath(QStringLiteral("/"))));
        const qsizetype before = m_server->requests().size();
        QVERIFY(a.check());
        QVERIFY(b.check());
        QVERIFY(m_server->logged());
        const QList<QByteArray> lines = m_server->requests().mid(before);
        QCOMPARE(
            std::count_if(lines.cbegin(), lines.cend(), [](const QByteArray& line) { return line.startsWith("GET "); }),
            0);
    }

    // The engine's state, written on a thread of its own just before a new start, is what that start reads:
    // what was sent does not go again, and the other computer gets every link of the batches built together.
    void stateWrittenAsideIsRead_data()
    {
        QTest::addColumn<bool>("relaunch");
        QTest::newRow("relaunch") << true;
        QTest::newRow("sync off and on") << false;
    }
    void stateWrittenAsideIsRead()
    {
        QFETCH(bool, relaunch);
        auto [first, second] = pair(QStringLiteral("folder"));
        Computer a(std::move(first));
        a->writeInBackground = true;
        QVERIFY(a.launch());
        for (int i = 0; i < 150; ++i)
            a->add(QStringLiteral("link%1").arg(i));
        QVERIFY(a.check());
        const QStringList sent = filesOf(a);
        if (relaunch) {
            a->quit();
            QVERIFY(a.launch());
        } else {
            a->engine->stop();
            a->engine->start();
            a->scheduler.runDue();
            QVERIFY(a.settle());
        }
        QCOMPARE(a.problem(), QString());
        QCOMPARE(filesOf(a), sent);

        Computer b(std::move(second));
        QVERIFY(b.launch());
        QCOMPARE(b->store->links().size(), 150);
        verifyEqual(a, b);
    }

    // The same link saved on both computers before either checks: both end with the merge rules' result
    // (the newer copy, whole), whichever checks first.
    void concurrentSaveMerges_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("newerChecksFirst");
        QTest::newRow("webdav, newer first") << QStringLiteral("webdav") << true;
        QTest::newRow("webdav, older first") << QStringLiteral("webdav") << false;
        QTest::newRow("folder, newer first") << QStringLiteral("folder") << true;
        QTest::newRow("folder, older first") << QStringLiteral("folder") << false;
    }
    void concurrentSaveMerges()
    {
        QFETCH(QString, mode);
        QFETCH(bool, newerChecksFirst);
        auto [first, second] = pair(mode);
        Computer a(std::move(first));
        Computer b(std::move(second));
        QVERIFY(a.launch());
        const SavedLink link = a->add("shared");
        QVERIFY(a.check());
        QVERIFY(b.launch());

        a->wait(5s);
        b->wait(10s); // b's clock is later: its edit is the newer one
        a->edit(link.id, [](SavedLink& l) { l.title = "title from a"; });
        b->edit(link.id, [](SavedLink& l) { l.note = "note from b"; });
        Computer& early = newerChecksFirst ? b : a;
        Computer& late = newerChecksFirst ? a : b;
        QVERIFY(early.check());
        QVERIFY(late.check());
        QVERIFY(early.check());
        QVERIFY(late.check());
        verifyEqual(a, b);
        const SavedLink merged = *a->find(link.id);
        QCOMPARE(merged.title, QStringLiteral("shared"));
        QCOMPARE(merged.note, QStringLiteral("note from b"));
    }

    // The server stops in the middle of a first sync and comes back: the check reports it, nothing is lost,
    // and the next check (also after a relaunch) sends what is still missing.
    void serverStopsMidSync()
    {
        auto [first, second] = pair(QStringLiteral("webdav"));
        Computer a(std::move(first));
        Computer b(std::move(second));
        QVERIFY(a.launch());
        QList<QUuid> ids;
        for (int i = 0; i < 40; ++i)
            ids.append(a->add(QStringLiteral("link%1").arg(i)).id);

        // Stopped between the check's listing and its write: the listing's report on the main thread is the
        // last step before the write is asked for.
        {
            LogCapture log(syncLog().categoryName(), [this](const QString& line) {
                if (line.contains(QLatin1String("storage:")) && m_server->running())
                    m_server->stop();
            });
            QVERIFY(a.check());
        }
        QVERIFY(!m_server->running());
        QCOMPARE(a.problem(), QStringLiteral("Can't reach 127.0.0.1. Brambin will try again shortly."));

        // A check while the server is away fails the same way and loses nothing, not even across a relaunch.
        QVERIFY(a.check());
        QCOMPARE(a.problem(), QStringLiteral("Can't reach 127.0.0.1. Brambin will try again shortly."));
        a->quit();
        QVERIFY(a.launch());

        QVERIFY(m_server->start());
        QVERIFY(a.check());
        QCOMPARE(a.problem(), QString());
        QVERIFY(b.launch());
        QCOMPARE(b->store->links().size(), ids.size());
        verifyEqual(a, b);
    }

    // A wrong password, a server without the given folder and an address that would send the password in
    // the clear each read as what they are.
    void problemsReadAsTheyAre()
    {
        const QUrl address = m_server->url("/" + kUser + "/");
        Computer wrong(davContainer(address, kUser, QStringLiteral("not the password")));
        QVERIFY(wrong.launch());
        QCOMPARE(wrong.problem(), QStringLiteral("127.0.0.1 refused the user name or app password."));

        Computer missing(davContainer(m_server->url("/nobody/here/"), kUser, kPassword));
        QVERIFY(missing.launch());
        QCOMPARE(missing.problem(), QStringLiteral("127.0.0.1 has no folder at this address."));

        QCOMPARE(WebDavStorage::refusal(QUrl("http://cloud.example.com/dav/")),
                 QStringLiteral("Brambin syncs only over https://, so your password and links stay private."));
        QCOMPARE(WebDavStorage::refusal(QUrl("https://cloud.example.com/dav/")), std::nullopt);
        QCOMPARE(WebDavStorage::refusal(QUrl("http://[::1]:8080/dav/")), std::nullopt);

        const QString gone = m_folders.path() + QStringLiteral("/unplugged");
        Computer unplugged(folderContainer(gone));
        QVERIFY(unplugged.launch());
        QCOMPARE(unplugged.problem(), QStringLiteral("The sync folder is missing: %1").arg(gone));
    }

    // Answers come whole on one kept connection however the server sends them: a long file in many reads
    // (Content-Length), a listing in chunks, answers without a body; nothing is read into the next answer.
    void answersComeWhole()
    {
        const QString path = QStringLiteral("/%1/answers/").arg(kUser);
        QDir().mkpath(m_server->diskPath(path));
        HttpConnection http;
        QByteArray big(3'000'000, 'x');
        for (qsizetype i = 0; i < big.size(); i += 997)
            big[i] = char('a' + i % 26);
        const QUrl file = m_server->url(path + QStringLiteral("big"));
        QCOMPARE(http.send("PUT", file, signedIn(), big).status, 201);
        const HttpConnection::Answer got = http.send("GET", file, signedIn());
        QCOMPARE(got.status, 200);
        QVERIFY(got.body == big);

        for (int i = 0; i < 200; ++i)
            QCOMPARE(http.send("PUT", m_server->url(path + QStringLiteral("small-%1").arg(i)), signedIn(), "x").status,
                     201);
        const HttpConnection::Answer listing = http.send(
            "PROPFIND", m_server->url(path), signedIn({{"Depth", "1"}}),
            QByteArrayLiteral(
                "<?xml version=\"1.0\"?><d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/></d:prop></d:propfind>"));
        QCOMPARE(listing.status, 207);
        QCOMPARE(listing.header("transfer-encoding"), QByteArray("chunked"));
        QCOMPARE(listing.body.count("<D:href>"), 202); // the folder, the big file and the small ones
        QVERIFY(listing.body.trimmed().endsWith("</D:multistatus>"));

        QCOMPARE(http.send("DELETE", file, signedIn()).status, 204);
        QCOMPARE(http.send("GET", file, signedIn()).status, 404);
        QCOMPARE(http.opened(), 1);
    }

    // A kept connection the server closed between two requests is opened again and the request goes once.
    // One cut after the request went, before any answer, is sent again only when the server taking it twice
    // does no harm: never a PUT, which it may have stored already.
    void closedConnectionOpenedAgain_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<bool>("cutAfterSending");
        QTest::addColumn<int>("opened");
        QTest::newRow("restarted between, PUT") << QByteArray("PUT") << false << 2;
        QTest::newRow("restarted between, GET") << QByteArray("GET") << false << 2;
        QTest::newRow("cut after sending, PUT") << QByteArray("PUT") << true << 1;
        QTest::newRow("cut after sending, GET") << QByteArray("GET") << true << 2;
        QTest::newRow("cut after sending, PROPFIND") << QByteArray("PROPFIND") << true << 2;
    }
    void closedConnectionOpenedAgain()
    {
        QFETCH(QByteArray, verb);
        QFETCH(bool, cutAfterSending);
        QFETCH(int, opened);
        DavServer server;
        server.addUser(kUser, kPassword);
        QVERIFY(server.start());
        HttpConnection http;
        const QUrl first = server.url("/" + kUser + "/first");
        QCOMPARE(http.send("PUT", first, signedIn(), "1").status, 201);
        const QUrl target = server.url("/" + kUser + (verb == "PUT" ? "/second" : "/first"));
        const QByteArray body = verb == "PUT" ? QByteArray("2") : QByteArray();

        if (!cutAfterSending) {
            server.stop();
            QVERIFY(server.start());
            const int before = server.requestCount();
            const HttpConnection::Answer answer = http.send(verb, target, signedIn(), body);
            QCOMPARE(answer.failure, HttpConnection::Failure::None);
            QVERIFY(answer.status == 200 || answer.status == 201);
            QTRY_COMPARE(server.requestCount(), before + 1); // logged once answered
        } else {
            // The server takes the request's bytes and dies without a word.
            server.pause();
            QTimer::singleShot(150, [&server] { server.stop(); });
            const HttpConnection::Answer answer = http.send(verb, target, signedIn(), body);
            QCOMPARE(answer.status, 0);
            QCOMPARE(answer.failure, HttpConnection::Failure::Unreachable);
        }
        QCOMPARE(http.opened(), opened);
    }

    // A request waiting on a server that never answers ends, as stopped, once its thread is asked to end: the
    // sync's threads end with the application, not with the request's time-out.
    void quitStopsWaitingRequest()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QUrl address(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()));
        std::atomic<int> failure{-1};
        std::unique_ptr<QThread> thread(QThread::create([&] {
            HttpConnection http(600'000);
            failure = int(http.send("GET", address, signedIn()).failure);
        }));
        thread->start();
        QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), 20'000);
        thread->quit();
        QVERIFY(thread->wait(20'000));
        QCOMPARE(failure.load(), int(HttpConnection::Failure::Stopped));
    }

    // Plain http goes to this computer only, and never through the environment's proxy: on the way there the
    // password would cross the network readable.
    void loopbackSkipsProxy()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(closed.serverPort());
        closed.close();
        const ScopedEnvironment variable("http_proxy", proxy);
        HttpConnection http;
        const HttpConnection::Answer answer =
            http.send("PROPFIND", m_server->url("/" + kUser + "/"), signedIn({{"Depth", "0"}}));
        QCOMPARE(answer.failure, HttpConnection::Failure::None);
        QCOMPARE(answer.status, 207);
    }

    // A server whose certificate is not trusted gets no request, and the reason says why, where the server is
    // trusted and which certificate it showed.
    void untrustedCertificateRefused()
    {
        QFile certificateFile(testData(QStringLiteral("tls/public.test.crt")));
        QVERIFY(certificateFile.open(QIODevice::ReadOnly));
        const QString fingerprint = QString::fromLatin1(
            QSslCertificate(&certificateFile, QSsl::Pem).digest(QCryptographicHash::Sha256).toHex(':').toUpper());
        QCOMPARE(fingerprint.size(), 32 * 3 - 1);
        DavServer server;
        server.useTls(testData(QStringLiteral("tls/public.test.crt")), testData(QStringLiteral("tls/public.test.key")));
        server.addUser(kUser, kPassword);
        QVERIFY(server.start());
        QCOMPARE(server.url("/").scheme(), QStringLiteral("https"));
        Computer computer(davContainer(server.url("/" + kUser + "/"), kUser, kPassword));
        QVERIFY(computer.launch());
        QCOMPARE(computer.problem(),
                 QStringLiteral("127.0.0.1's certificate isn't trusted, so Brambin won't send it your links. If it is "
                                "your server, add its certificate to your system's certificate store (its SHA-256 "
                                "fingerprint is %1).")
                     .arg(fingerprint));
        QCOMPARE(server.requestCount(), 0);
    }

    // Over TLS with a certificate this machine trusts, links travel from one computer to the other.
    void trustedCertificateCarriesLinks()
    {
        // The store OpenSSL's variable names holds this one certificate.
        QVERIFY(QFileInfo::exists(testData(QStringLiteral("tls/loopback.crt"))));
        const ScopedEnvironment store("SSL_CERT_FILE", QFile::encodeName(testData(QStringLiteral("tls/loopback.crt"))));

        DavServer server;
        server.useTls(testData(QStringLiteral("tls/loopback.crt")), testData(QStringLiteral("tls/loopback.key")));
        server.addUser(kUser, kPassword);
        QVERIFY(server.start());
        const QUrl address = server.url("/" + kUser + "/");
        QCOMPARE(address.scheme(), QStringLiteral("https"));
        Computer a(davContainer(address, kUser, kPassword));
        QVERIFY(a.launch());
        const SavedLink sent = a->add("over tls");
        QVERIFY(a.check());
        QCOMPARE(a.problem(), QString());

        Computer b(davContainer(address, kUser, kPassword));
        QVERIFY(b.launch());
        QCOMPARE(b.problem(), QString());
        QVERIFY(b->find(sent.id));
        verifyEqual(a, b);
    }

    // A folder crowded by many small checks is folded into few files, and a computer that comes later still
    // gets every change, deletions included.
    void crowdedFolderIsFolded()
    {
        auto [first, second] = pair(QStringLiteral("folder"));
        Computer a(std::move(first));
        QVERIFY(a.launch());
        QList<QUuid> ids;
        for (int i = 0; i < StorageBackend::kCompactAt + 6; ++i) {
            ids.append(a->add(QStringLiteral("link%1").arg(i)).id);
            QVERIFY(a.check());
        }
        a->remove(ids.takeFirst());
        QVERIFY(a.check());
        QVERIFY(a.check());
        const QString files = QUrl(a.container->location()).toLocalFile();
        QVERIFY(QDir(files).entryList(QDir::Files).size() < StorageBackend::kCompactAt / 4);

        Computer b(std::move(second));
        QVERIFY(b.launch());
        QCOMPARE(b->store->links().size(), ids.size());
        verifyEqual(a, b);
    }

    // Two folders that a sync tool copies into each other, late and once with a conflicted copy: a half-copied
    // file waits, the copies' changes are merged, the copies are removed, and both computers end equal.
    void folderCopiedBySyncTool()
    {
        const QString placeA = m_folders.path() + QStringLiteral("/tool-a");
        const QString placeB = m_folders.path() + QStringLiteral("/tool-b");
        QDir().mkpath(placeA);
        QDir().mkpath(placeB);
        const QString filesA = placeA + QStringLiteral("/Brambin");
        const QString filesB = placeB + QStringLiteral("/Brambin");
        Computer a(folderContainer(placeA));
        Computer b(folderContainer(placeB));
        QVERIFY(a.launch());
        QVERIFY(b.launch());
        const SavedLink link = a->add("from a");
        a->add("second");
        QVERIFY(a.check());

        // Half of the newest file has arrived: it is not read yet, and it is no problem.
        const QFileInfoList written = QDir(filesA).entryInfoList(QDir::Files, QDir::Name);
        QVERIFY(!written.isEmpty());
        copyNewFiles(filesA, filesB);
        QFile whole(written.last().filePath());
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        QFile half(filesB + u'/' + written.last().fileName());
        QVERIFY(half.open(QIODevice::WriteOnly));
        half.write(bytes.left(bytes.size() / 2));
        half.close();
        QVERIFY(b.check());
        QCOMPARE(b->store->links().size(), 0);
        QCOMPARE(b.problem(), QString());
        QVERIFY(half.open(QIODevice::WriteOnly));
        half.write(bytes);
        half.close();
        QVERIFY(b.check());
        QCOMPARE(b->store->links().size(), 2);

        // b edits; the tool delivers b's file to a only as a conflicted copy (Syncthing's naming).
        b->wait(10s);
        b->edit(link.id, [](SavedLink& l) { l.title = "edited on b"; });
        QVERIFY(b.check());
        QStringList fromB;
        for (const QFileInfo& info : QDir(filesB).entryInfoList(QDir::Files)) {
            if (!QFileInfo::exists(filesA + u'/' + info.fileName()))
                fromB.append(info.fileName());
        }
        QVERIFY(!fromB.isEmpty());
        fromB.sort(); // b's files, oldest first: the last holds the edit
        QString conflicted = fromB.last();
        conflicted.replace(".jsonl", ".sync-conflict-20260201-101500-ABCDEFG.jsonl");
        QVERIFY(QFile::copy(filesB + u'/' + fromB.last(), filesA + u'/' + conflicted));
        QVERIFY(a.check());
        QCOMPARE(a->find(link.id)->title, QStringLiteral("edited on b"));
        QVERIFY(!QFileInfo::exists(filesA + u'/' + conflicted));
        {
            // The copy's changes now live only in a's own files: a computer that reads them alone sees the edit.
            const QString placeC = m_folders.path() + QStringLiteral("/tool-c");
            QDir().mkpath(placeC + QStringLiteral("/Brambin"));
            copyNewFiles(filesA, placeC + QStringLiteral("/Brambin"));
            Computer c(folderContainer(placeC));
            QVERIFY(c.launch());
            QCOMPARE(c->find(link.id)->title, QStringLiteral("edited on b"));
        }

        a->wait(20s);
        // The tool catches up both ways.
        copyNewFiles(filesA, filesB);
        copyNewFiles(filesB, filesA);
        QVERIFY(a.check());
        QVERIFY(b.check());
        copyNewFiles(filesA, filesB);
        copyNewFiles(filesB, filesA);
        QVERIFY(a.check());
        QVERIFY(b.check());
        verifyEqual(a, b);
        for (const QString& name : QDir(filesA).entryList(QDir::Files))
            QVERIFY2(!name.contains("conflict"), qPrintable(name));
    }
};

QTEST_GUILESS_MAIN(TestStorageSync)
#include "TestStorageSync.moc"
