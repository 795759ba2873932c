#include "ControlStage.h"
#include "design/ControlStyles.h"
#include "design/controls/DSSearch.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/PaneBar.h"
#include "support/Settle.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString kSubtitle = QStringLiteral("128 links · 12 unread");

double subtitleWidth(const QString& text)
{
    return QFontMetricsF(PaneBar::subtitleFont()).horizontalAdvance(text);
}

double titleWidth(const QString& text)
{
    return std::ceil(QFontMetricsF(PaneBar::titleFont()).horizontalAdvance(text));
}

QList<DSSegmented::Option> layouts()
{
    return {{QStringLiteral("list"), QStringLiteral("List")},
            {QStringLiteral("grid"), QStringLiteral("Grid")},
            {QStringLiteral("compact"), {}}};
}

void enter(QWidget* widget)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

class TestPaneBar : public QObject
{
    Q_OBJECT
private slots:
    // The subtitle shows whole, else its first fact, else nothing; never a cut text.
    void subtitleShortens_data()
    {
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<double>("room");
        QTest::addColumn<QString>("shown");
        const QString one = QStringLiteral("Everything saved this week");
        QTest::newRow("room for all") << kSubtitle << subtitleWidth(kSubtitle) << kSubtitle;
        QTest::newRow("one point short") << kSubtitle << subtitleWidth(kSubtitle) - 1 << QStringLiteral("128 links");
        QTest::newRow("first fact exactly")
            << kSubtitle << subtitleWidth(QStringLiteral("128 links")) << QStringLiteral("128 links");
        QTest::newRow("not even the first fact")
            << kSubtitle << subtitleWidth(QStringLiteral("128 links")) - 1 << QString();
        QTest::newRow("one fact too long") << one << subtitleWidth(one) - 1 << QString();
        QTest::newRow("no room") << kSubtitle << 0.0 << QString();
    }
    void subtitleShortens()
    {
        QFETCH(QString, subtitle);
        QFETCH(double, room);
        QFETCH(QString, shown);
        QCOMPARE(PaneBar::fitted(subtitle, QFontMetricsF(PaneBar::subtitleFont()), room), shown);
    }

    // As the window narrows the texts keep their room longest: the search field gives up its width first (down
    // to 140) so the whole subtitle stays, then the subtitle its later facts (the field taking its width back),
    // then the title is shortened to its least so the count stays, and only then does the subtitle go.
    void narrowingBarGivesTheTextsRoomFirst()
    {
        ControlStage stage(true);
        const QString name = QStringLiteral("Reading list");
        PaneBar bar(name, kSubtitle);
        bar.setIcon(QStringLiteral("tray-duotone"));
        auto* search = new DSSearch(QStringLiteral("Search"), stage.kit);
        bar.setTrailing(search);
        bar.show();
        const double title = 22 + 8 + titleWidth(name);
        const double whole = subtitleWidth(kSubtitle);
        const double first = subtitleWidth(QStringLiteral("128 links"));
        // Padding, and the gaps around the subtitle and before the controls.
        const double fixed = 20 + 10 + 16 + 10 + 20;
        const auto at = [&](double width) {
            bar.resize(int(std::ceil(width)), 64);
            return bar.shownSubtitle();
        };
        QCOMPARE(at(fixed + title + whole + 220 + 1), kSubtitle);
        QCOMPARE(search->width(), 220);
        QCOMPARE(at(fixed + title + whole + 180 + 1), kSubtitle);
        QVERIFY(search->width() >= 140 && search->width() < 220);
        QCOMPARE(bar.titleRect().width(), title);
        QCOMPARE(at(fixed + title + whole + 140 - 3), QStringLiteral("128 links"));
        QVERIFY(search->width() > 140);
        QCOMPARE(bar.titleRect().width(), title);
        QCOMPARE(at(fixed + 22 + 8 + DS::Style::paneBar.titleLeast + first + 140 + 2), QStringLiteral("128 links"));
        QVERIFY(bar.titleRect().width() < title && bar.titleRect().width() >= 22 + 8 + DS::Style::paneBar.titleLeast);
        QCOMPARE(search->width(), 140);
        QCOMPARE(at(fixed + 22 + 8 + DS::Style::paneBar.titleLeast + first + 140 - 10), QString());
        QCOMPARE(bar.height(), 64);
        QCOMPARE(search->geometry().right() + 1, bar.width() - 20);
    }

    // In the bar's row of controls the field grows to 340 while focused, and the other controls make room.
    void focusedFieldGrowsInTheBar()
    {
        ControlStage stage(true);
        PaneBar bar(QStringLiteral("Inbox"), kSubtitle);
        auto* controls = new QWidget;
        auto* row = new QHBoxLayout(controls);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        auto* search = new DSSearch(QStringLiteral("Search"), stage.kit);
        row->addWidget(search);
        row->addWidget(new QWidget);
        bar.setTrailing(controls);
        bar.resize(1200, 64);
        bar.show();
        QVERIFY(processUntil([&] { return search->width() == 220; }));
        search->field()->setFocus();
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(search->field(), &in);
        QVERIFY(processUntil([&] { return search->width() == 340; }));
        QCOMPARE(controls->geometry().right() + 1, 1200 - 20);
    }

