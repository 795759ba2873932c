#include "app/AppLifecycle.h"

#include <QStringList>
#include <QTest>

namespace {

// Steps that write their names into one list, with the answers a test chooses.
struct Recorder
{
    QStringList calls;
    bool entitled = false;
    bool setupDone = true;
    bool libraryExists = true;

    AppLifecycle::Steps steps()
    {
        const auto note = [this](const char* name) { return [this, name] { calls << QLatin1String(name); }; };
        return {
            .updateTaskbarPresence = note("presence"),
            .touchUpdates = note("updates"),
            .startSync = note("sync"),
            .syncEntitled = [this] { return entitled; },
            .registerForPushes = note("pushes"),
            .setupDone = [this] { return setupDone; },
            .showSetup = note("setup"),
            .compileBlocker = note("blocker"),
            .showLibrary =
                [this] {
                    calls << QStringLiteral("library");
                    return libraryExists;
                },
        };
    }
};

} // namespace

class TestAppLifecycle : public QObject
{
    Q_OBJECT
private slots:
    // The launch runs its steps in one fixed order: presence, updates, sync, pushes only when entitled,
    // setup only while not done, and the blocker rules last.
    void launchOrder_data()
    {
        QTest::addColumn<bool>("entitled");
        QTest::addColumn<bool>("setupDone");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("set up, no entitlement")
            << false << true << QStringList{"presence", "updates", "sync", "blocker"};
        QTest::newRow("first run") << false << false << QStringList{"presence", "updates", "sync", "setup", "blocker"};
        QTest::newRow("entitled") << true << true << QStringList{"presence", "updates", "sync", "pushes", "blocker"};
        QTest::newRow("entitled, first run")
            << true << false << QStringList{"presence", "updates", "sync", "pushes", "setup", "blocker"};
    }
    void launchOrder()
    {
        QFETCH(bool, entitled);
        QFETCH(bool, setupDone);
        QFETCH(QStringList, order);
        Recorder recorder;
        recorder.entitled = entitled;
        recorder.setupDone = setupDone;
        AppLifecycle delegate(recorder.steps());
        delegate.startUp();
        QCOMPARE(recorder.calls, order);
    }

    // Opened again: visible windows leave it to the desktop; with none, a finished setup brings the library
    // forward (and lets the desktop open it when it does not exist yet); an unfinished one shows the setup.
    void reopen_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("setupDone");
        QTest::addColumn<bool>("libraryExists");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("windows visible") << true << true << true << true << QStringList{};
        QTest::newRow("windows visible, first run") << true << false << true << true << QStringList{};
        QTest::newRow("library made") << false << true << true << false << QStringList{"library"};
        QTest::newRow("library not made yet") << false << true << false << true << QStringList{"library"};
        QTest::newRow("first run") << false << false << true << false << QStringList{"setup"};
    }
    void reopen()
    {
        QFETCH(bool, visible);
        QFETCH(bool, setupDone);
        QFETCH(bool, libraryExists);
        QFETCH(bool, answer);
        QFETCH(QStringList, calls);
        Recorder recorder;
        recorder.setupDone = setupDone;
        recorder.libraryExists = libraryExists;
        AppLifecycle delegate(recorder.steps());
        QCOMPARE(delegate.reopen(visible), answer);
        QCOMPARE(recorder.calls, calls);
    }
};

QTEST_GUILESS_MAIN(TestAppLifecycle)
#include "TestAppLifecycle.moc"
