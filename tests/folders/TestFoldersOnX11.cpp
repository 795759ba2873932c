#include "FoldersFixture.h"
#include "design/controls/ConfirmSheet.h"
#include "design/controls/SheetHost.h"
#include "folders/view/FolderCard.h"
#include "folders/view/FoldersPane.h"
#include "platform/X11TestMain.h"
#include "support/SteadyPicture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

// Moves the pointer to the middle of `widget` and clicks, holding `key` ("ctrl", "shift") when given.
bool click(QWidget* widget, const QString& key = {})
{
    const QPoint at = widget->mapToGlobal(QPoint(widget->width() / 2, 60));
    QStringList args{QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
    if (!key.isEmpty())
        args << QStringLiteral("keydown") << key;
    args << QStringLiteral("click") << QStringLiteral("1");
    if (!key.isEmpty())
        args << QStringLiteral("keyup") << key;
    return xdotool(args);
}

} // namespace

class TestFoldersOnX11 : public QObject
{
    Q_OBJECT
private slots:
    // With real X input: Ctrl-click and Shift-click pick folders, Delete asks in a real message box, its
    // destructive button deletes them, and the store's Undo brings them back.
    void pickAndDeleteWithRealInput()
    {
        if (const QString missing = missingX11({"xdotool"}); !missing.isEmpty())
            QSKIP(qPrintable(missing));

        using F = FoldersFixture;
        FoldersFixture f({F::link(QStringLiteral("Design")), F::link(QStringLiteral("Dev")),
                          F::link(QStringLiteral("Video")), F::link(QStringLiteral("Video"))},
                         {QStringLiteral("News")});
        FoldersPane pane(*f.h.store, f.h.defaults, *f.kit, nullptr);
        pane.resize(1000, 700);
        pane.move(0, 0);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        pane.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&pane));

        QVERIFY(click(pane.card(QStringLiteral("Dev")), QStringLiteral("ctrl")));
        QTRY_COMPARE(pane.pick().count(), 1);
        QVERIFY(click(pane.card(QStringLiteral("Video")), QStringLiteral("shift")));
        QTRY_COMPARE(pane.pick().count(), 3); // Dev, News, Video

        // Answer the real question by clicking its destructive button, once its sheet is on screen inside the
        // page's window. The question runs its own event loop, so a timer watches for it.
        QString title;
        QTimer watch;
        watch.setInterval(50);
        connect(&watch, &QTimer::timeout, this, [&title, &watch, &pane] {
            auto* sheet = qobject_cast<ConfirmSheet*>(SheetHost::current(&pane));
            if (!sheet || !sheet->findChild<QAbstractButton*>("confirm")->isVisible())
                return;
            watch.stop();
            title = sheet->title();
            QAbstractButton* button = sheet->findChild<QAbstractButton*>("confirm");
            const QPoint at = button->mapToGlobal(button->rect().center());
            QProcess::startDetached(QStringLiteral("xdotool"),
                                    {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                     QStringLiteral("click"), QStringLiteral("1")});
        });
        watch.start();
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Delete")}));
        QTRY_COMPARE(f.h.store->folderNames(), QStringList{"Design"});
        QCOMPARE(title, QStringLiteral("Delete 3 folders?"));
        QVERIFY(pane.pick().isEmpty());

        // A picture of the screen for whoever checks the run: the page after the delete.
        steadyPicture(QGuiApplication::primaryScreen())
            .save(QDir::currentPath() + QStringLiteral("/folders-after-delete.png"));
        f.h.notice.shown.last().undo();
        QCOMPARE(f.h.store->folderNames(), (QStringList{"Design", "Dev", "News", "Video"}));
        QTRY_VERIFY(pane.card(QStringLiteral("Video")));
    }
};

BRAMBIN_X11_APP_TEST_MAIN(QApplication, TestFoldersOnX11)

#include "TestFoldersOnX11.moc"
