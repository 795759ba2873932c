#include "SidebarFixture.h"
#include "design/Look.h"
#include "design/effects/IconMotion.h"
#include "design/effects/SlideFade.h"
#include "sidebar/view/PinDragDrop.h"
#include "sidebar/view/PinGrid.h"
#include "sidebar/view/SidebarFlyouts.h"
#include "sidebar/view/SidebarFolderList.h"
#include "sidebar/view/SidebarHeader.h"
#include "sidebar/view/SidebarNavRow.h"
#include "sidebar/view/SidebarSectionHeader.h"
#include "support/Part.h"

#include <QAccessible>
#include <QAction>
#include <QGraphicsEffect>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <functional>

Q_DECLARE_METATYPE(SidebarRow)

namespace {

using Kind = LibrarySection::Kind;
const LibrarySection kUnread = LibrarySection::fixed(Kind::Unread);
const LibrarySection kInbox = LibrarySection::fixed(Kind::Inbox);
const LibrarySection kPinned = LibrarySection::fixed(Kind::Pinned);

QImage renderOf(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

// The tooltip the list shows over its row `index`, as the pointer resting there asks for it.
QString tooltipOf(SidebarFolderList& list, int index)
{
    const QPoint at = list.rowRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, list.mapToGlobal(at));
    QApplication::sendEvent(&list, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

QStringList menuTexts(QMenu* menu)
{
    QStringList out;
    for (QAction* action : menu->actions())
        out << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return out;
}

// The region each watched widget was asked to draw, joined over every paint.
class PaintedRegions : public QObject
{
public:
    void watch(QWidget* widget) { widget->installEventFilter(this); }
    QHash<QObject*, QRegion> regions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions[watched] |= static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

QList<SavedLink> library()
{
    QList<SavedLink> links = SidebarFixture::pinned(5);
    links << SidebarFixture::link("new", "Inbox") << SidebarFixture::link("fresh", "Inbox")
          << SidebarFixture::link("ff", "Dev", 60, QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox"));
    links[0].openedAt = links[0].savedAt;
    return links;
}

} // namespace

class TestLibrarySidebar : public QObject
{
    Q_OBJECT
private slots:
    // The sidebar draws dark whatever the application's appearance; rows are 36 high and the header carries
    // the wordmark strip with the collapse button, or collapsed the application's icon and no button.
    void darkFrameAndHeader()
    {
        SidebarFixture f;
        f.desktop.setColorScheme(ColorScheme::Light);
        LibrarySidebar& sidebar = f.open(library());
        QCOMPARE(Look(f.sidebar->row(kInbox)).scheme(), ColorScheme::Dark);
        QCOMPARE(QColor(renderOf(sidebar).pixel(2, sidebar.height() - 2)), QColor(0x0C0C0D));
        QCOMPARE(sidebar.row(kUnread)->height(), 36);
        SidebarCollapseButton* collapse = sidebar.header()->findChild<SidebarCollapseButton*>("collapseButton");
        QCOMPARE(collapse->toolTip(), QStringLiteral("Hide sidebar (Super+Ctrl+S)"));
        QCOMPARE(collapse->size(), QSize(28, 24));
        QVERIFY(collapse->isVisible());
        QCOMPARE(QRectF(collapse->geometry()).center().y(), 34 / 2.0);
        QTest::mouseClick(collapse, Qt::LeftButton);
        QCOMPARE(f.calls, QStringList{"toggle"});

        sidebar.setCollapsed(true);
        f.settle();
        QVERIFY(!collapse->isVisible());
        QLabel* icon = part<QLabel>(sidebar.header(), "appIcon");
        QVERIFY(icon->isVisible());
        QCOMPARE(icon->size(), QSize(28, 28));
        QCOMPARE(icon->toolTip(), QStringLiteral("Brambin"));
    }

    // A click selects the row's section and plays that row's beats once; choosing it again plays nothing;
    // the highlight glides unless motion is reduced, when nothing glides or bumps.
    void selectionGlideAndBump_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("motion") << false;
        QTest::newRow("reduced motion") << true;
    }
    void selectionGlideAndBump()
    {
        QFETCH(bool, reduced);
        SidebarFixture f;
        if (reduced)
            f.h.defaults.setValue("animations", false);
        LibrarySidebar& sidebar = f.open(library());
        SidebarNavRow* unread = sidebar.row(kUnread);
        QTest::mouseClick(unread, Qt::LeftButton);
        QCOMPARE(f.nav.section(), kUnread);
        QCOMPARE(sidebar.bumps(kUnread), 1);
        QCOMPARE(unread->iconMotion().choreo().playing(), !reduced);
        // Half-way through the glide the highlight lies between the two rows; reduced, it is already there.
        f.h.clock.advance(std::chrono::milliseconds(60));
        const QRectF inUnread = *sidebar.highlightIn(unread);
        QCOMPARE(inUnread.top() < 0, !reduced);
        f.h.clock.advance(std::chrono::milliseconds(2000));
        f.h.scheduler.advance(std::chrono::milliseconds(2000));
        QCOMPARE(*sidebar.highlightIn(unread), QRectF(unread->rect()));
        QVERIFY(!sidebar.highlightIn(sidebar.row(kInbox)));

        QTest::mouseClick(unread, Qt::LeftButton);
        QCOMPARE(sidebar.bumps(kUnread), 1);
        QVERIFY(!unread->iconMotion().choreo().playing());
    }

    // Hover follows the last row entered; a late leave of the previous row does not clear it, and a hovered
    // icon grows unless the row is selected or motion is reduced.
    void hoverLeaveRule()
    {
        SidebarFixture f;
        LibrarySidebar& sidebar = f.open(library());
        const LibrarySection all = LibrarySection::fixed(Kind::All);
        sidebar.setPointer(kUnread, true);
        sidebar.setPointer(kInbox, true);
        sidebar.setPointer(kUnread, false);
        QCOMPARE(sidebar.hovered(), kInbox);
        sidebar.setPointer(kInbox, false);
        QVERIFY(!sidebar.hovered());

        sidebar.setPointer(kUnread, true);
        f.h.clock.advance(std::chrono::milliseconds(500));
        QCOMPARE(sidebar.row(kUnread)->iconScale(), 1.06);
        sidebar.setPointer(all, true); // All links is selected at start
        f.h.clock.advance(std::chrono::milliseconds(500));
        QCOMPARE(sidebar.row(all)->iconScale(), 1.0);
        QCOMPARE(sidebar.highlightOpacity(), 0.2);
        f.h.defaults.setValue("animations", false);
        sidebar.setPointer(kUnread, true);
        f.h.clock.advance(std::chrono::milliseconds(500));
        QCOMPARE(sidebar.row(kUnread)->iconScale(), 1.0);
    }

    // Collapsed, rows carry their counts in tooltips and dots only on Inbox and Unread; the Pinned row's
    // flyout opens after resting on it and names the tray keys; unpinning the last pin removes the grid,
    // the row and the flyout.
    void collapsedRowsAndPinnedFlyout()
    {
        SidebarFixture f;
        LibrarySidebar& sidebar = f.open(library(), true);
        QCOMPARE(sidebar.row(kUnread)->toolTip(), QStringLiteral("Unread · 7"));
        QCOMPARE(sidebar.row(LibrarySection::fixed(Kind::Napping))->toolTip(), QStringLiteral("Napping"));
        QVERIFY(sidebar.row(kUnread)->row().dot());
        QVERIFY(!sidebar.row(LibrarySection::fixed(Kind::All))->row().dot());
        QVERIFY(!sidebar.findChild<PinGrid*>("pinGrid")->isVisibleTo(&sidebar));

        HoverFlyout* flyout = sidebar.findChild<HoverFlyout*>("pinnedFlyout");
        QVERIFY(flyout);
        flyout->setOverAnchor(true);
        f.h.scheduler.advance(std::chrono::milliseconds(249));
        QVERIFY(!flyout->shown());
        f.h.scheduler.advance(std::chrono::milliseconds(1));
        QVERIFY(flyout->shown());
        QWidget* panel = flyout->popover()->findChild<QWidget*>(QStringLiteral("pinnedFlyout"));
        QVERIFY(panel);
        QCOMPARE(panel->width(), 240);
        QVERIFY(panel->findChild<QWidget*>(QStringLiteral("Ctrl+1–5 in the tray")));
        QCOMPARE(panel->findChild<PinGrid*>()->tiles().size(), 5);

        const QList<SavedLink> pins = f.store().pins().pinned();
        for (const SavedLink& pinned : pins.sliced(1))
            f.store().pins().togglePin(pinned);
        f.settle();
        // The last pin goes through the flyout's own menu, which outlives the change it makes.
        PinGridTile* last = panel->findChild<PinGrid*>()->tiles().value(0);
        QVERIFY(last);
        QCOMPARE(last->link().id, pins.first().id);
        QMenu* menu = last->makeMenu(last);
        menu->actions().first()->trigger();
        f.settle();
        QVERIFY(f.store().pins().pinned().isEmpty());
        QVERIFY(!sidebar.row(kPinned));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!sidebar.findChild<HoverFlyout*>("pinnedFlyout"));
        sidebar.setCollapsed(false);
        QVERIFY(!sidebar.findChild<PinGrid*>("pinGrid")->isVisibleTo(&sidebar));
    }

    // The grid has four equal columns 7 apart with 36-high tiles; a click views the link, the menu unpins it,
    // a tile's help is the title as plain text, and a drop of one tile's id onto another reorders the pins.
    void pinGrid()
    {
        SidebarFixture f;
        QList<SavedLink> links = library();
        links[1].title = QStringLiteral("<b>bold</b> & more");
        LibrarySidebar& sidebar = f.open(links);
        const QList<PinGridTile*> tiles = sidebar.findChild<PinGrid*>("pinGrid")->tiles();
        QCOMPARE(tiles.size(), 5);
        QCOMPARE(tiles[0]->height(), 36);
        QCOMPARE(tiles[1]->x() - tiles[0]->geometry().right() - 1, 7);
        QCOMPARE(tiles[4]->y() - tiles[0]->geometry().bottom() - 1, 7);
        QCOMPARE(tiles[0]->width(), tiles[3]->width());
        QCOMPARE(sidebar.findChild<PinGrid*>("pinGrid")->width(), 236 - 2 * 12 - 2 * 10);
        QVERIFY(tiles[1]->toolTip().contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt; &amp; more")));

        QTest::mouseClick(tiles[2], Qt::LeftButton);
        QCOMPARE(f.nav.viewing(), std::optional<QUuid>(links[2].id));

        // A drop as the tile receives it: the dragged tile's data onto the fourth tile.
        std::unique_ptr<QMimeData> dragged(tiles[0]->dragDrop().dragData());
        QVERIFY(tiles[3]->dragDrop().dropped(*dragged));
        f.settle();
        QStringList order;
        for (PinGridTile* tile : sidebar.findChild<PinGrid*>("pinGrid")->tiles())
            order << tile->link().title.left(4);
        QCOMPARE(order, QStringList({"<b>b", "pin2", "pin3", "pin0", "pin4"}));
        QMimeData foreign;
        foreign.setText(QStringLiteral("not an id"));
        QVERIFY(!tiles[0]->dragDrop().dropped(foreign));

        std::unique_ptr<QMenu> menu(sidebar.findChild<PinGrid*>("pinGrid")->tiles()[4]->makeMenu(nullptr));
        QCOMPARE(menuTexts(menu.get()), QStringList{"Unpin"});
        menu->actions().first()->trigger();
        f.settle();
        QCOMPARE(sidebar.findChild<PinGrid*>("pinGrid")->tiles().size(), 4);
    }

    // After a reorder the dropped tile glides to its new place, or is there at once under reduced motion.
    void reorderGlides_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("motion") << false;
        QTest::newRow("reduced motion") << true;
    }
    void reorderGlides()
    {
        QFETCH(bool, reduced);
        SidebarFixture f;
        if (reduced)
            f.h.defaults.setValue("animations", false);
        LibrarySidebar& sidebar = f.open(library());
        PinGrid* grid = sidebar.findChild<PinGrid*>("pinGrid");
        PinGridTile* first = grid->tiles()[0];
        f.store().pins().movePin(first->link().id, grid->tiles()[3]->link().id);
        QCOMPARE(grid->tiles()[3], first);
        QCOMPARE(first->pos() == grid->cell(3).topLeft(), reduced);
        QTRY_COMPARE(first->pos(), grid->cell(3).topLeft());
        QCOMPARE(grid->tiles()[0]->pos(), grid->cell(0).topLeft());
    }

    // Browsers show only with sources; folder rows always show their count and their menu asks the window;
    // the plus asks for a new folder; collapsed, headers become dividers without the plus.
    void browsersAndFolders()
    {
        SidebarFixture f;
        f.h.defaults.setValue(QStringLiteral("customFolders"), QStringList{QStringLiteral("A & B")});
        LibrarySidebar& sidebar = f.open(library());
        QVERIFY(sidebar.findChild<SidebarSectionHeader*>("browsersHeader")->isVisible());
        SidebarNavRow* firefox = sidebar.row(LibrarySection::browser(QStringLiteral("Firefox")));
        QVERIFY(firefox);
        QVERIFY(!sidebar.appIcon(firefox->row().appId).isNull());
        SidebarFolderList* list = part<SidebarFolderList>(sidebar, "folderList");
        const int empty = list->model().indexOf(LibrarySection::folder(QStringLiteral("A & B")));
        QVERIFY(empty > 0);
        QCOMPARE(list->model().at(empty).trailing(), SidebarRow::Trailing::Count);
        QVERIFY(!list->makeMenu(0, nullptr)); // "All folders"

        std::unique_ptr<QMenu> menu(list->makeMenu(empty, nullptr));
        QCOMPARE(menuTexts(menu.get()), QStringList({"Edit Folder…", "-", "Delete Folder…"}));
        menu->actions()[0]->trigger();
        menu->actions()[2]->trigger();
        QTest::mouseClick(
            sidebar.findChild<SidebarSectionHeader*>("foldersHeader")->findChild<QAbstractButton*>("plusButton"),
            Qt::LeftButton);
        QCOMPARE(f.calls, QStringList({"edit:A & B", "delete:A & B", "newFolder"}));
        QVERIFY(!sidebar.row(kInbox)->makeMenu(nullptr));

        QCOMPARE(sidebar.findChild<SidebarSectionHeader*>("foldersHeader")
                     ->findChild<QAbstractButton*>("plusButton")
                     ->toolTip(),
                 QStringLiteral("New folder"));
        sidebar.setCollapsed(true);
        f.settle();
        QCOMPARE(sidebar.findChild<SidebarSectionHeader*>("foldersHeader")->height(), 19);
        QVERIFY(!sidebar.findChild<SidebarSectionHeader*>("foldersHeader")
                     ->findChild<QAbstractButton*>("plusButton")
                     ->isVisible());
        QCOMPARE(tooltipOf(*list, empty), QStringLiteral("A & B"));
        QCOMPARE(tooltipOf(*list, 0), QStringLiteral("All folders · 2"));

        for (const SavedLink& link : f.store().links())
            f.store().change(
                [&link](LibraryEdit& edit) { edit.edit(link.id, [](SavedLink& l) { l.source.reset(); }); });
        f.settle();
        QVERIFY(!sidebar.findChild<SidebarSectionHeader*>("browsersHeader")->isVisible());
        QVERIFY(!sidebar.row(LibrarySection::browser(QStringLiteral("Firefox"))));
    }

    // The update card rises into its room at the top of the footer while it fades in, and sinks and fades out
    // when no update is known any more, its room going with it; under reduced motion it comes and goes at once.
    void updateCardComesAndGoes_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("motion") << false;
        QTest::newRow("reduced motion") << true;
    }
    void updateCardComesAndGoes()
    {
        using namespace std::chrono_literals;
        QFETCH(bool, reduced);
        SidebarFixture f;
        f.h.defaults.setValue(QStringLiteral("animations"), !reduced);
        LibrarySidebar& sidebar = f.open(library());
        f.update = QStringLiteral("2.4");
        sidebar.refreshFooter();
        f.settle();
        QPointer<QWidget> card = sidebar.findChild<QWidget*>(QStringLiteral("update 2.4"));
        QVERIFY(card && card->isVisible());
        QPointer<QWidget> room = card->parentWidget();
        QCOMPARE(room->height(), 60);
        auto* slide = room->findChild<SlideFade*>();
        if (!reduced) {
            QCOMPARE(card->y(), 60);
            QVERIFY(card->graphicsEffect()->isEnabled());
            f.h.clock.advance(120ms);
            slide->step();
            QVERIFY(card->y() > 0 && card->y() < 60);
            f.h.clock.advance(2s);
            slide->step();
        }
        QCOMPARE(card->geometry(), room->rect());
        QVERIFY(!card->graphicsEffect()->isEnabled());

        f.update.reset();
        sidebar.refreshFooter();
        if (!reduced) {
            QVERIFY(card->isVisible());
            f.h.clock.advance(120ms);
            slide->step();
            QVERIFY(card->y() > 0);
            f.h.clock.advance(2s);
            slide->step();
        }
        QVERIFY(!card->isVisible());
        f.settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!room && !card);
    }

