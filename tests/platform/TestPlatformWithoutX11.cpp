#include "platform/linux/FrontmostApplicationX11.h"
#include "platform/linux/GlobalHotKeyX11.h"

#include <QGuiApplication>
#include <QTest>

// Runs offscreen, as a Wayland or headless session would look to these X11 classes.
class TestPlatformWithoutX11 : public QObject
{
    Q_OBJECT
private slots:
    // Without X11 the hot key says it is unavailable (not merely refused) and no application is in front.
    void reportsUnavailable()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        GlobalHotKeyX11 key;
        QCOMPARE(key.registerKey(2, 256), HotKey::Outcome::Unavailable);
        QVERIFY(!key.isRegistered());
        key.unregisterKey();
        FrontmostApplicationX11 front;
        QCOMPARE(front.appId(), QString());
    }
};

QTEST_MAIN(TestPlatformWithoutX11)
#include "TestPlatformWithoutX11.moc"
