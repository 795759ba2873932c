#include "support/NoFileOverride.h"
#include "support/StoreHarness.h"
#include "sync/SyncEngine.h"
#include "sync/SyncStatus.h"
#include "toasts/Problems.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kSyncProblem = QStringLiteral("cloud.example.com refused the user name or app password.");

} // namespace

class TestProblems : public QObject
{
    Q_OBJECT
private slots:
    // What the tray, the popover and the library window tell: a write that failed, until a write succeeds, and
    // while sync is on, why it cannot work, until a check succeeds; each change is heard.
    void toldUntilResolved_data()
    {
        QTest::addColumn<bool>("syncOn");
        QTest::addColumn<bool>("syncFails");
        QTest::addColumn<bool>("writeFails");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("all well") << true << false << false << QStringList();
        QTest::newRow("sync problem") << true << true << false << QStringList{kSyncProblem};
        QTest::newRow("sync off") << false << true << false << QStringList();
        QTest::newRow("failed write") << false << false << true << QStringList{LinkStore::kUnsavedNotice};
        QTest::newRow("both, the library's first")
            << true << true << true << QStringList{LinkStore::kUnsavedNotice, kSyncProblem};
    }
    void toldUntilResolved()
    {
        QFETCH(bool, syncOn);
        QFETCH(bool, syncFails);
        QFETCH(bool, writeFails);
        QFETCH(QStringList, told);
        StoreHarness h;
        h.writeLinks({StoreHarness::link(QStringLiteral("Bread at home"), QStringLiteral("Reading"))});
        LinkStore& store = h.open();
        SyncStatus status;
        h.defaults.setValue(QLatin1String(SyncEngine::kSettingKey), syncOn);
        Problems problems(h.defaults, status);
        problems.follow(store);
        QSignalSpy changed(&problems, &Problems::changed);

        const NoFileOverride asUser; // root writes into read-only folders
        if (writeFails)
            QVERIFY(QFile::setPermissions(h.dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        store.edits().setNote(store.links().first(), QStringLiteral("a note"));
        if (syncFails)
            status.setProblem(kSyncProblem);
        QCOMPARE(problems.all(), told);
        QCOMPARE(problems.text(), told.isEmpty() ? std::nullopt : std::optional(told.join(u'\n')));
        QCOMPARE(changed.isEmpty(), !writeFails && !syncFails);

        // A check and a write that succeed resolve everything.
        status.setProblem(std::nullopt);
        QVERIFY(QFile::setPermissions(h.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        store.edits().setNote(store.links().first(), QStringLiteral("another note"));
        QCOMPARE(problems.all(), QStringList());
        QCOMPARE(problems.text(), std::nullopt);
    }

    // Switching sync off takes its problem away at once; on again, the problem stands until a check succeeds.
    void switchingSyncFollowsTheSetting()
    {
        StoreHarness h;
        h.open();
        SyncStatus status;
        h.defaults.setValue(QLatin1String(SyncEngine::kSettingKey), true);
        Problems problems(h.defaults, status);
        status.setProblem(kSyncProblem);
        QSignalSpy changed(&problems, &Problems::changed);
        h.defaults.setValue(QLatin1String(SyncEngine::kSettingKey), false);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(problems.all(), QStringList());
        h.defaults.setValue(QLatin1String(SyncEngine::kSettingKey), true);
        QCOMPARE(problems.all(), QStringList{kSyncProblem});
    }
};

QTEST_GUILESS_MAIN(TestProblems)
#include "TestProblems.moc"
