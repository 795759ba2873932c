#include "capture/BrowserAccess.h"
#include "platform/linux/BrowserPresenceLinux.h"
#include "support/ProgramUnderName.h"
#include "support/TestDirs.h"

#include <QFile>
#include <QTest>

class TestBrowserPresenceLinux : public QObject
{
    Q_OBJECT
private slots:
    // A browser program on the PATH makes its row installed; the rest of the table is left out.
    void installedFromPath()
    {
        TestDir dir;
        const QString program = dir.write("vivaldi", "#!/bin/sh\n");
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", dir.path().toUtf8());
        BrowserPresenceLinux presence;
        const auto rows = BrowserAccess::installed(presence);
        qputenv("PATH", path);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().id, QStringLiteral("com.vivaldi.Vivaldi"));
    }

    // A running browser process is named and allowed; once it ends the browser reads as not running.
    void runningBrowser()
    {
        BrowserPresenceLinux presence;
        const QString helium = "net.imput.helium";
        if (!presence.runningName(helium).isEmpty())
            QSKIP("Helium runs on this machine");
        QCOMPARE(BrowserAccess::state(presence, helium), BrowserAccess::State::NotRunning);

        ProgramUnderName running("helium");
        QVERIFY(running.pid() > 0);
        QCOMPARE(presence.runningName(helium), QStringLiteral("Helium"));
        QCOMPARE(BrowserAccess::state(presence, helium), BrowserAccess::State::Allowed);
        running.stop();
        QCOMPARE(presence.runningName(helium), QString());
    }
};

QTEST_GUILESS_MAIN(TestBrowserPresenceLinux)
#include "TestBrowserPresenceLinux.moc"
