#include "platform/linux/ScreenCaptureLinux.h"
#include "support/TestDirs.h"
#include "support/WaitScale.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The desktop portal's screenshot service as far as a capture uses it: it answers the call with the
// request's path and then sends the user's answer as a Response signal on that path.
class FakePortal final : public QDBusVirtualObject
{
public:
    uint code = 0;
    QString uri;
    QVariantMap options; // of the last call

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("Screenshot"))
            return false;
        options = qdbus_cast<QVariantMap>(message.arguments().value(1));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/") +
                             message.service().mid(1).replace('.', '_') + '/' +
                             options.value("handle_token").toString();
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        QDBusMessage response =
            QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"), "Response");
        response << code << QVariantMap{{"uri", uri}};
        QTimer::singleShot(0, [connection, response] { QDBusConnection(connection).send(response); });
        return true;
    }
};

} // namespace

// The desktop's screenshot tools are stood in for by small scripts on a private PATH that record how they
// were started and, unless told to cancel, write a picture where they were asked to.
class TestScreenCaptureLinux : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDir> m_dir;
    QByteArray m_path;
    QTemporaryDir m_busDir;
    QProcess m_daemon;
    FakePortal m_portal;
    std::unique_ptr<QDBusConnection> m_portalBus;

    // A tool that records its arguments and the mode of the folder it writes into, one per line.
    void installTool(const QString& name, bool cancel)
    {
        const QString picture = m_dir->file("picture.png");
        QImage(8, 6, QImage::Format_RGB32).save(picture);
        const QString record = m_dir->file(name + ".args");
        QString script = QStringLiteral("#!/bin/sh\n"
                                        "for a in \"$@\"; do echo \"$a\" >> '%1'; done\n"
                                        "last=\"\"; for a in \"$@\"; do last=\"$a\"; done\n"
                                        "/usr/bin/stat -c %a \"$(/usr/bin/dirname \"$last\")\" >> '%1'\n")
                             .arg(record);
        if (!cancel)
            script += QStringLiteral("/bin/cp '%1' \"$last\"\n").arg(picture);
        else
            script += QStringLiteral("exit 1\n");
        const QString path = m_dir->write("bin/" + name, script.toUtf8());
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QStringList recorded(const QString& name) const
    {
        return QString::fromUtf8(m_dir->read(name + ".args")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    std::optional<QImage> capture(bool usePortal = false, bool* unavailable = nullptr)
    {
        ScreenCaptureLinux capture;
        capture.setUsePortal(usePortal);
        std::optional<QImage> result;
        capture.captureArea(this, [&result](QImage image) { result = image; });
        if (!QTest::qWaitFor([&] { return result.has_value(); }, waitLimit(10'000)))
            qFatal("the capture never ended");
        if (unavailable)
            *unavailable = capture.unavailable();
        return result;
    }

    // Starts a private session bus for the portal tests; the user's own desktop is never asked. The bus starts
    // no service on its own: a call to a portal that is not there fails at once instead of starting the
    // desktop's real portal, which would outlive the test.
    void startBus()
    {
        const QString config = m_busDir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                   "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        m_daemon.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
        QVERIFY(m_daemon.waitForStarted());
        while (!m_daemon.canReadLine())
            QVERIFY(m_daemon.waitForReadyRead(waitLimit(10'000)));
        const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        m_portalBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "fake-portal"));
        QVERIFY(m_portalBus->isConnected());
        QVERIFY(m_portalBus->registerVirtualObject("/org/freedesktop/portal/desktop", &m_portal));
    }

private slots:
    void initTestCase()
    {
        if (!QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            startBus();
    }

    void cleanupTestCase()
    {
        m_portalBus.reset();
        QDBusConnection::disconnectFromBus("fake-portal");
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    void init()
    {
        m_dir = std::make_unique<TestDir>();
        m_path = qgetenv("PATH");
        qputenv("PATH", m_dir->file("bin").toUtf8());
        QDir().mkpath(m_dir->file("bin"));
    }

    void cleanup()
    {
        qputenv("PATH", m_path);
        m_dir.reset();
    }

    // The first installed tool is started with its own argument list, writes into a private folder, and the
    // picture comes back while the file and its folder are gone.
    void toolCaptures_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QStringList>("arguments"); // before the path
        QTest::newRow("gnome first") << QStringList{"scrot", "gnome-screenshot"} << "gnome-screenshot"
                                     << QStringList{"--area", "--file"};
        QTest::newRow("spectacle") << QStringList{"scrot", "spectacle"} << "spectacle"
                                   << QStringList{"--region", "--background", "--nonotify", "--output"};
        QTest::newRow("scrot") << QStringList{"scrot"} << "scrot" << QStringList{"--select"};
    }
    void toolCaptures()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, used);
        QFETCH(QStringList, arguments);
        for (const QString& name : installed)
            installTool(name, false);

        const auto image = capture();
        QCOMPARE(image->size(), QSize(8, 6));
        const QStringList lines = recorded(used);
        QCOMPARE(lines.mid(0, arguments.size()), arguments);
        QCOMPARE(lines.size(), arguments.size() + 2);
        const QString file = lines[arguments.size()];
        QVERIFY2(QFileInfo(file).fileName().startsWith("brambin-capture-") && file.endsWith(".png"), qPrintable(file));
        QCOMPARE(lines.last(), QStringLiteral("700"));
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(!QFileInfo::exists(QFileInfo(file).path()));
    }

    // Cancelling gives nothing and leaves no file behind.
    void cancelledLeavesNothing()
    {
        installTool("scrot", true);
        const auto image = capture();
        QVERIFY(image->isNull());
        const QString file = recorded("scrot").value(1);
        QVERIFY(!file.isEmpty());
        QVERIFY(!QFileInfo::exists(QFileInfo(file).path()));
    }

    // The portal is asked first, for an interactive capture; its picture comes back and its file, the
    // desktop's own screenshot, is left where the desktop keeps it. A cancel gives nothing, and a portal
    // that fails, or a session without one, falls back to the tools (and says when there is none).
    void portal()
    {
        if (!m_portalBus)
            QSKIP("dbus-daemon is not installed");
        installTool("scrot", false);
        const QString shot = m_dir->file("portal-shot.png");
        QImage(5, 4, QImage::Format_RGB32).save(shot);
        QVERIFY(m_portalBus->registerService("org.freedesktop.portal.Desktop"));
        m_portal.uri = QUrl::fromLocalFile(shot).toString();

        m_portal.code = 0;
        QCOMPARE(capture(true)->size(), QSize(5, 4));
        QCOMPARE(m_portal.options.value("interactive"), QVariant(true));
        QVERIFY(QFileInfo::exists(shot));

        m_portal.code = 1;
        bool unavailable = true;
        QVERIFY(capture(true, &unavailable)->isNull());
        QVERIFY(!unavailable);
        QVERIFY(!QFileInfo::exists(m_dir->file("scrot.args")));

        // A portal that answers with a failure (no screenshot service behind it) leaves the tools.
        m_portal.code = 2;
        QCOMPARE(capture(true)->size(), QSize(8, 6));
        QVERIFY(QFileInfo::exists(m_dir->file("scrot.args")));
        QFile::remove(m_dir->file("scrot.args"));
        // With no tool behind the failing portal, the capture says nothing could take it.
        QFile::remove(m_dir->file("bin/scrot"));
        unavailable = false;
        QVERIFY(capture(true, &unavailable)->isNull());
        QVERIFY(unavailable);
        installTool("scrot", false);

        QVERIFY(m_portalBus->unregisterService("org.freedesktop.portal.Desktop"));
        QCOMPARE(capture(true)->size(), QSize(8, 6));
        QVERIFY(QFileInfo::exists(m_dir->file("scrot.args")));
    }

    // Without the portal or a tool there is nothing to capture with; the answer still comes, and says so.
    void nothingToCaptureWith()
    {
        bool unavailable = false;
        QVERIFY(capture(false, &unavailable)->isNull());
        QVERIFY(unavailable);
    }
};

QTEST_GUILESS_MAIN(TestScreenCaptureLinux)
#include "TestScreenCaptureLinux.moc"
