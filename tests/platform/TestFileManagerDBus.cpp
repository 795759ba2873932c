#include "platform/linux/FileManagerDBus.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStandardPaths>
#include <QTest>

namespace {

constexpr auto kService = "org.freedesktop.FileManager1";
constexpr auto kPath = "/org/freedesktop/FileManager1";

// A file manager on the bus: remembers the arguments of each ShowItems call and answers it.
class FakeFileManager1 final : public QDBusVirtualObject
{
public:
    QList<QVariantList> calls;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("ShowItems"))
            return false;
        calls.append(message.arguments());
        connection.send(message.createReply());
        return true;
    }
};

} // namespace

class TestFileManagerDBus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            QSKIP("dbus-daemon is not installed");
        m_address = m_sessionBus.start();
        QVERIFY(!m_address.isEmpty());
    }
    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus("file-manager");
        QDBusConnection::disconnectFromBus("app");
    }

    // With no file manager on the bus the folder holding the file opens instead; once one serves the interface,
    // it is asked to show the file itself (as a file address, spaces escaped) and nothing else opens.
    void showsTheFileOrOpensItsFolder()
    {
        const QDBusConnection app = QDBusConnection::connectToBus(m_address, "app");
        QVERIFY(app.isConnected());
        QList<QUrl> opened;
        FileManagerDBus files(app, [&](const QUrl& folder) { opened << folder; });
        const QString path = QStringLiteral("/home/al/.local/share/Brambin Data/links.json");

        files.showItem(path);
        QTRY_COMPARE(opened, QList<QUrl>{QUrl::fromLocalFile("/home/al/.local/share/Brambin Data")});

        FakeFileManager1 manager;
        QDBusConnection serving = QDBusConnection::connectToBus(m_address, "file-manager");
        QVERIFY(serving.registerVirtualObject(kPath, &manager));
        QVERIFY(serving.registerService(kService));
        files.showItem(path);
        QTRY_COMPARE(manager.calls.size(), 1);
        QCOMPARE(manager.calls[0].value(0).toStringList(),
                 QStringList{"file:///home/al/.local/share/Brambin%20Data/links.json"});
        QCOMPARE(manager.calls[0].value(1).toString(), QString());
        QTest::qWait(50);
        QCOMPARE(opened.size(), 1);
    }

private:
    PrivateSessionBus m_sessionBus;
    QString m_address;
};

QTEST_GUILESS_MAIN(TestFileManagerDBus)
#include "TestFileManagerDBus.moc"
