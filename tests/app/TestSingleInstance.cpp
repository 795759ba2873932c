#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>

namespace {

// A second start's question, asked from a thread of its own while the first answers on the main thread.
class Asker
{
public:
    Asker(const QString& name, int timeoutMs)
        : m_thread(QThread::create([this, name, timeoutMs] { m_answer = SingleInstance(name).askToReopen(timeoutMs); }))
    {
        m_thread->start();
    }
    ~Asker() { m_thread->wait(); }

    bool finished() const { return m_thread->isFinished(); }
    // Blocks the calling thread, handling no events, until the question is done or `ms` have passed.
    bool waitFor(int ms) { return m_thread->wait(QDeadlineTimer(ms)); }
    bool answer() const { return m_answer; }

private:
    std::atomic<bool> m_answer = false;
    std::unique_ptr<QThread> m_thread;
};

QString uniqueName()
{
    static int count = 0;
    return QStringLiteral("brambin-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    // The first start claims; a second with the same name finds it, asks it to reopen, and gets its answer
    // once the first's event loop has run the reopen.
    void secondStartReopensTheFirst()
    {
        const QString name = uniqueName();
        SingleInstance first(name);
        QCOMPARE(first.claim(), SingleInstance::Role::First);
        QCOMPARE(SingleInstance(name).claim(), SingleInstance::Role::Second);
        QCOMPARE(SingleInstance(uniqueName()).claim(), SingleInstance::Role::First);

        QSignalSpy reopened(&first, &SingleInstance::reopenAsked);
        Asker second(name, 20'000);
        QTRY_VERIFY(second.finished());
        QVERIFY(second.answer());
        QCOMPARE(reopened.count(), 1);
    }

    // A start that comes while the first is still starting up waits for it: the first's loop is not running
    // yet when the question arrives, and the answer comes only once it runs.
    void waitsForAFirstStillStarting()
    {
        const QString name = uniqueName();
        SingleInstance first(name);
        QCOMPARE(first.claim(), SingleInstance::Role::First);
        QSignalSpy reopened(&first, &SingleInstance::reopenAsked);
        Asker second(name, 20'000);
        // Busy with start-up, handling no events: the second keeps waiting instead of giving up.
        QVERIFY(!second.waitFor(300));
        QCOMPARE(reopened.count(), 0);
        QTRY_VERIFY(second.finished());
        QVERIFY(second.answer());
        QCOMPARE(reopened.count(), 1);
    }

    // With no first start there is no one to ask: the question fails at its time limit, and once a first
    // start is gone its name can be claimed again.
    void noFirstStart()
    {
        const QString name = uniqueName();
        QVERIFY(!SingleInstance(name).askToReopen(200));
        {
            SingleInstance first(name);
            QCOMPARE(first.claim(), SingleInstance::Role::First);
        }
        SingleInstance again(name);
        QCOMPARE(again.claim(), SingleInstance::Role::First);
    }

    // Anything but the one request is closed unanswered and reopens nothing.
    void strangerIsNotAnswered()
    {
        const QString name = uniqueName();
        SingleInstance first(name);
        QCOMPARE(first.claim(), SingleInstance::Role::First);
        QSignalSpy reopened(&first, &SingleInstance::reopenAsked);
        QLocalSocket stranger;
        stranger.connectToServer(first.socketPath());
        QVERIFY(stranger.waitForConnected(5000));
        stranger.write("quit!!!\n");
        QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(stranger.readAll(), QByteArray());
        QCOMPARE(reopened.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"
