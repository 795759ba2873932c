#include "FakeRuleListStore.h"
#include "support/Settle.h"
#include "support/TestDirs.h"
#include "viewing/Blocker.h"
#include "viewing/FileRuleListStore.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const QByteArray kRules = "||tracker.example^\n";

struct Answer
{
    bool arrived = false;
    RuleListHandle list;
};

std::function<void(RuleListHandle)> into(Answer& answer)
{
    return [&answer](RuleListHandle list) {
        answer.arrived = true;
        answer.list = std::move(list);
    };
}

RuleListHandle someList()
{
    return std::make_shared<const ContentRuleList>(ContentRuleList::compile("||old.example^\n"));
}

} // namespace

class TestBlocker : public QObject
{
    Q_OBJECT
private slots:
    // Two callers before anything is cached share one compile and the same list.
    void overlappingCallersShareOneCompile()
    {
        FakeRuleListStore store;
        store.holdCompiles = true;
        Blocker blocker(&store, QStringLiteral("1.1"), [] { return std::optional(kRules); });
        Answer first;
        Answer second;
        blocker.ruleList(into(first));
        blocker.ruleList(into(second));
        QVERIFY(processUntil([&] { return store.compiles == 1; }));
        store.release();
        QVERIFY(processUntil([&] { return first.arrived && second.arrived; }));
        QCOMPARE(store.compiles, 1);
        QVERIFY(first.list);
        QCOMPARE(first.list, second.list);
        // Later callers get the same list at once.
        Answer later;
        blocker.ruleList(into(later));
        QVERIFY(later.arrived);
        QCOMPARE(later.list, first.list);
    }

    // A list already stored for this version is used as it is: nothing compiled, nothing removed.
    void storedListIsReused()
    {
        FakeRuleListStore store;
        const RuleListHandle current = someList();
        store.lists.insert(QStringLiteral("blocklist-1.1"), current);
        store.lists.insert(QStringLiteral("blocklist-1.0"), someList());
        Blocker blocker(&store, QStringLiteral("1.1"), [] { return std::optional(kRules); });
        Answer answer;
        blocker.ruleList(into(answer));
        QVERIFY(processUntil([&] { return answer.arrived; }));
        QCOMPARE(answer.list, current);
        QCOMPARE(store.compiles, 0);
        QVERIFY(store.removed.isEmpty());
    }