    // The update card shows only expanded with a known version; collapsed, the feedback icon's flyout
    // (250 wide) opens the feedback window for each kind; Settings is the last row.
    void footer()
    {
        SidebarFixture f;
        LibrarySidebar& sidebar = f.open(library());
        QVERIFY(sidebar.findChildren<QWidget*>(QRegularExpression(QStringLiteral("^update "))).isEmpty());
        f.update = QStringLiteral("2.4");
        sidebar.refreshFooter();
        QWidget* card = part<QWidget>(sidebar, QStringLiteral("update 2.4"));
        QVERIFY(card->isVisible());
        QWidget* block = sidebar.findChild<QWidget*>(QStringLiteral("feedback block"));
        QVERIFY(block->isVisible());
        QVERIFY(block->geometry().top() > card->parentWidget()->geometry().bottom());
        QVERIFY(!sidebar.findChild<QWidget*>("feedbackIcon")->isVisible());
        QVERIFY(sidebar.row(LibrarySection::fixed(Kind::Settings)));

        sidebar.setCollapsed(true);
        f.settle();
        QVERIFY(!card->isVisible());
        QVERIFY(!block->isVisible());
        QVERIFY(sidebar.findChild<QWidget*>("feedbackIcon")->isVisible());
        HoverFlyout* flyout = sidebar.findChild<HoverFlyout*>("feedbackFlyout");
        flyout->setOverAnchor(true);
        f.h.scheduler.advance(std::chrono::milliseconds(250));
        QVERIFY(flyout->shown());
        QWidget* panel = flyout->popover()->findChild<QWidget*>(QStringLiteral("feedbackFlyout"));
        QCOMPARE(panel->width(), 250);
        const QList<FeedbackFlyoutRow*> rows = panel->findChildren<FeedbackFlyoutRow*>();
        QCOMPARE(rows.size(), 3);
        for (FeedbackFlyoutRow* row : rows)
            row->click();
        QCOMPARE(f.calls, QStringList({"feedback:bug", "feedback:idea", "feedback:review"}));
        flyout->setOverAnchor(false);
        f.h.scheduler.advance(std::chrono::milliseconds(300));
        QVERIFY(!flyout->shown());
    }

