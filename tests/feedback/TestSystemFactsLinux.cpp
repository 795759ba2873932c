/*
 * Tests SystemFactsLinux, which reads the system's name, model, distribution and desktop from
 * files under a root folder it is given and from a desktop list string. The static osReleaseValue
 * parser is tested on its own with literal text. The file-reading test builds one instance before
 * any file exists and writes files afterwards, so each answer must come from the files as they are
 * at the time of the call.
 */
#include "platform/linux/SystemFactsLinux.h"
#include "support/TestDirs.h"

#include <QSysInfo>
#include <QTest>

class TestSystemFactsLinux : public QObject
{
    Q_OBJECT
private slots:
    // os-release values may be bare, single- or double-quoted with escapes; the last assignment wins and
    // comments and other keys are skipped.
    void osReleaseValue_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("debian") << QByteArray("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 "
                                              "(bookworm)\"\nVERSION_ID=\"12\"\n")
                                << "Debian GNU/Linux 12 (bookworm)";
        QTest::newRow("bare") << QByteArray("PRETTY_NAME=Arch\n") << "Arch";
        QTest::newRow("single quotes") << QByteArray("PRETTY_NAME='Fedora \"40\"'\n") << "Fedora \"40\"";
        QTest::newRow("escapes") << QByteArray("PRETTY_NAME=\"A \\\"B\\\" \\\\ C\"\n") << "A \"B\" \\ C";
        // The key must match a whole line start: the commented line and XPRETTY_NAME are both
        // passed over.
        QTest::newRow("comment and prefix")
            << QByteArray("# PRETTY_NAME=\"no\"\nXPRETTY_NAME=no\nPRETTY_NAME=yes\n") << "yes";
        // A missing key gives an empty string, not an error.
        QTest::newRow("absent") << QByteArray("NAME=Linux\n") << "";
    }
    void osReleaseValue()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QCOMPARE(SystemFactsLinux::osReleaseValue(text, "PRETTY_NAME"), name);
    }

    // The desktop is the session's own list of names.
    void desktop_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("desktop");
        QTest::newRow("one") << "KDE"
                             << "KDE";
        // Colon-separated entries are joined with slashes.
        QTest::newRow("several") << "ubuntu:GNOME"
                                 << "ubuntu/GNOME";
        QTest::newRow("none") << ""
                              << "";
        // Empty entries from leading or trailing colons are dropped rather than turned into extra
        // slashes.
        QTest::newRow("stray colons") << ":X-Cinnamon:"
                                      << "X-Cinnamon";
    }
    void desktop()
    {
        QFETCH(QString, variable);
        // A root that does not exist keeps any file from being read, so only the variable shapes
        // the answer.
        QTEST(SystemFactsLinux(QStringLiteral("/nonexistent"), variable).desktop(), "desktop");
    }

    // The system's own files give the lines; /usr/lib/os-release stands in when /etc has none, and "Linux"
    // when no file names the system. The architecture is the running machine's.
    void readsTheFiles()
    {
        TestDir root;
        SystemFactsLinux facts(root.path());
        QCOMPARE(facts.systemName(), QStringLiteral("Linux"));
        QCOMPARE(facts.modelName(), QString());

        root.write("usr/lib/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
        root.write("sys/class/dmi/id/product_name", "ThinkPad X1 Carbon Gen 11\n");
        QCOMPARE(facts.systemName(), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
        QCOMPARE(facts.modelName(), QStringLiteral("ThinkPad X1 Carbon Gen 11"));

        // The only os-release here has no NAME line, and distribution stays empty.
        QCOMPARE(facts.distribution(), QString());

        // Once /etc/os-release exists it wins over /usr/lib, for both the system name and the
        // distribution.
        root.write("etc/os-release", "NAME=\"Ubuntu\"\nPRETTY_NAME=\"Ubuntu 24.04 LTS\"\n");
        QCOMPARE(facts.systemName(), QStringLiteral("Ubuntu 24.04 LTS"));
        QCOMPARE(facts.distribution(), QStringLiteral("Ubuntu"));
        QCOMPARE(facts.architecture(), QSysInfo::currentCpuArchitecture());
        QVERIFY(!facts.architecture().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSystemFactsLinux)
#include "TestSystemFactsLinux.moc"
