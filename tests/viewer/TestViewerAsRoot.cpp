#include "links/LinksFixture.h"
#include "motion/Motion.h"
#include "support/XvfbSession.h"
#include "viewer/FailurePanel.h"
#include "viewer/LinkViewer.h"
#include "viewer/ViewerEngine.h"
#include "viewer/ViewerModel.h"
#include "viewing/Blocker.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <unistd.h>

// The viewer as a root user runs it: the web engine's sandbox is not switched off, as nobody asked for that.
class TestViewerAsRoot : public QObject
{
    Q_OBJECT
private slots:
    // The engine is never started (it would end the whole process), the failure panel says why, its whole
    // sentence laid out at the label's own width so the remedy is read, and the application goes on: a
    // second viewer says the same.
    void saysWhyAndGoesOn()
    {
        if (::geteuid() != 0)
            QSKIP("runs only as root");
        LinksFixture f;
        SavedLink link = f.link("A");
        link.url = QStringLiteral("http://127.0.0.1:9/page.html");
        f.open({link});
        Motion motion(f.h.defaults);
        Blocker blocker(nullptr, QStringLiteral("test"), {});
        ViewerEngine engine({blocker, f.workspace, f.h.clock, f.h.scheduler, &f.notice});
        for (int i = 0; i < 2; ++i) {
            LinkViewer viewer({f.store(), engine, f.h.defaults, motion, f.h.clock}, link, QStringLiteral("Inbox"),
                              [] {});
            viewer.resize(900, 600);
            viewer.show();
            QVERIFY(QTest::qWaitForWindowExposed(&viewer));
            QCOMPARE(viewer.findChild<FailurePanel*>()->message(), ViewerEngine::kRootProblem);
            QVERIFY(viewer.findChild<FailurePanel*>()->isVisible());
            const QLabel* sentence = viewer.findChild<QLabel*>("message");
            const QRect needed =
                sentence->fontMetrics().boundingRect(QRect(0, 0, sentence->contentsRect().width(), 10000),
                                                     Qt::TextWordWrap | Qt::AlignHCenter, sentence->text());
            QVERIFY2(sentence->contentsRect().height() >= needed.height(),
                     qPrintable(QStringLiteral("%1 high for %2").arg(sentence->height()).arg(needed.height())));
            QVERIFY(!viewer.model().webView());
        }
    }
};

int main(int argc, char** argv)
{
    XvfbSession xvfb;
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    qputenv("QT_QPA_PLATFORM", xvfb.running() ? "xcb" : "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestViewerAsRoot test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestViewerAsRoot.moc"