    // The highlight of a folder scrolled out of the list's sight lights no other row: not the fixed rows it
    // would stand over, in either direction of the scroll. A folder chosen elsewhere, or reached with the
    // keyboard, scrolls into sight.
    void highlightStaysInTheList()
    {
        SidebarFixture f;
        f.h.defaults.setValue("animations", false);
        QList<SavedLink> links;
        for (int i = 0; i < 40; ++i)
            links << SidebarFixture::link(QStringLiteral("l%1").arg(i),
                                          QStringLiteral("Folder %1").arg(i, 2, 10, QChar('0')));
        LibrarySidebar& sidebar = f.open(links);
        sidebar.setFixedSize(236, 600);
        f.settle();
        QScrollBar* scroll = sidebar.findChild<QScrollArea*>()->verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        SidebarFolderList* list = part<SidebarFolderList>(sidebar, "folderList");
        QWidget* viewport = sidebar.findChild<QScrollArea*>()->viewport();
        const auto inSight = [&](int index) {
            return viewport->rect().contains(
                QRect(list->mapTo(viewport, list->rowRect(index).topLeft()), list->rowRect(index).size()));
        };
        const LibrarySection first = LibrarySection::folder(QStringLiteral("Folder 00"));
        QCOMPARE(list->model().indexOf(first), 1);
        QTest::mouseClick(list, Qt::LeftButton, {}, list->rowRect(1).center());
        QCOMPARE(f.nav.section(), first);
        QCOMPARE(*sidebar.highlightIn(list), QRectF(list->rowRect(1)));
        const QList<LibrarySection> fixed{kInbox, LibrarySection::fixed(LibrarySection::Kind::All), kUnread,
                                          LibrarySection::fixed(LibrarySection::Kind::Napping),
                                          LibrarySection::fixed(LibrarySection::Kind::Archive)};
        // Every place the row can scroll to above the list, over the fixed rows and beyond them.
        for (int value = 0; value <= scroll->maximum(); value += 12) {
            scroll->setValue(value);
            f.settle();
            for (const LibrarySection& section : fixed)
                QVERIFY2(!sidebar.highlightIn(sidebar.row(section)), qPrintable(section.title()));
        }

        // Chosen from outside the sidebar while out of sight, the folder comes into the list's sight.
        const LibrarySection last = LibrarySection::folder(QStringLiteral("Folder 39"));
        scroll->setValue(0);
        f.nav.setSection(last);
        f.settle();
        QVERIFY(inSight(40));
        QCOMPARE(*sidebar.highlightIn(list), QRectF(list->rowRect(40)));

        // A row the keyboard reaches comes into sight too, whichever way the list was scrolled: Tab from the
        // row above the list to its first row, Shift+Tab from the row below it to its last.
        sidebar.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&sidebar));
        scroll->setValue(scroll->maximum());
        f.settle();
        sidebar.row(LibrarySection::fixed(LibrarySection::Kind::Archive))->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->current(), 0);
        QVERIFY(inSight(0));
        scroll->setValue(0);
        f.settle();
        sidebar.row(LibrarySection::fixed(LibrarySection::Kind::Settings))->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->current(), 40);
        QVERIFY(inSight(40));
    }

    // A browser's row that Tab reaches while the list is scrolled past it comes into the list's sight, not
    // left under the fixed rows above the list.
    void focusedBrowserRowComesIntoSight()
    {
        SidebarFixture f;
        f.h.defaults.setValue("animations", false);
        QList<SavedLink> links{SidebarFixture::link(QStringLiteral("ff"), QStringLiteral("Folder 00"), 60,
                                                    QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox"))};
        for (int i = 0; i < 40; ++i)
            links << SidebarFixture::link(QStringLiteral("l%1").arg(i),
                                          QStringLiteral("Folder %1").arg(i, 2, 10, QChar('0')));
        LibrarySidebar& sidebar = f.open(links);
        sidebar.setFixedSize(236, 600);
        f.settle();
        sidebar.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&sidebar));
        QScrollArea* area = sidebar.findChild<QScrollArea*>();
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        f.settle();
        QWidget* firefox = sidebar.row(LibrarySection::browser(QStringLiteral("Firefox")));
        QVERIFY(firefox);
        const auto inSight = [&] {
            return area->viewport()->rect().contains(
                QRect(firefox->mapTo(area->viewport(), QPoint()), firefox->size()));
        };
        QVERIFY(!inSight());
        sidebar.row(LibrarySection::fixed(LibrarySection::Kind::Archive))->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), firefox);
        QVERIFY(inSight());
    }

    // The keyboard goes through the folder list as through a run of buttons: the arrows and Tab from row to
    // row and on out of the list at either end, Return and Space choose the row it is on. Back from another
    // part of the window, it finds the row it left.
    void keyboardThroughTheFolders()
    {
        SidebarFixture f;
        QList<SavedLink> links;
        for (const char* folder : {"Dev", "Reading", "Travel"})
            links << SidebarFixture::link(QString::fromLatin1(folder), QString::fromLatin1(folder));
        LibrarySidebar& sidebar = f.open(links);
        SidebarFolderList* list = part<SidebarFolderList>(sidebar, "folderList");
        QWidget* archive = sidebar.row(LibrarySection::fixed(LibrarySection::Kind::Archive));
        QWidget* settings = sidebar.row(LibrarySection::fixed(LibrarySection::Kind::Settings));
        sidebar.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&sidebar));
        archive->setFocus(Qt::TabFocusReason);

        QTest::keyClick(archive, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->current(), 0);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(f.nav.section(), LibrarySection::fixed(LibrarySection::Kind::AllFolders));
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Tab);
        QCOMPARE(list->current(), 2);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(f.nav.section(), LibrarySection::folder(QStringLiteral("Reading")));
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->current(), 1);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->current(), 3);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), settings);
        QTest::keyClick(settings, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->current(), 3);
        QTest::keyClick(list, Qt::Key_Up);

        // Away to a control elsewhere and back, as F6 does: the same row.
        part<QAbstractButton>(sidebar, "plusButton")->setFocus(Qt::TabFocusReason);
        list->setFocus(Qt::TabFocusReason);
        QCOMPARE(list->current(), 2);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(f.nav.section(), LibrarySection::folder(QStringLiteral("Reading")));
    }

    // A folder that comes or goes while the list is scrolled and the keyboard is on a row puts in or takes out
    // just its row: the keyboard stays on its folder, the pointer's row stays hovered, the scroll stays.
    void foldersComeAndGoInPlace()
    {
        SidebarFixture f;
        QList<SavedLink> links;
        for (int i = 0; i < 60; ++i)
            links << SidebarFixture::link(QStringLiteral("l%1").arg(i),
                                          QStringLiteral("F%1").arg(i, 2, 10, QChar(u'0')));
        LibrarySidebar& sidebar = f.open(links);
        SidebarFolderList* list = part<SidebarFolderList>(sidebar, "folderList");
        QScrollBar* scroll = sidebar.findChild<QScrollArea*>()->verticalScrollBar();
        sidebar.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&sidebar));
        list->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < 31; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        const auto current = [&] { return list->model().at(list->current()).section.name(); };
        QCOMPARE(current(), QStringLiteral("F30"));
        const int scrolled = scroll->value();
        QVERIFY(scrolled > 0);
        const QPoint pointer = list->rowRect(list->current() - 2).center();
        QTest::mouseMove(list, pointer);
        const LibrarySection hovered = LibrarySection::folder(QStringLiteral("F28"));
        QCOMPARE(sidebar.hovered(), hovered);

        QSignalSpy reset(&list->model(), &QAbstractItemModel::modelReset);
        const auto change = [&](const std::function<bool(LibraryEdit&)>& edit) {
            f.store().change(edit);
            f.settle();
        };
        change([&](LibraryEdit& edit) {
            edit.prepend(SidebarFixture::link(QStringLiteral("new"), QStringLiteral("F10a")));
            return true;
        });
        QCOMPARE(list->model().at(12).section.name(), QStringLiteral("F10a"));
        QCOMPARE(current(), QStringLiteral("F30"));
        QCOMPARE(sidebar.hovered(), hovered);
        QCOMPARE(scroll->value(), scrolled);
        QCOMPARE(list->height(), 62 * list->rowRect(0).height());
        // The pointer's row is the row under it: a move after the change finds the folder now there.
        QTest::mouseMove(list, pointer + QPoint(1, 0));
        const LibrarySection nowHovered = LibrarySection::folder(QStringLiteral("F27"));
        QCOMPARE(sidebar.hovered(), nowHovered);

        const auto removeFolder = [&](const QString& folder) {
            change([&](LibraryEdit& edit) {
                return edit.removeIf([&](const SavedLink& link) { return link.folder == folder; }) > 0;
            });
        };
        removeFolder(QStringLiteral("F05"));
        QCOMPARE(current(), QStringLiteral("F30"));
        QCOMPARE(sidebar.hovered(), nowHovered);
        QCOMPARE(scroll->value(), scrolled);
        // The keyboard's own folder gone: it stays where it was, on the folder after.
        removeFolder(QStringLiteral("F30"));
        QCOMPARE(current(), QStringLiteral("F31"));
        QCOMPARE(list->model().rowCount(), 60);
        QCOMPARE(reset.size(), 0);
    }

    // Each change of the library shows at once in the rows it touches, and in no other: the fixed and browser
    // rows, the pin grid and the folder list all read as a count from scratch gives, whether the change only
    // changed counts, added or took away rows, or could only be described as a whole new list.
    void rowsFollowEachChange_data()
    {
        QTest::addColumn<QString>("change");
        for (const char* change : {"saved", "read", "moved", "archived", "pinned", "deleted", "deleted, put back"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    void rowsFollowEachChange()
    {
        QFETCH(QString, change);
        SidebarFixture f;
        LibrarySidebar& sidebar = f.open(library());
        LinkStore& store = f.store();
        const auto idOf = [&](const QString& title) {
            for (const SavedLink& link : store.links()) {
                if (link.title == title)
                    return link.id;
            }
            return QUuid();
        };
        const auto edit = [&](const QString& title, const std::function<void(SavedLink&)>& how) {
            store.change([&](LibraryEdit& e) { return e.edit(idOf(title), how); });
        };
        const SavedLink firefox = *store.find(idOf(QStringLiteral("ff")));
        const auto remove = [&] {
            store.change([&](LibraryEdit& e) {
                return e.removeIf([](const SavedLink& link) { return link.title == QStringLiteral("ff"); }) > 0;
            });
        };
        if (change == QStringLiteral("saved")) {
            store.change([](LibraryEdit& e) {
                e.prepend(SidebarFixture::link(QStringLiteral("more"), QStringLiteral("Reading")));
                return true;
            });
        } else if (change == QStringLiteral("read")) {
            edit(QStringLiteral("new"), [&](SavedLink& link) { link.openedAt = f.h.clock.now(); });
        } else if (change == QStringLiteral("moved")) {
            edit(QStringLiteral("new"), [](SavedLink& link) { link.folder = QStringLiteral("Dev"); });
        } else if (change == QStringLiteral("archived")) {
            edit(QStringLiteral("fresh"), [&](SavedLink& link) { link.archivedAt = f.h.clock.now(); });
        } else if (change == QStringLiteral("pinned")) {
            store.pins().togglePin(*store.find(idOf(QStringLiteral("new"))));
        } else {
            remove();
            if (change.endsWith(QStringLiteral("put back")))
                store.change([&](LibraryEdit& e) {
                    e.prepend(firefox);
                    return true;
                });
        }
        f.settle();

        const SidebarContent fresh =
            SidebarModel::compute(store.links(), store.folderSettings().customFolders(), f.h.clock.now());
        for (const QList<SidebarRow>* rows : {&fresh.fixed, &fresh.browsers}) {
            for (const SidebarRow& row : *rows) {
                SidebarNavRow* widget = sidebar.row(row.section);
                QVERIFY2(widget, qPrintable(row.title));
                QCOMPARE(widget->row(), row);
                QCOMPARE(widget->accessibleName(), row.title);
            }
        }
        QCOMPARE(sidebar.row(LibrarySection::browser(QStringLiteral("Firefox"))) != nullptr, !fresh.browsers.isEmpty());
        const QList<PinGridTile*> tiles = part<PinGrid>(sidebar, "pinGrid")->findChildren<PinGridTile*>();
        QCOMPARE(std::count_if(tiles.cbegin(), tiles.cend(), [](const PinGridTile* tile) { return !tile->isHidden(); }),
                 fresh.pinned.size());
        const SidebarFolderList* list = part<SidebarFolderList>(sidebar, "folderList");
        QCOMPARE(list->model().at(0), fresh.allFolders);
        QCOMPARE(list->model().rowCount(), fresh.folders.size() + 1);
        for (int row = 1; row < list->model().rowCount(); ++row)
            QCOMPARE(list->model().at(row), fresh.folders.at(row - 1).row());
        QCOMPARE(list->height(), list->model().rowCount() * list->rowRect(0).height());
    }

    // A change of counts draws the rows again only where their counts stand, and what is on screen is what
    // drawing them whole gives; a change that leaves every count alone draws no row.
    void countsDrawWhereTheyStand()
    {
        SidebarFixture f;
        LibrarySidebar& sidebar = f.open(library());
        SidebarNavRow* all = sidebar.row(LibrarySection::fixed(Kind::All));
        SidebarFolderList* list = sidebar.folderList();
        const int dev = list->model().indexOf(LibrarySection::folder(QStringLiteral("Dev")));
        QVERIFY(all && dev > 0);
        const qsizetype allBefore = all->row().count;
        PaintedRegions painted;
        for (QWidget* row : sidebar.findChildren<SidebarNavRow*>())
            painted.watch(row);
        painted.watch(list);

        f.store().edits().setNote(f.store().links().constLast(), QStringLiteral("a note"));
        f.settle();
        QVERIFY(painted.regions.isEmpty());

        // Ten more links take the counts to two digits.
        f.store().change([](LibraryEdit& edit) {
            for (int i = 0; i < 10; ++i)
                edit.prepend(SidebarFixture::link(QStringLiteral("more%1").arg(i), QStringLiteral("Dev")));
            return true;
        });
        f.settle();
        QCOMPARE(all->row().count, allBefore + 10);
        const QRect devRow = list->rowRect(dev);
        for (const auto& [widget, row] : {std::pair<QWidget*, QRect>{all, all->rect()}, {list, devRow}}) {
            const QRegion drawn = painted.regions.value(widget) & row;
            QVERIFY(!drawn.isEmpty());
            // The icon and the title stay as they were drawn.
            QVERIFY2(drawn.boundingRect().left() > row.left() + row.width() / 2, qPrintable(widget->objectName()));
            const QRect onSidebar(widget->mapTo(&sidebar, row.topLeft()), row.size());
            const QImage onScreen =
                sidebar.screen()
                    ->grabWindow(sidebar.winId(), onSidebar.x(), onSidebar.y(), onSidebar.width(), onSidebar.height())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32);
            QCOMPARE(onScreen, sidebar.grab(onSidebar).toImage().convertToFormat(QImage::Format_RGB32));
        }
    }

    // What a row draws again as it changes: nothing for no change, where the count stands for a count alone, the
    // whole row for anything else or when the title is shortened beside a count; collapsed, only a dot that comes
    // or goes.
    void changedAreaOfARow_data()
    {
        QTest::addColumn<SidebarRow>("before");
        QTest::addColumn<SidebarRow>("now");
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<QString>("drawn"); // "none", "count" or "whole"
        SidebarFolder dev{QStringLiteral("Dev"), 9};
        const SidebarRow nine = dev.row();
        dev.count = 10;
        const SidebarRow ten = dev.row();
        SidebarRow renamed = ten;
        renamed.title = QStringLiteral("Devs");
        SidebarFolder wide{QString(60, u'w'), 9};
        const SidebarRow wideNine = wide.row();
        wide.count = 10;
        SidebarRow inbox =
            SidebarModel::compute(QList<SavedLink>(), QStringList(), QDateTime::currentDateTimeUtc()).fixed.first();
        SidebarRow inboxOne = inbox;
        inboxOne.count = 1;
        SidebarRow inboxTwo = inbox;
        inboxTwo.count = 2;
        QTest::newRow("same") << nine << nine << false << "none";
        QTest::newRow("count") << nine << ten << false << "count";
        QTest::newRow("pill comes") << inbox << inboxOne << false << "count";
        QTest::newRow("title") << ten << renamed << false << "whole";
        QTest::newRow("shortened title") << wideNine << wide.row() << false << "whole";
        QTest::newRow("collapsed, no dot") << nine << ten << true << "none";
        QTest::newRow("collapsed, dot stays") << inboxOne << inboxTwo << true << "none";
        QTest::newRow("collapsed, dot comes") << inbox << inboxOne << true << "whole";
    }
    void changedAreaOfARow()
    {
        QFETCH(SidebarRow, before);
        QFETCH(SidebarRow, now);
        QFETCH(bool, collapsed);
        QFETCH(QString, drawn);
        SidebarFixture f;
        f.open(library());
        const QRectF bounds(0, 0, 212, 36);
        const QRect area = SidebarNavRow::changedArea(bounds, before, now, collapsed, false);
        if (drawn == QStringLiteral("none")) {
            QVERIFY(area.isEmpty());
        } else if (drawn == QStringLiteral("whole")) {
            QCOMPARE(area, bounds.toRect());
        } else {
            QVERIFY(!area.isEmpty());
            QVERIFY(area.left() > bounds.width() / 2);
        }
    }

    // A row of the list is drawn exactly as a row widget draws the same row: at rest, hovered, selected.
    void listRowsLookLikeRowWidgets_data()
    {
        QTest::addColumn<bool>("collapsed");
        QTest::newRow("expanded") << false;
        QTest::newRow("collapsed") << true;
    }
    void listRowsLookLikeRowWidgets()
    {
        QFETCH(bool, collapsed);
        SidebarFixture f;
        f.h.defaults.setValue("animations", false);
        QList<SavedLink> links{SidebarFixture::link("a", "Dev"), SidebarFixture::link("b", "Dev"),
                               SidebarFixture::link("c", "A very long folder name that will not fit")};
        LibrarySidebar& sidebar = f.open(links, collapsed);
        SidebarFolderList* list = part<SidebarFolderList>(sidebar, "folderList");
        f.nav.setSection(LibrarySection::folder(QStringLiteral("Dev")));
        sidebar.setPointer(LibrarySection::folder(QStringLiteral("A very long folder name that will not fit")), true);
        f.h.clock.advance(std::chrono::milliseconds(500));
        f.settle();
        const QImage painted = renderOf(*list);
        for (int index = 0; index < list->model().rowCount(); ++index) {
            SidebarNavRow widget(sidebar, list->model().at(index), list);
            widget.setGeometry(list->rowRect(index));
            widget.show();
            widget.refresh();
            f.h.clock.advance(std::chrono::milliseconds(500));
            QImage alone(list->rowRect(index).size(), QImage::Format_ARGB32_Premultiplied);
            alone.fill(Qt::transparent);
            widget.render(&alone);
            QCOMPARE(painted.copy(list->rowRect(index)), alone);
        }
    }

    // A screen reader finds each row of the list as the button it stands for, named by its title; its press
    // chooses the row, and the row the keyboard is on is the focused one.
    void screenReaderFindsTheRows()
    {
        SidebarFixture f;
        LibrarySidebar& sidebar = f.open({SidebarFixture::link("a", "Dev"), SidebarFixture::link("b", "Reading")});
        SidebarFolderList* list = part<SidebarFolderList>(sidebar, "folderList");
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(list);
        QCOMPARE(reader->childCount(), 3);
        QAccessibleInterface* reading = reader->child(2);
        QCOMPARE(reading->role(), QAccessible::Button);
        QCOMPARE(reading->text(QAccessible::Name), QStringLiteral("Reading"));
        QCOMPARE(reader->indexOfChild(reading), 2);
        QCOMPARE(reader->child(0)->text(QAccessible::Name), QStringLiteral("All folders"));
        reading->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.nav.section(), LibrarySection::folder(QStringLiteral("Reading")));

        sidebar.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&sidebar));
        sidebar.row(LibrarySection::fixed(LibrarySection::Kind::Archive))->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(reader->focusChild(), reader->child(1));
        QVERIFY(reader->child(1)->state().focused);
        QVERIFY(!reading->state().focused);

        // A folder that goes takes its item with it.
        f.store().change([&](LibraryEdit& edit) {
            return edit.removeIf([](const SavedLink& link) { return link.folder == QStringLiteral("Reading"); }) > 0;
        });
        f.settle();
        QCOMPARE(reader->childCount(), 2);
        QCOMPARE(reader->child(1)->text(QAccessible::Name), QStringLiteral("Dev"));
    }
};

QTEST_MAIN(TestLibrarySidebar)
#include "TestLibrarySidebar.moc"
