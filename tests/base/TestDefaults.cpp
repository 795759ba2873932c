#include "base/Defaults.h"
#include "support/TestDirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

class TestDefaults : public QObject
{
    Q_OBJECT
private slots:
    // Every type survives a restart as the same type: false stays a Boolean, "false" stays a text.
    void typesSurviveRestart()
    {
        TestDir dir;
        const QString path = dir.file("conf/com.example.json");
        const QDateTime when = QDateTime::fromSecsSinceEpoch(1769850300, Qt::UTC);
        {
            Defaults d(path);
            d.setValue("flag", false);
            d.setValue("text", QStringLiteral("false"));
            d.setValue("count", 45);
            d.setValue("ratio", 0.82);
            d.setValue("when", when);
            d.setValue("list", QVariantList{"a", "b"});
            d.setValue("map", QVariantMap{{"Dev", QVariantList{"x"}}});
        }
        Defaults d(path);
        QCOMPARE(d.value("flag").typeId(), int(QMetaType::Bool));
        QCOMPARE(d.value("flag").toBool(), false);
        QCOMPARE(d.value("text").typeId(), int(QMetaType::QString));
        QCOMPARE(d.value("text").toString(), QStringLiteral("false"));
        QVERIFY(d.holdsInteger("count"));
        QCOMPARE(d.value("count").toLongLong(), qint64(45));
        QCOMPARE(d.value("ratio").typeId(), int(QMetaType::Double));
        QCOMPARE(d.value("when").toDateTime(), when);
        QCOMPARE(d.stringListValue("list"), QStringList({"a", "b"}));
        QCOMPARE(d.value("map").toMap().value("Dev").toList().size(), 1);
        const auto permissions = QFile(path).permissions();
        QVERIFY(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(permissions & 0x00ff, QFileDevice::Permissions()); // nothing for group or others
    }

    // Under a write hold changes live in memory and reach the file together when the last hold ends, nested
    // holds included; a hold with no change writes nothing.
    void writeHoldWritesOnceAtTheEnd()
    {
        TestDir dir;
        const QString path = dir.file("conf/held.json");
        Defaults d(path);
        {
            Defaults::WriteHold outer(d);
            d.setValue("a", 1);
            {
                Defaults::WriteHold inner(d);
                d.setValue("b", QStringLiteral("two"));
            }
            QVERIFY(!QFile::exists(path));
            QCOMPARE(d.value("b").toString(), QStringLiteral("two"));
        }
        Defaults read(path);
        QCOMPARE(read.value("a").toLongLong(), qint64(1));
        QCOMPARE(read.value("b").toString(), QStringLiteral("two"));

        QVERIFY(QFile::remove(path));
        {
            Defaults::WriteHold idle(d);
        }
        QVERIFY(!QFile::exists(path));
    }

    // Changes made under a WriteAside are written off this thread and none is lost: each is in the file once
    // flushed; a change written on this thread right after one leaves the newest values in the file, whatever
    // the order the writes would finish in; and defaults that go at once still leave their last change there.
    void writesAsideLoseNothing()
    {
        TestDir dir;
        const QString path = dir.file("conf/aside.json");
        {
            Defaults d(path);
            {
                const Defaults::WriteAside aside(d);
                d.setValue("aside", 1);
                d.setValue("aside", 2);
                QCOMPARE(d.value("aside").toLongLong(), qint64(2));
            }
            d.flush();
            QCOMPARE(Defaults(path).value("aside").toLongLong(), qint64(2));
            for (int round = 0; round < 100; ++round) {
                {
                    const Defaults::WriteAside aside(d);
                    d.setValue("aside", round);
                }
                d.setValue("here", round);
            }
            QCOMPARE(Defaults(path).value("here").toLongLong(), qint64(99));
            QCOMPARE(Defaults(path).value("aside").toLongLong(), qint64(99));
            const Defaults::WriteAside aside(d);
            d.setValue("last", QStringLiteral("kept"));
        }
        QCOMPARE(Defaults(path).value("last").toString(), QStringLiteral("kept"));
        const auto permissions = QFile(path).permissions();
        QCOMPARE(permissions & 0x00ff, QFileDevice::Permissions());
    }

    // A map that happens to look like a date stays a map: a folder named "$date" whose note is a date text
    // keeps the whole of folderNotes, nested or not, and a file written earlier with a date still reads it.
    void mapsThatLookLikeTagsStayMaps()
    {
        TestDir dir;
        const QString path = dir.file("conf/com.example.json");
        const QVariantMap dateLike{{"$date", "2026-01-31T09:05:00Z"}};
        const QVariantMap wrapperLike{{"$map", dateLike}};
        {
            Defaults d(path);
            d.setValue("folderNotes", dateLike);
            d.setValue("nested", QVariantMap{{"Dev", dateLike}});
            d.setValue("list", QVariantList{dateLike});
            d.setValue("wrapper", wrapperLike);
        }
        Defaults d(path);
        QCOMPARE(d.value("folderNotes").toMap(), dateLike);
        QCOMPARE(d.value("nested").toMap().value("Dev").toMap(), dateLike);
        QCOMPARE(d.value("list").toList().value(0).toMap(), dateLike);
        QCOMPARE(d.value("wrapper").toMap(), wrapperLike);

        const QString earlier = dir.write("earlier.json", R"({"when": {"$date": "2026-01-31T09:05:00Z"}})");
        QCOMPARE(Defaults(earlier).value("when").toDateTime(), QDateTime::fromSecsSinceEpoch(1769850300, Qt::UTC));
    }

    // A file that cannot be read is kept aside, never overwritten, and the defaults start empty.
    void malformedFileIsMovedAsideBeforeWriting()
    {
        TestDir dir;
        const QString path = dir.write("d.json", "{ not json");
        Defaults d(path);
        QVERIFY(d.keys().isEmpty());
        QCOMPARE(dir.read("d.json"), QByteArray("{ not json")); // reading alone changes nothing
        d.setValue("k", 1);
        const QStringList aside = QDir(dir.path()).entryList({"d.json.unreadable-*"});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(dir.read(aside.first()), QByteArray("{ not json"));
        QCOMPARE(Defaults(path).value("k").toLongLong(), qint64(1));
        // Where it went, for the user; a file that was read has nothing to say.
        QCOMPARE(d.setAsideUnreadable(), std::optional(dir.file(aside.first())));
        QCOMPARE(Defaults(path).setAsideUnreadable(), std::nullopt);
    }

    // Set aside on request, before any write: the file is kept untouched under the name it answers.
    void unreadableFileSetAsideAtOnce()
    {
        TestDir dir;
        const QString path = dir.write("d.json", "[1, 2]");
        Defaults d(path);
        const std::optional<QString> kept = d.setAsideUnreadable();
        QVERIFY(kept && QFileInfo(*kept).fileName().startsWith("d.json.unreadable-"));
        QCOMPARE(dir.read(QFileInfo(*kept).fileName()), QByteArray("[1, 2]"));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(d.setAsideUnreadable(), kept);
        d.setValue("k", 1);
        QCOMPARE(QDir(dir.path()).entryList({"d.json.unreadable-*"}).size(), 1);
    }

    // The platform's Boolean reading of a stored object.
    void boolReading_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("absent") << QVariant() << false;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("YES") << QVariant("YES") << true;
        QTest::newRow("true text") << QVariant("true") << true;
        QTest::newRow("1 text") << QVariant("1") << true;
        QTest::newRow("007 text") << QVariant("  +007") << true;
        QTest::newRow("0 text") << QVariant("000") << false;
        QTest::newRow("no") << QVariant("no") << false;
        QTest::newRow("false text") << QVariant("false") << false;
        QTest::newRow("number 2") << QVariant(2) << true;
        QTest::newRow("number 0") << QVariant(0) << false;
        QTest::newRow("double") << QVariant(0.5) << true;
        QTest::newRow("list") << QVariant(QVariantList{true}) << false;
    }
    void boolReading()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, expected);
        Defaults d;
        d.setValue("k", stored);
        QCOMPARE(d.boolValue("k"), expected);
    }

    // Writing the value a key already holds notifies nobody; a change notifies once.
    void equalAssignmentIsSilent()
    {
        Defaults d;
        QSignalSpy spy(&d, &Defaults::changed);
        d.setValue("k", QStringList{"a"});
        d.setValue("k", QVariantList{"a"});
        d.setValue("n", 1);
        d.setValue("n", true); // a Boolean is not the number 1
        d.remove("missing");
        QCOMPARE(spy.count(), 3);
    }

    void textAndIntegerReadings()
    {
        Defaults d;
        d.setValue("n", 45);
        d.setValue("t", QStringLiteral(" 12abc"));
        d.setValue("l", QVariantList{"a", 1});
        QCOMPARE(d.stringValue("n"), QStringLiteral("45"));
        QCOMPARE(d.integerValue("t"), qint64(12));
        QVERIFY(!d.stringValue("l"));
        QVERIFY(!d.stringListValue("l"));
        QVERIFY(!d.stringValue("absent"));
    }
};

QTEST_GUILESS_MAIN(TestDefaults)
#include "TestDefaults.moc"
