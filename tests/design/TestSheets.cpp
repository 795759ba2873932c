#include "ControlStage.h"
#include "design/ControlStyles.h"
#include "design/controls/ConfirmBox.h"
#include "design/controls/ConfirmSheet.h"
#include "design/controls/DSButton.h"
#include "design/controls/SheetHost.h"
#include "support/Part.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// A window with a field that has the focus, the way a pane holds it when a sheet is asked for; a button comes
// before the field in the Tab order, where the focus would fall if the sheet forgot where it came from.
struct Window
{
    QWidget window;
    QPushButton* ahead = new QPushButton(QStringLiteral("Show sidebar"), &window);
    QLineEdit* field = new QLineEdit(&window);

    Window()
    {
        window.resize(900, 640);
        ahead->setFocusPolicy(Qt::TabFocus);
        ahead->setGeometry(240, 20, 120, 30);
        field->setGeometry(20, 20, 200, 30);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }

    ConfirmSheet* ask(const ControlKit& kit)
    {
        auto* sheet = new ConfirmSheet(QStringLiteral("Delete “Dev”?"), QStringLiteral("The folder is empty."),
                                       QStringLiteral("Delete Folder"), kit, field);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        return sheet;
    }

    // The desktop asks the window to close, as its title bar's button does.
    void closeFromDesktop()
    {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QCoreApplication::sendEvent(window.windowHandle(), &close);
    }
};

QList<QWidget*> shownWindows()
{
    QList<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            shown.append(widget);
    return shown;
}

} // namespace