    // The expand button comes first while it shows; without it the title is the first thing in the bar.
    void expandButtonLeadsTheBar()
    {
        PaneBar bar(QStringLiteral("Inbox"), kSubtitle);
        auto* expand = new QWidget;
        expand->setFixedSize(30, 28);
        bar.setLeading(expand);
        bar.resize(800, 64);
        bar.show();
        QCOMPARE(expand->geometry(), QRect(20, 18, 30, 28));
        QCOMPARE(bar.titleRect().left(), 60.0);
        expand->hide();
        QCOMPARE(bar.titleRect().left(), 20.0);
    }

    // Items are sized by their content: 12 points each side of a label, 9 of an icon alone; an icon-only item
    // is named by its help text, or by its value without one, and shows the help as its tooltip.
    void segmentedItemsAreSizedAndNamed()
    {
        ControlStage stage;
        DSSegmented control(layouts(), QStringLiteral("list"), stage.kit);
        control.setIcons({{QStringLiteral("compact"), QStringLiteral("rows-duotone")},
                          {QStringLiteral("grid"), QStringLiteral("squares-four-duotone")}});
        control.setHelps({{QStringLiteral("compact"), QStringLiteral("Compact rows")}});
        QAbstractButton* compact = control.item(QStringLiteral("compact"));
        QCOMPARE(compact->width(), 9 + 16 + 9);
        QCOMPARE(compact->height(), 24);
        QCOMPARE(compact->accessibleName(), QStringLiteral("Compact rows"));
        QCOMPARE(compact->toolTip(), QStringLiteral("Compact rows"));
        QCOMPARE(control.item(QStringLiteral("grid"))->accessibleName(), QStringLiteral("Grid"));
        QCOMPARE(control.height(), 28);
        control.setHelps({});
        QCOMPARE(control.item(QStringLiteral("compact"))->accessibleName(), QStringLiteral("compact"));
    }

    // A click selects the item at once (labels switch without animation) and the pill slides there on the
    // place spring; a change from outside slides it the same way; with motion reduced it jumps.
    void pillSlidesAfterClicksAndOutsideChanges()
    {
        for (const bool reduced : {false, true}) {
            ControlStage stage(reduced);
            DSSegmented control(layouts(), QStringLiteral("list"), stage.kit);
            control.show();
            QSignalSpy changed(&control, &DSSegmented::selectionChanged);
            const QRectF list = control.item(QStringLiteral("list"))->geometry();
            const QRectF grid = control.item(QStringLiteral("grid"))->geometry();
            QCOMPARE(control.pillRect(), list);

            QTest::mouseClick(control.item(QStringLiteral("grid")), Qt::LeftButton);
            QCOMPARE(control.selection(), QStringLiteral("grid"));
            QCOMPARE(control.activeValue(), QStringLiteral("grid"));
            QCOMPARE(changed.size(), 1);
            QCOMPARE(control.pillRect(), reduced ? grid : list);
            if (!reduced) {
                stage.step(100ms);
                QVERIFY(control.pillRect().left() > list.left() && control.pillRect().left() < grid.left() + 3);
                stage.step(2s);
                QCOMPARE(control.pillRect(), grid);
            }

            QVERIFY(control.item(QStringLiteral("grid"))->isChecked());
            QVERIFY(!control.item(QStringLiteral("list"))->isChecked());
            control.setSelection(QStringLiteral("list"));
            QVERIFY(control.item(QStringLiteral("list"))->isChecked());
            QVERIFY(!control.item(QStringLiteral("grid"))->isChecked());
            QCOMPARE(changed.size(), 2);
            QCOMPARE(control.pillRect(), reduced ? list : grid);
            stage.step(2s);
            QCOMPARE(control.pillRect(), list);
        }
    }

    // A selection changed before the control appears leaves the pill standing on it: nothing slides.
    void changeBeforeShownSlidesNothing()
    {
        ControlStage stage;
        DSSegmented control(layouts(), QStringLiteral("list"), stage.kit);
        control.setSelection(QStringLiteral("grid"));
        control.show();
        QVERIFY(!control.sliding());
        QCOMPARE(control.pillRect(), QRectF(control.item(QStringLiteral("grid"))->geometry()));
    }

    // The pointer's wash follows the item under it only, and goes when the pointer leaves the control.
    void hoverWashFollowsThePointer()
    {
        ControlStage stage;
        DSSegmented control(layouts(), QStringLiteral("list"), stage.kit);
        control.show();
        QWidget* grid = control.item(QStringLiteral("grid"));
        QWidget* compact = control.item(QStringLiteral("compact"));
        enter(grid);
        leave(grid);
        enter(compact);
        stage.step(1s);
        const QImage image = renderOf(control);
        const QPoint inGrid = grid->geometry().center(), inCompact = compact->geometry().center() + QPoint(0, 8);
        const QRgb track = stage.look()(DS::segmentTrack).rgb();
        QVERIFY(near(image.pixel(inGrid.x(), inGrid.y() + 8), track));
        QVERIFY(!near(image.pixel(inCompact), track, 1));
        leave(compact);
        leave(&control);
        stage.step(1s);
        QVERIFY(near(renderOf(control).pixel(inCompact), track));
    }
};

QTEST_MAIN(TestPaneBar)
#include "TestPaneBar.moc"
