#include "platform/linux/ScreenCaptureLinux.h"
#include "support/TestDirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// The desktop's screenshot tools are stood in for by small scripts on a private PATH that record how they
// were started and, unless told to cancel, write a picture where they were asked to.
class TestScreenCaptureLinux : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDir> m_dir;
    QByteArray m_path;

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

    std::optional<QImage> capture()
    {
        ScreenCaptureLinux capture;
        capture.setUsePortal(false);
        std::optional<QImage> result;
        capture.captureArea(this, [&result](QImage image) { result = image; });
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 10'000))
            qFatal("the capture never ended");
        return result;
    }

private slots:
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

    // Without the portal or a tool there is nothing to capture with; the answer still comes.
    void nothingToCaptureWith() { QVERIFY(capture()->isNull()); }
};

QTEST_GUILESS_MAIN(TestScreenCaptureLinux)
#include "TestScreenCaptureLinux.moc"
