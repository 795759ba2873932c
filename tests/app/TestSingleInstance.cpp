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
    Asker(const QString& name, int timeoutMs, SingleInstance::Request request = SingleInstance::Request::Reopen)
        : m_thread(QThread::create(
              [this, name, timeoutMs, request] { m_answer = SingleInstance(name).ask(request, timeoutMs); }))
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

    // `brambin --pluck` from a second start asks the first to pluck, not to reopen, and gets its answer once
    // the pluck has been asked for.
    void secondStartAsksToPluck()
    {
        const QString name = uniqueName();
        SingleInstance first(name);
        QCOMPARE(first.claim(), SingleInstance::Role::First);
        QSignalSpy reopened(&first, &SingleInstance::reopenAsked);
        QSignalSpy plucked(&first, &SingleInstance::pluckAsked);
        Asker second(name, 20'000, SingleInstance::Request::Pluck);
        QTRY_VERIFY(second.finished());
        QVERIFY(second.answer());
        QCOMPARE(plucked.count(), 1);
        QCOMPARE(reopened.count(), 0);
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
        QVERIFY(!SingleInstance(name).ask(SingleInstance::Request::Reopen, 200));
        {
            SingleInstance first(name);
            QCOMPARE(first.claim(), SingleInstance::Role::First);
        }
        SingleInstance again(name);
        QCOMPARE(again.claim(), SingleInstance::Role::First);
    }

    // Anything but the known requests is closed unanswered and does nothing: another line, a known request
    // with more after it, and a long run of bytes that never ends a line.
    void strangerIsNotAnswered_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("another line") << QByteArray("quit!!!\n");
        QTest::newRow("request with more") << QByteArray("pluck now\n");
        QTest::newRow("no line end") << QByteArray(64, 'x');
    }
    void strangerIsNotAnswered()
    {
        QFETCH(QByteArray, sent);
        const QString name = uniqueName();
        SingleInstance first(name);
        QCOMPARE(first.claim(), SingleInstance::Role::First);
        QSignalSpy reopened(&first, &SingleInstance::reopenAsked);
        QSignalSpy plucked(&first, &SingleInstance::pluckAsked);
        QLocalSocket stranger;
        stranger.connectToServer(first.socketPath());
        QVERIFY(stranger.waitForConnected(5000));
        stranger.write(sent);
        QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(stranger.readAll(), QByteArray());
        QCOMPARE(reopened.count(), 0);
        QCOMPARE(plucked.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"
