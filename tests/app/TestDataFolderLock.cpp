#include "store/DataFolderLock.h"
#include "store/LinkStore.h"
#include "support/TestDirs.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTest>

namespace {

constexpr int kStartMs = 120'000; // a start on a busy machine, the application's libraries not yet in memory

// Everything in a folder, by name: its bytes and when it was last changed.
QMap<QString, QByteArray> snapshot(const QString& dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
        files.insert(QDir(dir).relativeFilePath(path),
                     QByteArray::number(it.fileInfo().lastModified().toMSecsSinceEpoch()) + ' ' + bytes);
    }
    return files;
}

// Reads `process`'s output until a line holds `wanted`; what was read so far either way.
QByteArray waitForOutput(QProcess& process, const QByteArray& wanted, QByteArray& seen, int ms = kStartMs)
{
    const QDeadlineTimer deadline(ms);
    while (!seen.contains(wanted) && !deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        seen += process.readAll();
    }
    seen += process.readAll();
    return seen;
}

// A FolderWriter saving `count` links whose addresses begin with `prefix`.
void startWriter(QProcess& process, const QString& dir, int count, const QString& prefix)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(qEnvironmentVariable("FOLDER_WRITER"), {dir, QString::number(count), prefix});
}

// The application as another session starts it on `dir`: its own settings and runtime folder (so the one-instance
// socket of a first cannot be found), no display and no session bus.
void startBrambin(QProcess& process, const QString& dir, const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "DBUS_SESSION_BUS_ADDRESS"})
        env.remove(QString::fromLatin1(name));
    QDir().mkpath(home + "/run");
    QFile::setPermissions(home + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    env.insert("XDG_RUNTIME_DIR", home + "/run");
    env.insert("BRAMBIN_DATA_DIR", dir);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(qEnvironmentVariable("BRAMBIN_PROGRAM"), {});
}

QSet<QString> urlsIn(const QString& dir)
{
    QSet<QString> urls;
    for (const SavedLink& link : LinkStore::Read(dir).links)
        urls.insert(link.url);
    return urls;
}

QSet<QString> urls(const QString& prefix, int count)
{
    QSet<QString> out;
    for (int i = 0; i < count; ++i)
        out.insert(prefix + QString::number(i));
    return out;
}

} // namespace

class TestDataFolderLock : public QObject
{
    Q_OBJECT
private slots:
    // Two Brambins on one folder, from two sessions that cannot see each other: the application started on a
    // folder a running one holds names the computer and process that hold it, and writes nothing there, neither
    // as it starts nor as it quits: no journal, no links.json, and the first's temporary file of a write under way
    // stays. Every save the first acknowledged is in the library once it ends.
    void secondApplicationWritesNothing()
    {
        TestDir dir;
        TestDir home;
        QProcess first;
        startWriter(first, dir.path(), 60, "https://first.example/");
        QByteArray firstSaid;
        QVERIFY2(waitForOutput(first, "ready", firstSaid).contains("ready"), firstSaid.constData());
        dir.write("links.json.brambin-writing-aB3dE9xQ0zK7", "the first one's write under way");
        const QMap<QString, QByteArray> before = snapshot(dir.path());

        QProcess second;
        startBrambin(second, dir.path(), home.path());
        const QByteArray holder = QStringLiteral("in use by Brambin on %1 (process %2)")
                                      .arg(QSysInfo::machineHostName())
                                      .arg(first.processId())
                                      .toUtf8();
        QByteArray secondSaid;
        QVERIFY2(waitForOutput(second, holder, secondSaid).contains(holder), secondSaid.constData());
        QCOMPARE(second.state(), QProcess::Running); // the message stays until the user closes it
        QCOMPARE(snapshot(dir.path()), before);
        // Quit as a logout ends it.
        second.terminate();
        QVERIFY(second.waitForFinished(kStartMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(snapshot(dir.path()), before);

        first.write("quit\n");
        first.closeWriteChannel();
        QVERIFY(first.waitForFinished(kStartMs));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(urlsIn(dir.path()), urls("https://first.example/", 60));
        QVERIFY(!QFile::exists(dir.file(DataFolderLock::kFileName)));
    }

    // A lock another computer holds is never taken over, whatever its age: nothing here can tell whether that
    // Brambin still runs. The application names that computer and writes nothing; so does a writer of the folder.
    void anotherComputersLockHolds()
    {
        TestDir dir;
        TestDir home;
        dir.write(DataFolderLock::kFileName,
                  "4242\n/usr/bin/brambin\nfar-away-laptop\n0123456789abcdef0123456789abcdef\n"
                  "01234567-89ab-cdef-0123-456789abcdef\n");
        QFile lockFile(dir.file(DataFolderLock::kFileName));
        QVERIFY(lockFile.open(QIODevice::ReadWrite));
        QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addYears(-1), QFileDevice::FileModificationTime));
        lockFile.close();
        const QMap<QString, QByteArray> before = snapshot(dir.path());

        QProcess writer;
        startWriter(writer, dir.path(), 1, "https://second.example/");
        QVERIFY(writer.waitForFinished(kStartMs));
        QCOMPARE(writer.exitCode(), 2);
        QCOMPARE(writer.readAll(), QByteArray("held 4242\n"));

        QProcess brambin;
        startBrambin(brambin, dir.path(), home.path());
        const QByteArray holder = "in use by Brambin on far-away-laptop (process 4242)";
        QByteArray said;
        QVERIFY2(waitForOutput(brambin, holder, said).contains(holder), said.constData());
        brambin.terminate();
        QVERIFY(brambin.waitForFinished(kStartMs));
        QCOMPARE(snapshot(dir.path()), before);
    }

    // A Brambin of this computer that died (a kill, a crash) leaves its lock behind: the next start takes it over
    // at once, and finds every save the dead one acknowledged.
    void deadHoldersLockTakenOver()
    {
        TestDir dir;
        QProcess killed;
        startWriter(killed, dir.path(), 40, "https://killed.example/");
        QByteArray said;
        QVERIFY2(waitForOutput(killed, "ready", said).contains("ready"), said.constData());
        killed.kill();
        QVERIFY(killed.waitForFinished(kStartMs));
        QVERIFY(QFile::exists(dir.file(DataFolderLock::kFileName)));

        QProcess next;
        startWriter(next, dir.path(), 5, "https://next.example/");
        QByteArray nextSaid;
        QVERIFY2(waitForOutput(next, "ready", nextSaid).contains("ready"), nextSaid.constData());
        next.write("quit\n");
        next.closeWriteChannel();
        QVERIFY(next.waitForFinished(kStartMs));
        QCOMPARE(next.exitCode(), 0);
        QCOMPARE(urlsIn(dir.path()), urls("https://killed.example/", 40) | urls("https://next.example/", 5));
    }
};

QTEST_GUILESS_MAIN(TestDataFolderLock)
#include "TestDataFolderLock.moc"
