#include "base/Defaults.h"
#include "base/RenameMigration.h"
#include "support/TestDirs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

class TestRenameMigration : public QObject
{
    Q_OBJECT
private:
    // Earlier defaults holding `values`, and an earlier folder holding links.json, inside `dir`.
    static RenameMigration::Locations earlierProduct(const TestDir& dir, const QVariantMap& values)
    {
        const RenameMigration::Locations at{dir.file("config/com.orvane.marrow.json"), dir.file("data/Marrow"),
                                            dir.file("data/Brambin")};
        dir.write("config/com.orvane.marrow.json", Defaults::encode(values));
        dir.write("data/Marrow/links.json", "[]");
        return at;
    }

private slots:
    // Keys only the earlier product had are taken over; keys both have keep this application's value; the
    // folder moves whole and the flag is set.
    void takesOverOnce()
    {
        TestDir dir;
        const auto at =
            earlierProduct(dir, {{"autoSort", false}, {"archiveDays", 30}, {"customFolders", QVariantList{"A"}}});
        Defaults defaults(dir.file("config/com.orvane.brambin.json"));
        defaults.setValue("archiveDays", 90);

        RenameMigration::run(defaults, at);

        QCOMPARE(defaults.value("autoSort"), QVariant(false));
        QCOMPARE(defaults.value("archiveDays").toLongLong(), qint64(90));
        QCOMPARE(defaults.stringListValue("customFolders"), QStringList({"A"}));
        QVERIFY(!QFileInfo::exists(at.earlierFolder));
        QCOMPARE(dir.read("data/Brambin/links.json"), QByteArray("[]"));
        QCOMPARE(defaults.value("migratedFromMarrow"), QVariant(true));
        // The result is on disk, where the store will read it.
        QCOMPARE(Defaults(defaults.filePath()).value("autoSort"), QVariant(false));
    }

    // With the flag set nothing is copied or moved, even though the earlier data is still there.
    void secondRunDoesNothing()
    {
        TestDir dir;
        const auto at = earlierProduct(dir, {{"pluckSound", "pop"}});
        Defaults defaults;
        defaults.setValue("migratedFromMarrow", true);

        RenameMigration::run(defaults, at);

        QVERIFY(!defaults.contains("pluckSound"));
        QVERIFY(QFileInfo::exists(at.earlierFolder));
        QVERIFY(!QFileInfo::exists(at.folder));
    }

    // An existing Brambin folder is never overwritten, and that is no failure: nothing is logged.
    void keepsExistingFolder()
    {
        TestDir dir;
        const auto at = earlierProduct(dir, {});
        dir.write("data/Brambin/links.json", "[{\"mine\": true}]");
        Defaults defaults;

        RenameMigration::run(defaults, at);

        QCOMPARE(dir.read("data/Brambin/links.json"), QByteArray("[{\"mine\": true}]"));
        QVERIFY(QFileInfo::exists(at.earlierFolder));
        QCOMPARE(defaults.value("migratedFromMarrow"), QVariant(true));
    }

    // Nothing to take over still ends in the migrated state.
    void nothingToTakeOver()
    {
        TestDir dir;
        Defaults defaults;
        RenameMigration::run(defaults, {dir.file("none.json"), dir.file("Marrow"), dir.file("Brambin")});
        QCOMPARE(defaults.keys(), QStringList({"migratedFromMarrow"}));
        QVERIFY(!QFileInfo::exists(dir.file("Brambin")));
    }

    // A move that fails writes the one log line, leaves the earlier folder and is not recorded as done, so
    // the next start moves it once the way is clear.
    void failedMoveIsTriedAgain()
    {
        TestDir dir;
        auto at = earlierProduct(dir, {{"pluckSound", "pop"}});
        at.folder = dir.file("missing-parent/Brambin");
        Defaults defaults;

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Brambin: could not move Marrow data: No such file or directory$"));
        RenameMigration::run(defaults, at);

        QVERIFY(QFileInfo::exists(at.earlierFolder + "/links.json"));
        QVERIFY(!defaults.contains("migratedFromMarrow"));
        QCOMPARE(defaults.value("pluckSound"), QVariant("pop"));

        QVERIFY(QDir().mkpath(dir.file("missing-parent")));
        RenameMigration::run(defaults, at);
        QCOMPARE(dir.read("missing-parent/Brambin/links.json"), QByteArray("[]"));
        QVERIFY(!QFileInfo::exists(at.earlierFolder));
        QCOMPARE(defaults.value("migratedFromMarrow"), QVariant(true));
    }

    // Across file systems the folder is copied and the original removed only after the copy succeeded; a
    // copy that fails is removed again and the original kept.
    void movesAcrossFileSystems()
    {
        QTemporaryDir other(QStringLiteral("/dev/shm/brambin-test-XXXXXX"));
        TestDir dir;
        struct stat a, b;
        if (!other.isValid() || stat(other.path().toLocal8Bit(), &a) != 0 || stat(dir.path().toLocal8Bit(), &b) != 0 ||
            a.st_dev == b.st_dev)
            QSKIP("needs a second file system at /dev/shm");

        Defaults defaults;
        const QString earlier = other.filePath("Marrow");
        QVERIFY(QDir().mkpath(earlier + "/outbox"));
        QFile links(earlier + "/links.json");
        QVERIFY(links.open(QIODevice::WriteOnly) && links.write("[1]") == 3);
        links.close();
        RenameMigration::run(defaults, {dir.file("none.json"), earlier, dir.file("Brambin")});
        QCOMPARE(dir.read("Brambin/links.json"), QByteArray("[1]"));
        QVERIFY(QFileInfo(dir.file("Brambin/outbox")).isDir());
        QVERIFY(!QFileInfo::exists(earlier));

        // A pipe cannot be copied, so this copy fails part way.
        Defaults again;
        const QString withPipe = other.filePath("Marrow2");
        QVERIFY(QDir().mkpath(withPipe));
        QFile first(withPipe + "/a.json");
        QVERIFY(first.open(QIODevice::WriteOnly));
        first.close();
        QCOMPARE(mkfifo(QFile::encodeName(withPipe + "/pipe").constData(), 0600), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Brambin: could not move Marrow data: .+"));
        RenameMigration::run(again, {dir.file("none.json"), withPipe, dir.file("Brambin2")});
        QVERIFY(QFileInfo::exists(withPipe + "/a.json"));
        QVERIFY(!QFileInfo::exists(dir.file("Brambin2")));
    }
};

QTEST_GUILESS_MAIN(TestRenameMigration)
#include "TestRenameMigration.moc"
