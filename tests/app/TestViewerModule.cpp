#include "app/ViewerModule.h"
#include "links/LinksFixture.h"
#include "motion/Motion.h"
#include "support/TestDirs.h"
#include "viewing/Blocker.h"

#include <QFile>
#include <QTest>
#include <QWidget>

// The viewer's module as the program loads it, in a program linked as Brambin is: the web engine comes with
// the module and not before it, a viewer is made from it, and a file that is missing or not the module is refused
// with its reason.
class TestViewerModule : public QObject
{
    Q_OBJECT
    LinksFixture f;
    Motion m_motion{f.h.defaults, [] { return false; }};
    Blocker m_blocker{nullptr, QStringLiteral("test"), {}};

    static bool engineMapped()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore.so");
    }

private slots:
    void initTestCase() { f.open({f.link(QStringLiteral("A"))}); }

    void refused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("not a library") << "text";
        QTest::newRow("a library but not the module") << "library";
    }
    void refused()
    {
        QFETCH(QString, kind);
        const TestDir dir;
        QString path = dir.file(ViewerModule::kFileName);
        if (kind == QLatin1String("text"))
            dir.write(ViewerModule::kFileName, "not a library");
        else if (kind == QLatin1String("library"))
            path = qEnvironmentVariable("BRAMBIN_QT_TEST_LIBRARY");
        QString error;
        QVERIFY(!ViewerModule::load(path, {m_blocker, f.workspace}, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!engineMapped());
    }

    // Last: once loaded, the module stays.
    void loadsTheEngineWithIt()
    {
        QVERIFY(!engineMapped());
        QString error;
        std::unique_ptr<ViewerModule> module =
            ViewerModule::load(qEnvironmentVariable("BRAMBIN_VIEWER_MODULE"), {m_blocker, f.workspace}, &error);
        QVERIFY2(module, qPrintable(error));
        QVERIFY(engineMapped());
        // An address the viewer refuses shows its failure without starting a page.
        SavedLink link = f.link(QStringLiteral("B"));
        link.url = QStringLiteral("ftp://b.example/");
        const LibraryViews::Services services{f.store(), f.nav, f.h.defaults, m_motion, f.h.clock, f.h.scheduler};
        const std::unique_ptr<QWidget> viewer(
            module->viewer({services, f.notice, nullptr, link, QStringLiteral("Inbox"), [] {}}));
        QVERIFY(viewer);
        QCOMPARE(viewer->metaObject()->className(), "LinkViewer");
        QVERIFY(viewer->findChild<QWidget*>(QStringLiteral("back")));
    }
};

QTEST_MAIN(TestViewerModule)
#include "TestViewerModule.moc"
