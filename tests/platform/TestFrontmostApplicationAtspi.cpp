#include "platform/linux/FrontmostApplicationAtspi.h"

#include <QTest>

class TestFrontmostApplicationAtspi : public QObject
{
    Q_OBJECT
private slots:
    // The application in front is the one whose accessibility frame is marked active, asked afresh at each
    // question; only when no frame is, XWayland's active window tells; with neither, nothing is in front. The
    // window found is kept for the read that follows at the same press.
    void frontFromActiveFrameThenXWayland_data()
    {
        QTest::addColumn<qint64>("accessiblePid");
        QTest::addColumn<qint64>("x11Pid");
        QTest::addColumn<QString>("appId");
        QTest::addColumn<QString>("title");
        QTest::newRow("native window marked active") << qint64(10) << qint64(20) << "org.mozilla.firefox"
                                                     << "a11y";
        QTest::newRow("only XWayland knows") << qint64(0) << qint64(20) << "org.chromium.Chromium"
                                             << "x11";
        QTest::newRow("nobody knows") << qint64(0) << qint64(0) << ""
                                      << "";
    }
    void frontFromActiveFrameThenXWayland()
    {
        QFETCH(qint64, accessiblePid);
        QFETCH(qint64, x11Pid);
        QFETCH(QString, appId);
        QFETCH(QString, title);
        int asked = 0;
        FrontmostApplicationAtspi front({[&] {
                                             ++asked;
                                             return FrontWindow{accessiblePid, accessiblePid ? "a11y" : "", {}};
                                         },
                                         [&] {
                                             return FrontWindow{x11Pid, x11Pid ? "x11" : "", {}};
                                         },
                                         [](qint64 pid) {
                                             return pid == 10   ? QStringLiteral("org.mozilla.firefox")
                                                    : pid == 20 ? QStringLiteral("org.chromium.Chromium")
                                                                : QString();
                                         }});
        QCOMPARE(front.appId(), appId);
        QCOMPARE(front.window().title, title);
        QCOMPARE(front.appId(), appId);
        QCOMPARE(asked, 2);
    }
};

QTEST_GUILESS_MAIN(TestFrontmostApplicationAtspi)
#include "TestFrontmostApplicationAtspi.moc"
