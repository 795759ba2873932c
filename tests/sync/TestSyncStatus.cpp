/*
 * Tests the user-facing side of sync. SyncEngine::describe maps a SyncError's domain and code to
 * one problem sentence. SyncStatus::line builds the status text from the problem, the working flag
 * and the last check and receive times. SyncStatus::relative phrases a time gap. The setters
 * signal only real changes. Each test makes its own SyncStatus, and kNow is passed in as the
 * current time so the relative texts never depend on the real clock.
 */
#include "sync/SyncEngine.h"
#include "sync/SyncStatus.h"

#include <QSignalSpy>
#include <QTest>

namespace {
const QDateTime kNow = QDateTime::fromString("2026-01-10T12:00:00Z", Qt::ISODate);
}

class TestSyncStatus : public QObject
{
    Q_OBJECT
private slots:
    // Each error becomes the one problem line people read; unknown codes and other domains keep their text.
    void describe_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        const QString cloud = SyncError::kCloudDomain;
        const QString offline = "Offline. Brambin will sync when you're back online.";
        const QString busy = "The cloud is busy. Brambin will try again shortly.";
        QTest::newRow("network unavailable") << cloud << 3 << offline;
        QTest::newRow("network failure") << cloud << 4 << offline;
        QTest::newRow("service unavailable") << cloud << 6 << busy;
        QTest::newRow("rate limited") << cloud << 7 << busy;
        QTest::newRow("zone busy") << cloud << 23 << busy;
        QTest::newRow("not authenticated")
            << cloud << 9 << "Sign in to your cloud account in your desktop's settings to sync.";
        QTest::newRow("quota") << cloud << 25 << "Your cloud storage is full.";
        // Cloud code 2 has no sentence of its own, so it falls back to the prefix plus the error's
        // own text.
        QTest::newRow("partial failure") << cloud << 2 << "Sync hit a problem: it broke";
        // The domain is checked before the code: code 3 outside the cloud domain does not read as
        // offline.
        QTest::newRow("file error, code 3") << "FileError" << 3 << "Sync hit a problem: it broke";
    }
    void describe()
    {
        QFETCH(QString, domain);
        QFETCH(int, code);
        QFETCH(QString, text);
        // One factory builds every row, and the domain is then overwritten so the same code can be
        // tried in another domain.
        SyncError error = SyncError::cloud(code, "it broke");
        error.domain = domain;
        QCOMPARE(SyncEngine::describe(error), text);
    }

    // The status line shows the problem first, then a running check, then the relative check times.
    void line()
    {
        SyncStatus status;
        QCOMPARE(status.line(kNow), QStringLiteral("Getting ready…"));
        status.setWorking(true);
        QCOMPARE(status.line(kNow), QStringLiteral("Syncing…"));
        status.setProblem(QStringLiteral("Your cloud storage is full."));
        QCOMPARE(status.line(kNow), QStringLiteral("Your cloud storage is full."));
        // The time texts appear only once the problem is cleared and nothing is running. 120
        // seconds before kNow reads as "2 minutes ago".
        status.setProblem(std::nullopt);
        status.setWorking(false);
        status.setLastSynced(kNow.addSecs(-120));
        QCOMPARE(status.line(kNow), QStringLiteral("Up to date · checked 2 minutes ago"));
        // A receive time exactly one day back takes the named form instead of "1 day ago".
        status.setLastReceived(kNow.addDays(-1));
        QCOMPARE(status.line(kNow),
                 QStringLiteral("Up to date · checked 2 minutes ago · last change from another computer yesterday"));
    }

    // Relative times pick the largest whole unit and the named forms for one day, week, month or year.
    void relative_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("same second") << qint64(0) << "now";
        QTest::newRow("one second") << qint64(1) << "1 second ago";
        QTest::newRow("59 seconds") << qint64(59) << "59 seconds ago";
        QTest::newRow("one hour") << qint64(3600) << "1 hour ago";
        QTest::newRow("one day") << qint64(86400) << "yesterday";
        QTest::newRow("three days") << qint64(3 * 86400) << "3 days ago";
        QTest::newRow("eight days") << qint64(8 * 86400) << "last week";
        // A negative value puts the time after kNow. -7200 becomes addSecs(7200), which reads "in
        // 2 hours".
        QTest::newRow("future hour") << qint64(-7200) << "in 2 hours";
    }
    void relative()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        // secondsAgo is negated so that positive rows lie in the past.
        QCOMPARE(SyncStatus::relative(kNow.addSecs(-secondsAgo), kNow), text);
    }

    // Assigning the value a field already holds notifies nobody.
    void notifiesOnlyOnChange()
    {
        SyncStatus status;
        QSignalSpy problem(&status, &SyncStatus::problemChanged);
        QSignalSpy working(&status, &SyncStatus::workingChanged);
        status.setProblem(QStringLiteral("x"));
        status.setProblem(QStringLiteral("x"));
        // The second identical problem and the working value a fresh status already holds emit
        // nothing, leaving counts of 1 and 0.
        status.setWorking(false);
        QCOMPARE(problem.count(), 1);
        QCOMPARE(working.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSyncStatus)
#include "TestSyncStatus.moc"
