#include "app/StatusNotifierItem.h"
#include "support/FakeStatusNotifierWatcher.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

namespace {

// A property of the item as a tray host reads it.
QVariant itemProperty(const QDBusConnection& host, const QString& service, const QString& name)
{
    QDBusMessage get =
        QDBusMessage::createMethodCall(service, StatusNotifierItem::kPath, "org.freedesktop.DBus.Properties", "Get");
    get << QString::fromLatin1(StatusNotifierItem::kInterface) << name;
    const QDBusMessage answer = host.call(get, QDBus::BlockWithGui);
    return answer.arguments().value(0).value<QDBusVariant>().variant();
}

template <typename T> T demarshalled(const QVariant& value)
{
    T out{};
    value.value<QDBusArgument>() >> out;
    return out;
}

} // namespace

class TestStatusNotifierItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            QSKIP("dbus-daemon is not installed");
        m_address = m_sessionBus.start();
        QVERIFY(!m_address.isEmpty());
        m_watcherThread.start();
    }
    void cleanupTestCase()
    {
        m_watcherThread.quit();
        m_watcherThread.wait();
    }

    // Shown, the item takes a name, registers it with the watcher, and registers again when a watcher comes
    // back (a panel restarting); a host is seen once one has registered. Hidden, the name is given up, which
    // takes the item off the hosts.
    void followsTheWatcher()
    {
        const QDBusConnection app = QDBusConnection::connectToBus(m_address, "follow-app");
        QVERIFY(!StatusNotifierItem::watcherOn(app));
        FakeStatusNotifierWatcher watcher(QDBusConnection::connectToBus(m_address, "follow-watcher"));
        // It answers on a thread of its own, as another process would: whether a host is there is asked blocking.
        watcher.moveToThread(&m_watcherThread);
        QVERIFY(watcher.serve());
        QVERIFY(StatusNotifierItem::watcherOn(app));

        StatusNotifierItem item(app, "brambin", "Brambin");
        QVERIFY(!item.hostPresent());
        item.setVisible(true);
        QTRY_COMPARE(watcher.registered, QStringList{item.serviceName()});
        QVERIFY(app.interface()->isServiceRegistered(item.serviceName()));
        watcher.hostRegistered = true;
        QVERIFY(item.hostPresent());

        watcher.stop();
        QVERIFY(watcher.serve());
        QTRY_COMPARE(watcher.registered.size(), 2);
        QCOMPARE(watcher.registered.last(), item.serviceName());

        item.setVisible(false);
        QVERIFY(!app.interface()->isServiceRegistered(item.serviceName()));
        item.setVisible(true);
        QVERIFY(app.interface()->isServiceRegistered(item.serviceName()));
        QTRY_COMPARE(watcher.registered.size(), 3);
    }

    // What a host reads to draw the item: the icon's images as 32-bit ARGB in network byte order (a host
    // reading the bytes in the machine's order draws blue for red), the title and tooltip, and clicks that go
    // to the application rather than to a menu of the host's. A changed icon or tooltip is announced.
    void servesItsIconAndTexts()
    {
        const QDBusConnection app = QDBusConnection::connectToBus(m_address, "serve-app");
        const QDBusConnection host = QDBusConnection::connectToBus(m_address, "serve-host");
        StatusNotifierItem item(app, "brambin", "Brambin");
        item.setVisible(true);
        QImage image(2, 1, QImage::Format_ARGB32_Premultiplied);
        image.setPixel(0, 0, qRgba(0xd0, 0x20, 0x10, 0xff));
        image.setPixel(1, 0, qRgba(0, 0, 0, 0));
        QSignalSpy newIcon(this, &TestStatusNotifierItem::newIcon);
        QSignalSpy newToolTip(this, &TestStatusNotifierItem::newToolTip);
        QVERIFY(QDBusConnection(host).connect(item.serviceName(), StatusNotifierItem::kPath,
                                              StatusNotifierItem::kInterface, "NewIcon", this, SIGNAL(newIcon())));
        QVERIFY(QDBusConnection(host).connect(item.serviceName(), StatusNotifierItem::kPath,
                                              StatusNotifierItem::kInterface, "NewToolTip", this,
                                              SIGNAL(newToolTip())));

        item.setIcon({image});
        QTRY_COMPARE(newIcon.count(), 1);
        const auto pixmaps = demarshalled<QList<TrayPixmap>>(itemProperty(host, item.serviceName(), "IconPixmap"));
        QCOMPARE(pixmaps.size(), 1);
        QCOMPARE(pixmaps[0].width, 2);
        QCOMPARE(pixmaps[0].height, 1);
        QCOMPARE(pixmaps[0].argb, QByteArray("\xff\xd0\x20\x10\x00\x00\x00\x00", 8));

        item.setToolTip("Brambin", "The library could not be written.");
        QTRY_COMPARE(newToolTip.count(), 1);
        const auto tip = demarshalled<TrayToolTip>(itemProperty(host, item.serviceName(), "ToolTip"));
        QCOMPARE(tip.title, QStringLiteral("Brambin"));
        QCOMPARE(tip.text, QStringLiteral("The library could not be written."));
        QCOMPARE(itemProperty(host, item.serviceName(), "Title").toString(), QStringLiteral("Brambin"));
        QCOMPARE(itemProperty(host, item.serviceName(), "Id").toString(), QStringLiteral("brambin"));
        QCOMPARE(itemProperty(host, item.serviceName(), "Status").toString(), QStringLiteral("Active"));
        QCOMPARE(itemProperty(host, item.serviceName(), "ItemIsMenu").toBool(), false);
    }

    // A host's clicks reach the application with the place clicked; (0, 0), which hosts send when they do not
    // know it, comes as no place.
    void passesClicksOn_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QPoint>("sent");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("click") << "Activate" << QPoint(300, 200) << QPoint(300, 200);
        QTest::newRow("click, no place") << "Activate" << QPoint(0, 0) << QPoint();
        QTest::newRow("middle click") << "SecondaryActivate" << QPoint(12, 790) << QPoint(12, 790);
        QTest::newRow("menu") << "ContextMenu" << QPoint(1250, 30) << QPoint(1250, 30);
    }
    void passesClicksOn()
    {
        QFETCH(QString, method);
        QFETCH(QPoint, sent);
        QFETCH(QPoint, at);
        const QDBusConnection app = QDBusConnection::connectToBus(m_address, "click-app");
        const QDBusConnection host = QDBusConnection::connectToBus(m_address, "click-host");
        StatusNotifierItem item(app, "brambin", "Brambin");
        item.setVisible(true);
        QSignalSpy activated(&item, &StatusNotifierItem::activated);
        QSignalSpy secondary(&item, &StatusNotifierItem::secondaryActivated);
        QSignalSpy menu(&item, &StatusNotifierItem::contextMenuRequested);

        QDBusMessage call = QDBusMessage::createMethodCall(item.serviceName(), StatusNotifierItem::kPath,
                                                           StatusNotifierItem::kInterface, method);
        call << sent.x() << sent.y();
        QDBusPendingCall pending = host.asyncCall(call);
        QSignalSpy& spy = method == "Activate" ? activated : method == "SecondaryActivate" ? secondary : menu;
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toPoint(), at);
        QCOMPARE(activated.count() + secondary.count() + menu.count(), 1);
        pending.waitForFinished();
        QVERIFY(!pending.isError());
    }

signals:
    void newIcon();
    void newToolTip();

private:
    PrivateSessionBus m_sessionBus;
    QString m_address;
    QThread m_watcherThread;
};

QTEST_GUILESS_MAIN(TestStatusNotifierItem)
#include "TestStatusNotifierItem.moc"
