#include "ControlStage.h"
#include "design/DesignStyle.h"
#include "support/FakeScheduler.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// A list too long for its 300 × 200 box.
struct LongList
{
    QListWidget list;
    explicit LongList()
    {
        for (int i = 0; i < 100; ++i)
            list.addItem(QStringLiteral("Row %1").arg(i));
        list.resize(300, 200);
        list.setFrameShape(QFrame::NoFrame);
        // No row is current or focused: every row draws on the plain background.
        list.setFocusPolicy(Qt::NoFocus);
        list.setCurrentRow(-1);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
    }
    // Whether any pixel of the bar's strip differs from the list's background.
    bool barDrawn()
    {
        const QImage drawn = renderOf(list);
        const QRgb background = drawn.pixel(150, 100 + 12); // between rows' text, away from the strip
        for (int x = list.width() - DS::Style::scrollBar.extent; x < list.width(); ++x)
            for (int y = 0; y < list.height(); y += 2)
                if (!near(drawn.pixel(x, y), background, 8))
                    return true;
        return false;
    }
};

// A menu with every kind of item: a ticked choice, a key hint, a separator, a submenu and a destructive item.
struct FullMenu
{
    QMenu menu;
    QMenu sub{QStringLiteral("Move to")};
    QAction* ticked;
    QAction* hinted;
    QAction* destructive;
    FullMenu()
    {
        ticked = menu.addAction(QStringLiteral("Newest first"));
        ticked->setCheckable(true);
        ticked->setChecked(true);
        menu.addAction(QStringLiteral("Oldest first"))->setCheckable(true);
        hinted = menu.addAction(QStringLiteral("Settings…\t⌘,"));
        menu.addSeparator();
        sub.addAction(QStringLiteral("Dev"));
        menu.addMenu(&sub);
        destructive = menu.addAction(QStringLiteral("Delete Folder…"));
        DesignStyle::markDestructive(destructive);
        menu.ensurePolished();
        menu.resize(menu.sizeHint());
    }
    QImage drawn() { return menu.grab().toImage(); }
    // Whether the item's row holds a pixel of the colour.
    bool rowHolds(QAction* action, const QColor& color)
    {
        const QImage image = drawn();
        const QRect row = menu.actionGeometry(action);
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                if (near(image.pixel(x, y), color.rgb(), 24) && qAlpha(image.pixel(x, y)) > 200)
                    return true;
        return false;
    }
};

} // namespace

