#include "platform/linux/QuitSignals.h"

#include <QCoreApplication>
#include <QTest>
#include <csignal>

class TestQuitSignals : public QObject
{
    Q_OBJECT
private slots:
    // The session's signals to end (a logout's SIGTERM and SIGHUP, Ctrl+C's SIGINT) come to the event loop as a
    // quit, never ending the process where it stands; once the object is gone they are the system's again.
    void signalsQuit_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void signalsQuit()
    {
        QFETCH(int, number);
        int quits = 0;
        {
            QuitSignals quitSignals([&quits] { ++quits; });
            std::raise(number);
            QCOMPARE(quits, 0); // not in the handler: on the event loop
            QTRY_COMPARE(quits, 1);
        }
        struct sigaction now = {};
        sigaction(number, nullptr, &now);
        QVERIFY(now.sa_handler == SIG_DFL);
    }
};

QTEST_GUILESS_MAIN(TestQuitSignals)
#include "TestQuitSignals.moc"
