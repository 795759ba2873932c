/*
 * Checks how WorkspaceXdg starts a browser and which addresses it accepts. The first test puts an
 * executable shell script named firefox-esr in a private bin folder, makes that folder the whole
 * PATH, and has the script write each argument it receives in brackets, one per line. It then
 * opens an address full of shell syntax and checks that exactly one bracketed line arrived and
 * that no file named pwned was created. The second test checks isWebAddress against a table of
 * addresses.
 */
#include "platform/linux/WorkspaceXdg.h"
#include "support/TestDirs.h"

#include <QFile>
#include <QTest>

class TestWorkspaceXdg : public QObject
{
    Q_OBJECT
private slots:
    // A browser is started directly with the address as its one argument: nothing in it reaches a shell.
    void browserGetsTheAddressAsOneArgument()
    {
        TestDir dir;
        const QString log = dir.file("args");
        const QString script =
            dir.write("bin/firefox-esr", QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\" "
                                                        ">> '%1'; done\n")
                                             .arg(log)
                                             .toUtf8());
        // The script has to be executable to run as the browser; owner-only permissions are
        // enough.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(dir.file("bin")));

        WorkspaceXdg workspace;
        const QUrl url(QStringLiteral("https://a.example/x?q=$(touch%20pwned)&b=1;echo"));
        QVERIFY(workspace.openInApplication(url, QStringLiteral("org.mozilla.firefox")));
        // The script runs in a process of its own, so the log is polled until it appears.
        QTRY_VERIFY(QFile::exists(log));
        // Exactly one bracketed line, equal to the fully encoded address, means the address
        // arrived as a single argument.
        QTRY_COMPARE(dir.read("args"), "[" + url.toString(QUrl::FullyEncoded).toUtf8() + "]\n");
        QVERIFY(!QFile::exists(dir.file("pwned")));

        // PATH now holds only the script's folder, and this call must return false.
        QVERIFY(!workspace.openInApplication(url, QStringLiteral("com.google.Chrome"))); // not installed
    }

    // Nothing but web addresses is handed to a browser.
    void onlyWebAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("web");
        QTest::newRow("https") << "https://a.example/" << true;
        QTest::newRow("upper-case http") << "HTTP://a.example/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("relative") << "a.example/x" << false;
    }
    void onlyWebAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, web);
        QCOMPARE(WorkspaceXdg::isWebAddress(QUrl(url)), web);
    }
};

QTEST_GUILESS_MAIN(TestWorkspaceXdg)
#include "TestWorkspaceXdg.moc"
