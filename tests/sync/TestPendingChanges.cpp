#include "sync/PendingChanges.h"

#include <QTest>

namespace {

// A change written "+name" (a save) or "-name" (a deletion), in the zone "Brambin" unless written "zone/name".
PendingRecordZoneChange change(const QString& text)
{
    const QString rest = text.mid(1);
    const qsizetype slash = rest.indexOf(u'/');
    const SyncRecordId id =
        slash < 0 ? SyncRecordId{QStringLiteral("Brambin"), rest} : SyncRecordId{rest.left(slash), rest.mid(slash + 1)};
    return text.startsWith(u'+') ? PendingRecordZoneChange::save(id) : PendingRecordZoneChange::remove(id);
}

QList<PendingRecordZoneChange> changes(const QStringList& texts)
{
    QList<PendingRecordZoneChange> out;
    for (const QString& text : texts)
        out.append(change(text));
    return out;
}

} // namespace

class TestPendingChanges : public QObject
{
    Q_OBJECT

private slots:
    // Adding keeps the order asked for, adds nothing twice, and a save replaces a waiting deletion of the same
    // record (and the other way round), in its new place; a record of another zone is another record.
    void add_data()
    {
        QTest::addColumn<QStringList>("waiting");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("into nothing") << QStringList{} << QStringList{"+a", "-b"} << QStringList{"+a", "-b"};
        QTest::newRow("repeated into nothing")
            << QStringList{} << QStringList{"+a", "+b", "+a"} << QStringList{"+a", "+b"};
        QTest::newRow("undone into nothing")
            << QStringList{} << QStringList{"+a", "+b", "-a"} << QStringList{"+b", "-a"};
        QTest::newRow("already waiting") << QStringList{"+a", "-b"} << QStringList{"-b", "+a"}
                                         << QStringList{"+a", "-b"};
        QTest::newRow("save over deletion") << QStringList{"-a", "+b"} << QStringList{"+a"} << QStringList{"+b", "+a"};
        QTest::newRow("deletion over save")
            << QStringList{"+a", "+b"} << QStringList{"-a", "+c"} << QStringList{"+b", "-a", "+c"};
        QTest::newRow("other zone") << QStringList{"+a"} << QStringList{"-Z/a"} << QStringList{"+a", "-Z/a"};
    }
    void add()
    {
        QFETCH(QStringList, waiting);
        QFETCH(QStringList, added);
        QFETCH(QStringList, after);
        PendingChanges pending;
        pending.add(changes(waiting));
        pending.add(changes(added));
        QCOMPARE(pending.records(), changes(after));
    }

    // A sent batch takes out exactly what it carried, whether it is the front of the list as it stands or not:
    // its saves and deletions may lie in another order, or around a change the batch left out.
    void removeBatch_data()
    {
        QTest::addColumn<QStringList>("waiting");
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QStringList>("deleted");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("front saves") << QStringList{"+a", "+b", "+c"} << QStringList{"a", "b"} << QStringList{}
                                     << QStringList{"+c"};
        QTest::newRow("front saves and deletions")
            << QStringList{"+a", "-b", "+c"} << QStringList{"a"} << QStringList{"b"} << QStringList{"+c"};
        QTest::newRow("deletion first") << QStringList{"-b", "+a", "+c"} << QStringList{"a"} << QStringList{"b"}
                                        << QStringList{"+c"};
        QTest::newRow("one left out") << QStringList{"+a", "+x", "+b"} << QStringList{"a", "b"} << QStringList{}
                                      << QStringList{"+x"};
        QTest::newRow("same name, other kind")
            << QStringList{"-a", "+b"} << QStringList{"a"} << QStringList{} << QStringList{"-a", "+b"};
        QTest::newRow("same name, other zone")
            << QStringList{"+Z/a", "+b"} << QStringList{"a"} << QStringList{} << QStringList{"+Z/a", "+b"};
        QTest::newRow("the whole list") << QStringList{"+a", "-b"} << QStringList{"a"} << QStringList{"b"}
                                        << QStringList{};
        QTest::newRow("more than waits") << QStringList{"+a"} << QStringList{"a", "b"} << QStringList{}
                                         << QStringList{};
    }
    void removeBatch()
    {
        QFETCH(QStringList, waiting);
        QFETCH(QStringList, saved);
        QFETCH(QStringList, deleted);
        QFETCH(QStringList, after);
        PendingChanges pending;
        pending.add(changes(waiting));
        SyncBatch batch;
        for (const QString& name : saved)
            batch.recordsToSave.append(SyncRecord(QStringLiteral("BrambinItem"), change("+" + name).id));
        for (const QString& name : deleted)
            batch.recordIdsToDelete.append(change("-" + name).id);
        pending.remove(batch);
        QCOMPARE(pending.records(), changes(after));
    }
};

QTEST_GUILESS_MAIN(TestPendingChanges)
#include "TestPendingChanges.moc"