    // The launch step leaves the list on disk, found stored or compiled, so the first page reads it again and
    // compiles nothing more; a list it compiled but could not store is kept for the run instead.
    void launchStepHoldsNoStoredList_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("storable");
        QTest::newRow("stored for this version") << true << true;
        QTest::newRow("compiled at launch") << false << true;
        QTest::newRow("compiled, not stored") << false << false;
    }
    void launchStepHoldsNoStoredList()
    {
        QFETCH(bool, stored);
        QFETCH(bool, storable);
        FakeRuleListStore store;
        store.failStore = !storable;
        if (stored)
            store.lists.insert(QStringLiteral("blocklist-1.1"), someList());
        Blocker blocker(&store, QStringLiteral("1.1"), [] { return std::optional(kRules); });
        blocker.prepare();
        // A list compiled now is looked up again once stored.
        const int lookUps = stored ? 1 : 2;
        QVERIFY(processUntil([&] { return store.lookUps == lookUps && (storable || blocker.settled()); }));
        // The store's answer comes on a later turn.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(blocker.settled(), !storable);
        QCOMPARE(store.compiles, stored ? 0 : 1);
        const RuleListHandle kept = store.lists.value(QStringLiteral("blocklist-1.1"));
        if (storable)
            QCOMPARE(kept.use_count(), 2); // the store's and this one

        Answer page;
        blocker.ruleList(into(page));
        QVERIFY(processUntil([&] { return page.arrived; }));
        QVERIFY(page.list);
        if (storable)
            QCOMPARE(page.list, kept);
        QCOMPARE(store.compiles, stored ? 0 : 1);
        QCOMPARE(store.lookUps, storable ? lookUps + 1 : lookUps);
    }

    // A new version compiles once and removes every other stored list, even one that will not go; a failed
    // compile still removes them and answers no list for the rest of the run.
    void newVersionCleansUp_data()
    {
        QTest::addColumn<bool>("failCompile");
        QTest::newRow("compiled") << false;
        QTest::newRow("compile fails") << true;
    }
    void newVersionCleansUp()
    {
        QFETCH(bool, failCompile);
        FakeRuleListStore store;
        store.failCompile = failCompile;
        store.lists.insert(QStringLiteral("blocklist-1.0"), someList());
        store.lists.insert(QStringLiteral("stray"), someList());
        store.refuseRemoval << QStringLiteral("blocklist-1.0");
        Blocker blocker(&store, QStringLiteral("1.1"), [] { return std::optional(kRules); });
        Answer answer;
        blocker.ruleList(into(answer));
        QVERIFY(processUntil([&] { return answer.arrived; }));
        QCOMPARE(store.compiles, 1);
        QCOMPARE(bool(answer.list), !failCompile);
        QCOMPARE(store.removed, (QStringList{QStringLiteral("blocklist-1.0"), QStringLiteral("stray")}));
        Answer again;
        blocker.ruleList(into(again));
        QCOMPARE(again.list, answer.list);
        QCOMPARE(store.compiles, 1);
    }

    // Without the bundled list there is no list, and the store is left as it was.
    void missingSourceLeavesStoreAlone()
    {
        FakeRuleListStore store;
        store.lists.insert(QStringLiteral("blocklist-1.0"), someList());
        Blocker blocker(&store, QStringLiteral("1.1"), [] { return std::optional<QByteArray>(); });
        Answer answer;
        blocker.ruleList(into(answer));
        QVERIFY(processUntil([&] { return answer.arrived; }));
        QVERIFY(!answer.list);
        QVERIFY(store.removed.isEmpty());
        QCOMPARE(store.lists.size(), 1);
    }

    // The real store: the compiled list is written under its identifier and found again by a later run; a
    // damaged file is compiled anew; identifiers that name no plain file are refused.
    void fileStoreAcrossRuns()
    {
        TestDir dir;
        const QString folder = dir.file(QStringLiteral("contentrules"));
        RuleListHandle compiled;
        {
            FileRuleListStore store(folder);
            Blocker blocker(&store, QStringLiteral("1.1"), [] { return std::optional(kRules); });
            Answer answer;
            blocker.ruleList(into(answer));
            // Compiling runs on a worker thread.
            QTRY_VERIFY(answer.arrived);
            QVERIFY(answer.list);
            QVERIFY(
                answer.list->blocks(RuleRequest::make(QUrl(QStringLiteral("https://tracker.example/p.gif")),
                                                      QUrl(QStringLiteral("https://site.org/")), ResourceType::Image)));
        }
        const QString path = folder + QStringLiteral("/blocklist-1.1");
        QVERIFY(QFile::exists(path));
        QCOMPARE(QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

        FileRuleListStore store(folder);
        Answer found;
        store.lookUp(QStringLiteral("blocklist-1.1"), into(found));
        QTRY_VERIFY(found.arrived);
        QVERIFY(found.list);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(30);
        file.write("garbage");
        file.close();
        Answer damaged;
        store.lookUp(QStringLiteral("blocklist-1.1"), into(damaged));
        QTRY_VERIFY(damaged.arrived);
        QVERIFY(!damaged.list);

        Answer escaping;
        store.compile(QStringLiteral("../outside"), kRules, into(escaping));
        QTRY_VERIFY(escaping.arrived);
        QVERIFY(!escaping.list);
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("outside"))));
    }
};

QTEST_GUILESS_MAIN(TestBlocker)
#include "TestBlocker.moc"
