#include "platform/linux/LoginItemXdg.h"
#include "support/TestDirs.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

class TestLoginItemXdg : public QObject
{
    Q_OBJECT
private slots:
    // The Exec value is quoted and escaped so a desktop reads back exactly the program's path.
    void execValue_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/brambin"
                               << "\"/usr/bin/brambin\"";
        QTest::newRow("spaces") << "/opt/My Apps/brambin"
                                << "\"/opt/My Apps/brambin\"";
        QTest::newRow("percent") << "/home/a/100%/brambin"
                                 << "\"/home/a/100%%/brambin\"";
        // Quoting puts one backslash before each of these, and the string escapes double it.
        QTest::newRow("quote dollar backtick") << "/x/\"$`/b"
                                               << "\"/x/\\\\\"\\\\$\\\\`/b\"";
        QTest::newRow("backslash") << "/x\\y/b"
                                   << "\"/x\\\\\\\\y/b\"";
    }
    void execValue()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(LoginItemXdg::execValue(program), exec);
    }

    // Registering writes the entry under the config home's autostart folder; the status follows the file;
    // unregistering removes it and is no error when nothing is there.
    void registersInTheConfigHome()
    {
        TestDir dir;
        const QString home = dir.path() + QStringLiteral("/con fig %u");
        qputenv("XDG_CONFIG_HOME", home.toUtf8());
        const QString program = dir.path() + QStringLiteral("/my apps/100% brambin");
        LoginItemXdg item(program);
        QCOMPARE(item.filePath(), home + QStringLiteral("/autostart/brambin.desktop"));
        QCOMPARE(item.status(), LoginItem::Status::NotRegistered);

        QCOMPARE(item.registerItem(), std::nullopt);
        QCOMPARE(item.status(), LoginItem::Status::Enabled);
        QFile file(item.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.value(0), QByteArray("[Desktop Entry]"));
        QVERIFY(lines.contains("Type=Application"));
        QVERIFY(lines.contains("Name=Brambin"));
        QVERIFY(lines.contains("Exec=" + LoginItemXdg::execValue(program).toUtf8()));
        file.close();
        QVERIFY(!QFileInfo::exists(item.filePath() + QStringLiteral(".tmp")));

        QCOMPARE(item.unregisterItem(), std::nullopt);
        QCOMPARE(item.status(), LoginItem::Status::NotRegistered);
        QCOMPARE(item.unregisterItem(), std::nullopt);
    }

    // A file the user hid (Hidden=true) counts as off; a relative program or one with a newline is refused and
    // writes nothing.
    void hiddenAndRefused()
    {
        TestDir dir;
        LoginItemXdg item(QStringLiteral("/usr/bin/brambin"), dir.path());
        QVERIFY(item.registerItem() == std::nullopt);
        QFile file(item.filePath());
        QVERIFY(file.open(QIODevice::Append));
        file.write("Hidden=true\n");
        file.close();
        QCOMPARE(item.status(), LoginItem::Status::NotRegistered);

        TestDir other;
        for (const QString& program : {QStringLiteral("brambin"), QStringLiteral("/usr/bin/bram\nbin")}) {
            LoginItemXdg bad(program, other.path());
            QVERIFY(bad.registerItem().has_value());
            QCOMPARE(bad.status(), LoginItem::Status::NotRegistered);
        }
    }

    // When the autostart folder cannot hold the entry (a file stands in its place), the refusal names the entry
    // and the system's reason, so the notice tells what to fix.
    void refusalNamesTheEntry()
    {
        TestDir dir;
        QFile blocker(dir.path() + QStringLiteral("/autostart"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LoginItemXdg item(QStringLiteral("/usr/bin/brambin"), dir.path());
        const std::optional<QString> refusal = item.registerItem();
        QVERIFY(refusal);
        QVERIFY2(refusal->startsWith(QStringLiteral("Couldn't write ") + item.filePath() + QStringLiteral(": ")),
                 qPrintable(*refusal));
        QVERIFY2(refusal->size() > item.filePath().size() + 17, qPrintable(*refusal));
    }
};

QTEST_GUILESS_MAIN(TestLoginItemXdg)
#include "TestLoginItemXdg.moc"