class TestDesignStyle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

    // A scroll bar lies over the content (the rows keep the whole width), shows when the content scrolls and
    // fades a moment after the last scroll; while the pointer rests on it, it stays.
    void scrollBarsOverlay()
    {
        ControlStage stage(true);
        FakeScheduler scheduler(stage.clock);
        stage.design.setScheduler(&scheduler);
        LongList l;
        QCOMPARE(l.list.viewport()->width(), l.list.width());
        QScrollBar* bar = l.list.verticalScrollBar();
        QVERIFY(bar->isVisible());
        // It may show as the list first lays out, and goes after the moment.
        scheduler.advance(std::chrono::milliseconds(DS::Style::scrollBar.lingerMs));
        QVERIFY(!l.barDrawn());

        const QPointF at(150, 100);
        QWheelEvent wheel(at, l.list.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(l.list.viewport(), &wheel);
        QVERIFY(bar->value() > 0);
        QVERIFY(l.barDrawn());
        scheduler.advance(std::chrono::milliseconds(DS::Style::scrollBar.lingerMs - 100));
        QVERIFY(l.barDrawn());
        scheduler.advance(std::chrono::milliseconds(200));
        QVERIFY(!l.barDrawn());

        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(bar, &enter);
        QVERIFY(l.barDrawn());
        scheduler.advance(std::chrono::seconds(5));
        QVERIFY(l.barDrawn());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(bar, &leave);
        scheduler.advance(std::chrono::seconds(1));
        QVERIFY(!l.barDrawn());
    }

    // The thumb is a thin capsule in the thumb colour of the appearance it lies in.
    void thumbColour_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void thumbColour()
    {
        QFETCH(bool, dark);
        ControlStage stage(true);
        stage.setDark(dark);
        LongList l;
        QScrollBar* bar = l.list.verticalScrollBar();
        DesignStyle::flashScrollBar(bar);
        const QImage drawn = renderOf(l.list);
        // Middle of the capsule: 2 points in from the edge, half its thickness wide; near the top (value 0).
        const int x = l.list.width() - DS::Style::scrollBar.thumbMargin - DS::Style::scrollBar.thumb / 2 - 1;
        const QColor under = drawn.pixel(l.list.width() - DS::Style::scrollBar.extent + 1, 12);
        QVERIFY(near(under.rgb(), stage.look()(DS::card).rgb(), 6)); // the rows show through beside the thumb
        QColor veil = stage.look()(DS::scrollThumb);
        const double a = veil.alphaF();
        const QColor expected =
            QColor::fromRgbF(under.redF() * (1 - a) + veil.redF() * a, under.greenF() * (1 - a) + veil.greenF() * a,
                             under.blueF() * (1 - a) + veil.blueF() * a);
        QVERIFY2(near(drawn.pixel(x, 12), expected.rgb(), 6),
                 qPrintable(QColor(drawn.pixel(x, 12)).name() + QStringLiteral(" is not ") + expected.name()));
    }

    // Menus lie on the card with rounded corners, items 26 points high and separators 9, the ticked choice
    // carries the accent's check mark, the hint is the key helper's, and a destructive item reads in the
    // danger colour, in both appearances.
    void menus_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void menus()
    {
        QFETCH(bool, dark);
        ControlStage stage(true);
        stage.setDark(dark);
        FullMenu m;
        QCOMPARE(m.menu.actionGeometry(m.ticked).height(), DS::Style::menu.itemHeight);
        QCOMPARE(m.menu.actionGeometry(m.menu.actions().at(3)).height(), DS::Style::menu.separatorHeight);
        QCOMPARE(m.menu.actionGeometry(m.ticked).left(), DS::Style::menu.padding);

        const QImage image = m.drawn();
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0); // the rounded corner is clear
        const QRect ticked = m.menu.actionGeometry(m.ticked);
        QVERIFY(near(image.pixel(ticked.right() - 4, ticked.center().y()), stage.look()(DS::card).rgb()));
        QVERIFY(m.rowHolds(m.ticked, stage.look().accent()));
        QVERIFY(!m.rowHolds(m.menu.actions().at(1), stage.look().accent()));
        QVERIFY(m.rowHolds(m.destructive, stage.look()(DS::danger)));
        QVERIFY(!m.rowHolds(m.ticked, stage.look()(DS::danger)));

        // The item under the pointer is washed with the accent.
        m.menu.setActiveAction(m.hinted);
        const QImage active = m.drawn();
        const QRect hinted = m.menu.actionGeometry(m.hinted);
        QVERIFY(!near(active.pixel(hinted.center().x(), hinted.top() + 3), stage.look()(DS::card).rgb(), 1));
        // The hint reads as the key helper names the keys: "Ctrl+," makes the item wider than its title.
        QVERIFY(m.menu.sizeHint().width() > QFontMetrics(m.menu.font()).horizontalAdvance("Settings…Ctrl+,"));
    }

    // A title may be the user's (a folder's name): a menu draws it as one isolated run without its direction
    // controls, as rows draw names, while the action's text, which a screen reader reads, carries no marks. A
    // name that starts right to left reads as it would alone; an override inside it changes nothing.
    void menuTitlesDrawIsolated_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("drawnAs");
        QTest::newRow("right to left first") << QStringLiteral("\u05D0abc") << QStringLiteral("abc\u05D0");
        QTest::newRow("an override inside") << QStringLiteral("abc\u202Edef") << QStringLiteral("abcdef");
    }
    void menuTitlesDrawIsolated()
    {
        QFETCH(QString, title);
        QFETCH(QString, drawnAs);
        ControlStage stage(true);
        const auto drawn = [](const QString& text) {
            QMenu menu;
            menu.addAction(text);
            menu.ensurePolished();
            menu.resize(menu.sizeHint());
            return menu.grab().toImage();
        };
        QCOMPARE(drawn(title), drawn(drawnAs));
    }
};

QTEST_MAIN(TestDesignStyle)
#include "TestDesignStyle.moc"