class TestSheets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

    // A sheet is drawn inside its window, centred across it over a dimming wash, and no window of its own
    // comes up; the focus moves into it, onto Cancel.
    void drawnInsideItsWindow()
    {
        ControlStage stage(true);
        Window w;
        const QList<QWidget*> before = shownWindows();
        const QRgb bare = w.window.grab().toImage().pixel(600, 600);
        QPointer<ConfirmSheet> sheet = w.ask(stage.kit);
        QCOMPARE(sheet->window(), &w.window);
        QCOMPARE(shownWindows(), before);
        QCOMPARE(SheetHost::current(&w.window), sheet.data());
        QCOMPARE(sheet->geometry(), SheetHost::placement(w.window.size(), sheet->size()));
        QCOMPARE(sheet->width(), DS::Style::confirmSheet.width);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(part<DSButton>(sheet, "cancel")));
        // A reader hears the question with the focus coming into it: a dialog named by it, the consequence its
        // description.
        QAccessibleInterface* question = QAccessible::queryAccessibleInterface(sheet.data());
        QCOMPARE(question->role(), QAccessible::Dialog);
        QCOMPARE(question->text(QAccessible::Name), QStringLiteral("Delete “Dev”?"));
        QCOMPARE(question->text(QAccessible::Description), QStringLiteral("The folder is empty."));

        const QImage shown = w.window.grab().toImage();
        // Beside the sheet the window is dimmed; inside it lies the sheet's panel.
        QVERIFY(qGray(shown.pixel(600, 600)) < qGray(bare) - 20);
        const QPoint inside = sheet->geometry().topLeft() + QPoint(DS::Style::confirmSheet.width / 2, 8);
        QVERIFY(near(shown.pixel(inside), stage.look()(DS::panel).rgb()));
        sheet->reject();
    }

    // Escape, Return (Cancel is the default) and a click on Cancel answer no; only the destructive button
    // answers yes. The sheet goes and the focus returns to the field that held it.
    void answers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Escape") << "Escape" << false;
        QTest::newRow("Return") << "Return" << false;
        QTest::newRow("Cancel clicked") << "cancel" << false;
        QTest::newRow("destructive clicked") << "confirm" << true;
    }
    void answers()
    {
        QFETCH(QString, how);
        QFETCH(bool, confirmed);
        ControlStage stage(true);
        Window w;
        bool answer = !confirmed;
        // The question waits in its own loop; the answer is given from inside it, as a person would.
        QTimer::singleShot(0, &w.window, [&w, how] {
            auto* sheet = qobject_cast<ConfirmSheet*>(SheetHost::current(&w.window));
            QVERIFY(sheet);
            if (how == QLatin1String("Escape"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else if (how == QLatin1String("Return"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            else if (how == QLatin1String("cancel"))
                QTest::mouseClick(part<DSButton>(sheet, "cancel"), Qt::LeftButton);
            else
                QTest::mouseClick(sheet->findChild<QAbstractButton*>("confirm"), Qt::LeftButton);
            // A key that answered nothing would leave the loop waiting for ever.
            if (SheetHost::current(&w.window))
                SheetHost::current(&w.window)->done(-1);
        });
        answer = ConfirmBox::ask(w.field, QStringLiteral("Empty the Archive?"), QStringLiteral("This can't be undone."),
                                 QStringLiteral("Delete 7 Links Forever"));
        QCOMPARE(answer, confirmed);
        QVERIFY(!SheetHost::current(&w.window));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.field));
    }

    // The destructive button is drawn in the danger colour and Cancel on the card, in both appearances; an
    // action that destroys nothing is drawn in the accent.
    void buttonColours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("destructive");
        QTest::newRow("light") << false << true;
        QTest::newRow("dark") << true << true;
        QTest::newRow("not destructive") << false << false;
    }
    void buttonColours()
    {
        QFETCH(bool, dark);
        QFETCH(bool, destructive);
        ControlStage stage(true);
        stage.setDark(dark);
        Window w;
        auto* sheet = new ConfirmSheet(QStringLiteral("Open 11 links?"), QStringLiteral("Each one opens."),
                                       QStringLiteral("Open 11 Tabs"), stage.kit, w.field, destructive);
        sheet->open();
        const QImage drawn = renderOf(*sheet);
        const QAbstractButton* confirm = sheet->findChild<QAbstractButton*>("confirm");
        const QPoint face = confirm->geometry().topLeft() + QPoint(5, confirm->height() / 2);
        const QColor expected = destructive ? stage.look()(DS::danger) : stage.look().accentFill();
        QVERIFY2(near(drawn.pixel(face), expected.rgb()),
                 qPrintable(QColor(drawn.pixel(face)).name() + QStringLiteral(" is not ") + expected.name()));
        const QWidget* cancel = part<DSButton>(sheet, "cancel");
        QVERIFY(near(drawn.pixel(cancel->geometry().topLeft() + QPoint(5, cancel->height() / 2)),
                     stage.look()(DS::card).rgb()));
        sheet->reject();
    }

    // A name far too long for a line (a folder's name of thousands of letters, one word) was cut off at the
    // sheet's margin mid-word: it is shortened in its middle instead, so the question keeps its start and its
    // end ("?") in sight.
    void longNameShortenedInItsMiddle()
    {
        ControlStage stage(true);
        Window w;
        const QString name = QStringLiteral("Tax") + QString(3000, QLatin1Char('x')) + QStringLiteral("4202");
        auto* sheet = new ConfirmSheet(QStringLiteral("Delete “") + name + QStringLiteral("”?"), QString(),
                                       QStringLiteral("Delete Folder"), stage.kit, w.field);
        sheet->open();
        QVERIFY(sheet->shownTitle().startsWith(QStringLiteral("Delete “Tax")));
        QVERIFY(sheet->shownTitle().endsWith(QStringLiteral("4202”?")));
        QVERIFY(sheet->shownTitle().contains(QStringLiteral("…")));
        QCOMPARE(sheet->title(), QStringLiteral("Delete “") + name + QStringLiteral("”?"));
        sheet->reject();
    }

    // While the sheet waits, the desktop cannot close the window under it, and Tab keeps to the sheet; once it
    // is answered the window closes as before.
    void windowWaitsForTheAnswer()
    {
        ControlStage stage(true);
        Window w;
        QPointer<ConfirmSheet> sheet = w.ask(stage.kit);
        w.closeFromDesktop();
        QVERIFY(w.window.isVisible());
        QVERIFY(sheet && sheet->isOpen());
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!SheetHost::current(&w.window));
        w.closeFromDesktop();
        QVERIFY(!w.window.isVisible());
    }

    // Tab and Shift+Tab go round the sheet's controls and the focus never passes through the window behind
    // it, not even for a moment (a screen reader would announce that control); Return presses Cancel from
    // either button, so a stray Return destroys nothing.
    void tabGoesRoundTheSheet()
    {
        ControlStage stage(true);
        Window w;
        auto* behind = new QPushButton(QStringLiteral("Hide sidebar"), &w.window);
        behind->setFocusPolicy(Qt::TabFocus);
        behind->show();
        QPointer<ConfirmSheet> sheet = w.ask(stage.kit);
        QWidget* cancel = part<DSButton>(sheet, "cancel");
        QWidget* confirm = sheet->findChild<QAbstractButton*>("confirm");
        QList<QWidget*> visited;
        const QMetaObject::Connection watching =
            connect(qApp, &QApplication::focusChanged, sheet, [&visited](QWidget*, QWidget* now) { visited << now; });
        QCOMPARE(QApplication::focusWidget(), cancel);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), confirm);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), cancel);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), confirm);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), cancel);
        // The window goes away after this function and moves the focus as it does: nothing may land in the list.
        disconnect(watching);
        QCOMPARE(visited, (QList<QWidget*>{confirm, cancel, confirm, cancel}));
        int result = -1;
        connect(sheet, &Sheet::finished, &w.window, [&result](int answer) { result = answer; });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), confirm);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(result, int(Sheet::Rejected));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.field));
    }

    // A sheet over a sheet: the lower one waits under a second wash; answering the top one gives the focus
    // back to the lower one.
    void sheetOverSheet()
    {
        ControlStage stage(true);
        Window w;
        QPointer<ConfirmSheet> lower = w.ask(stage.kit);
        auto* upper = new ConfirmSheet(QStringLiteral("Second?"), QString(), QStringLiteral("Go"), stage.kit, lower);
        upper->open();
        QCOMPARE(SheetHost::current(&w.window), upper);
        QVERIFY(lower->isVisible());
        QCOMPARE(upper->window(), &w.window);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(SheetHost::current(&w.window), lower.data());
        QVERIFY(lower->isAncestorOf(QApplication::focusWidget()));
        lower->reject();
    }

    // With motion the sheet slides down into place while the wash comes; under reduced motion it is in place
    // at once.
    void slidesUnlessReduced()
    {
        ControlStage stage(false);
        Window w;
        QPointer<ConfirmSheet> sheet = w.ask(stage.kit);
        const QRect rest = SheetHost::placement(w.window.size(), sheet->size());
        QVERIFY(sheet->y() < rest.y());
        QTRY_COMPARE(sheet->geometry(), rest);
        sheet->reject();

        stage.defaults.setValue("animations", false);
        sheet = w.ask(stage.kit);
        QCOMPARE(sheet->geometry(), SheetHost::placement(w.window.size(), sheet->size()));
        sheet->reject();
    }
};

QTEST_MAIN(TestSheets)
#include "TestSheets.moc"
