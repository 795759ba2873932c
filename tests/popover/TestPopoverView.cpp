#include "PopoverFixture.h"
#include "design/Look.h"
#include "design/ScreenStyles.h"
#include "linkactions/view/SystemPasteboard.h"
#include "motion/Motion.h"
#include "popover/view/EmptyState.h"
#include "popover/view/FolderChip.h"
#include "popover/view/LinkRowDelegate.h"
#include "popover/view/PinTile.h"
#include "popover/view/PopoverFooter.h"
#include "popover/view/PopoverHeader.h"
#include "popover/view/PopoverList.h"
#include "popover/view/PopoverSearch.h"
#include "popover/view/PopoverView.h"
#include "popover/view/ReviewCard.h"
#include "popover/view/UpdateStrip.h"
#include "support/HeardNotices.h"
#include "support/MenuActions.h"
#include "support/NoFileOverride.h"
#include "sync/SyncEngine.h"
#include "sync/SyncStatus.h"
#include "toasts/NoticeModel.h"
#include "toasts/Problems.h"
#include "toasts/view/NoticeHost.h"
#include "widgets/Keycap.h"
#include "widgets/MoveToMenu.h"
#include "widgets/ProblemStrip.h"
#include "widgets/TokenLabel.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace std::chrono_literals;

namespace {

// The popover's content over a store, drawn offscreen.
struct ViewFixture : PopoverFixture
{
    Motion motion{h.defaults};
    std::unique_ptr<PopoverView> view;

    PopoverView& show(const QList<SavedLink>& links)
    {
        open(links);
        view = std::make_unique<PopoverView>(*content, motion, nullptr);
        view->resize(view->sizeHint());
        // Shown (offscreen), so that every section is laid out as in the popover's window.
        view->show();
        return *view;
    }

    QList<SavedLink> folders(int count, const QString& folder = QStringLiteral("Dev"))
    {
        QList<SavedLink> out;
        for (int i = 0; i < count; ++i)
            out << link(QStringLiteral("l%1").arg(i), QStringLiteral("https://l%1.example/").arg(i), folder, 60 + i);
        return out;
    }
};

// The popover's parts, found by name.
PopoverHeader* headerOf(const PopoverView& view)
{
    return view.findChild<PopoverHeader*>("header");
}

UpdateStrip* updateStripOf(const PopoverView& view)
{
    return view.findChild<UpdateStrip*>("updateStrip");
}

PopoverSearch* searchOf(const PopoverView& view)
{
    return view.findChild<PopoverSearch*>("search");
}

QWidget* pinStripOf(const PopoverView& view)
{
    return view.findChild<QWidget*>("pinStrip");
}

QWidget* chipRowOf(const PopoverView& view)
{
    return view.findChild<QWidget*>("chipRow");
}

PopoverList* listOf(const PopoverView& view)
{
    return view.findChild<PopoverList*>("list");
}

EmptyState* emptyStateOf(const PopoverView& view)
{
    return view.findChild<EmptyState*>("emptyState");
}

ReviewCard* reviewCardOf(const PopoverView& view)
{
    return view.findChild<ReviewCard*>("reviewCard");
}

PopoverFooter* footerOf(const PopoverView& view)
{
    return view.findChild<PopoverFooter*>("footer");
}

// The folder chips and the pin tiles, in their order.
QList<FolderChip*> chipsOf(const PopoverView& view)
{
    return view.findChildren<FolderChip*>();
}

QList<PinTile*> pinTilesOf(const PopoverView& view)
{
    return view.findChildren<PinTile*>();
}

} // namespace

class TestPopoverView : public QObject
{
    Q_OBJECT
private slots:
    // An empty library: the fish, "Nothing plucked yet" and how to pluck with the shortcut; no chips, no
    // pins, no list; the header counts 0 links and shows the shortcut's keys.
    void emptyLibrary()
    {
        ViewFixture f;
        PopoverView& view = f.show({});
        QCOMPARE(view.width(), 384);
        QVERIFY(listOf(view)->isHidden());
        QVERIFY(chipRowOf(view)->isHidden());
        QVERIFY(pinStripOf(view)->isHidden());
        QVERIFY(updateStripOf(view)->isHidden());
        QVERIFY(!emptyStateOf(view)->isHidden());
        QCOMPARE(emptyStateOf(view)->icon(), QStringLiteral("fish-simple-duotone"));
        QCOMPARE(emptyStateOf(view)->title(), QStringLiteral("Nothing plucked yet"));
        QCOMPARE(emptyStateOf(view)->hint(),
                 QStringLiteral("Press Ctrl+D in Firefox, Chrome, Chromium, Brave or Edge."));
        QCOMPARE(headerOf(view)->countText(), QStringLiteral("0 links"));
        QCOMPARE(headerOf(view)->shortcutKeys(), (QStringList{"Ctrl", "D"}));
    }

    // A search without matches names the query, as typed, and gives no hint.
    void noMatch()
    {
        ViewFixture f;
        PopoverView& view = f.show(f.folders(2));
        QTest::keyClicks(searchOf(view)->editor(), QStringLiteral("zz "));
        QCOMPARE(f.content->query(), QStringLiteral("zz "));
        QVERIFY(listOf(view)->isHidden());
        QCOMPARE(emptyStateOf(view)->icon(), QStringLiteral("magnifying-glass-duotone"));
        QCOMPARE(emptyStateOf(view)->title(), QStringLiteral("No links match “zz ”"));
        QVERIFY(emptyStateOf(view)->hint().isEmpty());
    }

    // The list is as tall as its rows plus 8 points, at most 400, and the popover grows with it.
    void listHeight_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("height");
        QTest::newRow("one row") << 1 << 57;
        QTest::newRow("three rows") << 3 << 155;
        QTest::newRow("exactly full") << 8 << 400;
        QTest::newRow("scrolls") << 30 << 400;
    }
    void listHeight()
    {
        QFETCH(int, rows);
        QFETCH(int, height);
        ViewFixture f;
        PopoverView& view = f.show(f.folders(rows));
        QCOMPARE(listOf(view)->height(), height);
        const int before = view.height();
        QTest::keyClicks(searchOf(view)->editor(), QStringLiteral("l0"));
        QCOMPARE(listOf(view)->height(), 57);
        QCOMPARE(view.height(), before - (height - 57));
    }

    // On a short screen the popover keeps within the height it is given: the list gives up rows and
    // scrolls, down to one row; a tall screen changes nothing.
    void heightLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("list");
        QTest::newRow("tall screen") << 2000 << 400;
        QTest::newRow("short screen") << -150 << 250;
        QTest::newRow("tiny screen") << -1000 << 57;
    }
    void heightLimit()
    {
        QFETCH(int, limit);
        QFETCH(int, list);
        ViewFixture f;
        PopoverView& view = f.show(f.folders(30));
        const int others = view.height() - listOf(view)->height();
        // A negative limit here counts from the height the view takes with a full list.
        const int given = limit > 0 ? limit : view.height() + limit;
        view.setHeightLimit(given);
        QTRY_COMPARE(listOf(view)->height(), list);
        QTRY_COMPARE(view.height(), others + list);
        if (list > 57)
            QVERIFY(view.height() <= given);
    }

    // Chips: hidden while every link is in the Inbox; otherwise "All" first with every active link, then
    // the folders by code point; the chip in force is filled and clicking it again clears the filter.
    void chips()
    {
        ViewFixture f;
        QList<SavedLink> links = f.folders(2, QStringLiteral("Inbox"));
        PopoverView& inboxOnly = f.show(links);
        QVERIFY(chipRowOf(inboxOnly)->isHidden());

        ViewFixture g;
        links << g.link("z", "https://z.example/", "Zebra", 5) << g.link("a", "https://a.example/", "apple", 6);
        PopoverView& view = g.show(links);
        QVERIFY(!chipRowOf(view)->isHidden());
        QStringList names;
        QList<int> counts;
        for (const FolderChip* chip : chipsOf(view)) {
            names << chip->name();
            counts << chip->count();
        }
        QCOMPARE(names, (QStringList{"All", "Zebra", "apple"}));
        QCOMPARE(counts, (QList<int>{4, 1, 1}));
        QVERIFY(chipsOf(view).at(0)->active());
        QCOMPARE(chipsOf(view).at(0)->leadingInset(), 10.0);
        QCOMPARE(chipsOf(view).at(1)->leadingInset(), 7.0);

        chipsOf(view).at(2)->click();
        QCOMPARE(g.content->folder(), std::optional<QString>(QStringLiteral("apple")));
        QVERIFY(chipsOf(view).at(2)->active());
        QVERIFY(!chipsOf(view).at(0)->active());
        QCOMPARE(chipsOf(view).at(2)->leadingInset(), 10.0);
        chipsOf(view).at(2)->click();
        QVERIFY(!g.content->folder());
        QVERIFY(chipsOf(view).at(0)->active());
    }

    // At most eight pin tiles of equal width; a tile opens its link and dismisses; its menu unpins.
    void pinStrip()
    {
        ViewFixture f;
        QList<SavedLink> links = f.folders(9);
        for (int i = 0; i < links.size(); ++i)
            links[i].pin = i;
        PopoverView& view = f.show(links);
        QVERIFY(!pinStripOf(view)->isHidden());
        QCOMPARE(pinTilesOf(view).size(), 8);
        QCOMPARE(pinTilesOf(view).first()->toolTip(), QStringLiteral("l0  Ctrl+1"));
        QCOMPARE(pinTilesOf(view).first()->height(), 42);
        for (const PinTile* tile : pinTilesOf(view))
            QVERIFY(qAbs(tile->width() - pinTilesOf(view).first()->width()) <= 1);

        pinTilesOf(view).at(1)->click();
        QCOMPARE(f.workspace.opened.size(), 1);
        QCOMPARE(f.workspace.opened.first().url, QUrl("https://l1.example/"));
        QCOMPARE(f.host.calls, QStringList{"dismiss"});

        std::unique_ptr<QMenu> menu(pinTilesOf(view).first()->makeMenu(nullptr));
        QCOMPARE(MenuActions::texts(*menu), QStringList{"Unpin"});
        menu->actions().first()->trigger();
        QVERIFY(!f.store().find(links.first().id)->pin);
        QCOMPARE(pinTilesOf(view).first()->link().title, QStringLiteral("l1"));
    }

    // Typing goes to the search; Down and Return open the second row and dismiss; Ctrl+C copies the current
    // link while a plain C is typed.
    // Chips past the right edge: a plain wheel scrolls them sideways, and a click on one chooses its folder
    // and leaves the keys with the search field.
    void chipsScrollAndKeepTheKeys()
    {
        ViewFixture f;
        QList<SavedLink> links;
        for (int i = 0; i < 12; ++i)
            links << f.link(QStringLiteral("f%1").arg(i), QStringLiteral("https://f%1.example/").arg(i),
                            QStringLiteral("A rather long folder %1").arg(i), 10 + i);
        PopoverView& view = f.show(links);
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QLineEdit* editor = searchOf(view)->editor();
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());

        auto* area = qobject_cast<QAbstractScrollArea*>(chipRowOf(view));
        QVERIFY(area);
        QScrollBar* bar = area->horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        QWheelEvent down(QPointF(20, 10), area->viewport()->mapToGlobal(QPointF(20, 10)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &down);
        QVERIFY(bar->value() > 0);

        FolderChip* chip = chipsOf(view).at(1);
        QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
        QCOMPARE(f.content->folder(), std::optional<QString>(chip->name()));
        QVERIFY(editor->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F);
        QCOMPARE(editor->text(), QStringLiteral("f"));
    }

    void keysThroughTheSearchField()
    {
        ViewFixture f;
        PopoverView& view = f.show(f.folders(3));
        QLineEdit* editor = searchOf(view)->editor();
        QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(f.pasteboard.texts, QStringList{"https://l0.example/"});
        QTest::keyClick(editor, Qt::Key_L);
        QCOMPARE(editor->text(), QStringLiteral("l"));
        QTest::keyClick(editor, Qt::Key_Down);
        QCOMPARE(editor->text(), QStringLiteral("l"));
        QCOMPARE(listOf(view)->highlightTarget(), DS::Style::popoverList.rowHeight);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(f.workspace.opened.size(), 1);
        QCOMPARE(f.workspace.opened.first().url, QUrl("https://l1.example/"));
        QCOMPARE(f.host.calls, QStringList{"dismiss"});
    }

    // The highlight slides to the new row over time, and jumps there under reduced motion.
    void highlightSlides()
    {
        ViewFixture f;
        PopoverView& view = f.show(f.folders(3));
        f.content->move(+2);
        QCOMPARE(listOf(view)->highlightTarget(), 2 * DS::Style::popoverList.rowHeight);
        QCOMPARE(listOf(view)->highlightTop(), 0.0);
        f.h.clock.advance(2s);
        QCOMPARE(listOf(view)->highlightTop(), 2 * DS::Style::popoverList.rowHeight);

        f.h.defaults.setValue(QStringLiteral("animations"), false);
        f.content->move(-1);
        QCOMPARE(listOf(view)->highlightTop(), DS::Style::popoverList.rowHeight);
    }

    // A row that leaves the list slides out where it was; a row that comes on screen moves in from above;
    // under reduced motion both changes show at once.
    void rowTransitions()
    {
        ViewFixture f;
        PopoverView& view = f.show(f.folders(3));
        const QList<SavedLink> all = f.content->items();
        view.grab();
        QTest::keyClicks(searchOf(view)->editor(), QStringLiteral("l1"));
        QCOMPARE(listOf(view)->leavingRows(), 2);
        QCOMPARE(listOf(view)->rowDelegate().entered(all.at(1).id), 1.0);
        f.h.clock.advance(1s);
        view.grab();
        QCOMPARE(listOf(view)->leavingRows(), 0);

        f.content->setQuery(QString());
        QCOMPARE(listOf(view)->rowDelegate().entered(all.at(0).id), 0.0);
        QCOMPARE(listOf(view)->rowDelegate().entered(all.at(1).id), 1.0);
        f.h.clock.advance(300ms);
        const double halfway = listOf(view)->rowDelegate().entered(all.at(2).id);
        QVERIFY(halfway > 0 && halfway < 1);
        f.h.clock.advance(1s);
        QCOMPARE(listOf(view)->rowDelegate().entered(all.at(2).id), 1.0);

        f.h.defaults.setValue(QStringLiteral("animations"), false);
        view.grab();
        f.content->setQuery(QStringLiteral("l2"));
        QCOMPARE(listOf(view)->leavingRows(), 0);
        f.content->setQuery(QString());
        QCOMPARE(listOf(view)->rowDelegate().entered(all.at(0).id), 1.0);
    }

    // Moving the highlight below the visible rows scrolls just far enough to show it.
    void followsTheHighlight()
    {
        ViewFixture f;
        PopoverView& view = f.show(f.folders(30));
        QCOMPARE(listOf(view)->scrollTarget(), 0);
        for (int i = 0; i < 8; ++i)
            f.content->move(+1);
        const int visible = listOf(view)->viewport()->height();
        QCOMPARE(listOf(view)->scrollTarget(), 9 * int(DS::Style::popoverList.rowHeight) - visible);
    }

    // The rows are placed by the list itself: after scrolling, a click opens the link drawn under the pointer.
    void clickAfterScrolling_data()
    {
        QTest::addColumn<int>("scrolledRows");
        QTest::addColumn<int>("rowOnScreen");
        QTest::newRow("top, first row") << 0 << 0;
        QTest::newRow("scrolled, first row on screen") << 5 << 0;
        QTest::newRow("scrolled, third row on screen") << 5 << 2;
        QTest::newRow("at the end, last row") << -1 << -1;
    }
    void clickAfterScrolling()
    {
        QFETCH(int, scrolledRows);
        QFETCH(int, rowOnScreen);
        ViewFixture f;
        PopoverView& view = f.show(f.folders(30));
        PopoverList* list = listOf(view);
        const int rowHeight = int(DS::Style::popoverList.rowHeight);
        QScrollBar* bar = list->verticalScrollBar();
        QCOMPARE(bar->maximum(), 30 * rowHeight - list->viewport()->height());
        bar->setValue(scrolledRows < 0 ? bar->maximum() : scrolledRows * rowHeight);
        const QList<SavedLink> items = f.content->items();
        const int y = rowOnScreen < 0 ? list->viewport()->height() - 5 : rowOnScreen * rowHeight + rowHeight / 2;
        const SavedLink expected = rowOnScreen < 0 ? items.last() : items.at(scrolledRows + rowOnScreen);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(40, y));
        QCOMPARE(f.workspace.opened.size(), 1);
        QCOMPARE(f.workspace.opened.first().url, QUrl(expected.url));
    }

    // The row menu in its order, with the pin item named for the link's state, and its actions.
    void rowMenu()
    {
        ViewFixture f;
        QList<SavedLink> links = f.folders(2);
        links << f.link("d", "https://d.example/", "Design", 1);
        PopoverView& view = f.show(links);
        const SavedLink link = f.content->items().first(); // "d", in Design
        std::unique_ptr<QMenu> menu(view.makeRowMenu(link, nullptr));
        QCOMPARE(MenuActions::texts(*menu),
                 (QStringList{"Open", "Copy Link", "Pin to Favorites", "Move to", "—", "Move to Archive"}));
        QMenu* moveTo = MenuActions::find(*menu, "Move to")->menu();
        QCOMPARE(MenuActions::texts(*moveTo), (QStringList{"Dev", "—", "New Folder…"}));
        MenuActions::find(*moveTo, "New Folder…")->trigger();
        QCOMPARE(f.host.calls, (QStringList{"newFolderFor:" + SavedLink::idText(link.id), "dismiss", "openLibrary"}));
        MenuActions::find(*menu, "Move to Archive")->trigger();
        QVERIFY(f.store().find(link.id)->archivedAt);

        const SavedLink pinnedLink = f.content->items().first();
        f.content->togglePin(pinnedLink);
        std::unique_ptr<QMenu> second(view.makeRowMenu(*f.store().find(pinnedLink.id), nullptr));
        QVERIFY(MenuActions::find(*second, "Unpin"));
        MenuActions::find(*second, "Copy Link")->trigger();
        QCOMPARE(f.pasteboard.texts, QStringList{pinnedLink.url});
    }

    // "Move to" lists every folder but the link's own; "New Folder…" and its separator only with an action.
    void moveToMenu_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("newFolder");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("in Design") << "Design" << false << QStringList{"Dev"};
        QTest::newRow("in the Inbox") << "Inbox" << false << QStringList{"Design", "Dev"};
        QTest::newRow("with new folder") << "Dev" << true << QStringList{"Design", "—", "New Folder…"};
    }
    void moveToMenu()
    {
        QFETCH(QString, folder);
        QFETCH(bool, newFolder);
        QFETCH(QStringList, items);
        PopoverFixture f;
        const SavedLink link = f.link("x", "https://x.example/", folder, 5);
        f.open({link, f.link("a", "https://a.example/", "Design", 6), f.link("b", "https://b.example/", "Dev", 7)});
        int started = 0;
        MoveToMenu menu(f.store(), link, newFolder ? std::function<void()>([&] { ++started; }) : nullptr);
        QCOMPARE(menu.title(), QStringLiteral("Move to"));
        QCOMPARE(MenuActions::texts(menu), items);
        menu.actions().first()->trigger();
        const QString target = items.first();
        QCOMPARE(f.store().find(link.id)->folder, target);
        QCOMPARE(f.h.notice.shown.last().text, QStringLiteral("Moved to ") + target);
        if (newFolder) {
            menu.actions().last()->trigger();
            QCOMPARE(started, 1);
        }
    }

    // The clipboard keeps only the address, whatever it held before.
    void systemPasteboard()
    {
        auto* before = new QMimeData;
        before->setHtml(QStringLiteral("<b>old</b>"));
        before->setText(QStringLiteral("old"));
        QGuiApplication::clipboard()->setMimeData(before);
        SystemPasteboard().setPlainText(QStringLiteral("https://example.com/"));
        const QMimeData* now = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(now->text(), QStringLiteral("https://example.com/"));
        QVERIFY(!now->hasHtml());
    }

    // A key cap is at least 22 × 22; a wider label adds 6 points on each side.
    void keycap()
    {
        QCOMPARE(Keycap::capSize(QStringLiteral("D")), QSizeF(22, 22));
        const QSizeF wide = Keycap::capSize(QStringLiteral("Super"));
        QVERIFY(wide.width() > 22);
        QCOMPARE(wide.height(), 22.0);
        QCOMPARE(Keycap(QStringLiteral("D")).sizeHint(), QSize(22, 24));
    }

    // With 100,000 links the list lays out and paints only the rows on screen.
    void onlyVisibleRowsArePainted()
    {
        ViewFixture f;
        QList<SavedLink> links;
        links.reserve(100'000);
        for (int i = 0; i < 100'000; ++i)
            links << f.link(QStringLiteral("t%1").arg(i), QStringLiteral("https://s%1.example/").arg(i % 97), "Dev", i);
        PopoverView& view = f.show(links);
        view.grab();
        const int painted = listOf(view)->rowDelegate().rowsPainted();
        QVERIFY2(painted > 0 && painted <= 10, qPrintable(QString::number(painted)));
        QCOMPARE(listOf(view)->model()->rowCount(), 100'000);
    }

    // The review card shows while due, counts the plucks, and "Not now" hides it.
    void reviewCard()
    {
        ViewFixture f;
        f.h.defaults.setValue(QStringLiteral("pluckCount"), qint64(25));
        f.h.defaults.setValue(QStringLiteral("firstPluckAt"), double(f.h.clock.now().toSecsSinceEpoch() - 8 * 86400));
        PopoverView& view = f.show(f.folders(1));
        QVERIFY(!reviewCardOf(view)->isHidden());
        QCOMPARE(reviewCardOf(view)->findChild<TokenLabel*>("count")->text(), QStringLiteral("25 links plucked."));
        const int tall = view.height();
        reviewCardOf(view)->findChild<QAbstractButton*>("laterButton")->click();
        QVERIFY(reviewCardOf(view)->isHidden());
        QVERIFY(view.height() < tall);
        QVERIFY(f.h.defaults.boolValue(QStringLiteral("reviewAskDone")));
    }

    // The update strip shows a found version and starts the update.
    void updateStrip()
    {
        ViewFixture f;
        f.host.update = QStringLiteral("2.0");
        PopoverView& view = f.show(f.folders(1));
        QVERIFY(!updateStripOf(view)->isHidden());
        QCOMPARE(updateStripOf(view)->toolTip(), QStringLiteral("Version 2.0 is ready. Click to update."));
        updateStripOf(view)->click();
        QCOMPARE(f.host.calls, QStringList{"installUpdate"});
        f.host.update.reset();
        view.refresh();
        QVERIFY(updateStripOf(view)->isHidden());
    }

    // A write that failed shows under the header in the store's words, the popover growing to hold it, until a
    // write succeeds; a screen reader hears it as it shows.
    void failedWriteShown()
    {
        ViewFixture f;
        const NoFileOverride asUser; // root writes into read-only folders
        PopoverView& view = f.show(f.folders(1));
        auto* strip = view.findChild<ProblemStrip*>(QStringLiteral("problemStrip"));
        QVERIFY(strip && strip->isHidden());
        const int height = view.height();
        const QString folder = f.h.dir.path();
        HeardNotices reader;
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        f.store().edits().setNote(f.store().links().first(), QStringLiteral("unsaved"));
        QVERIFY(f.store().unsaved());
        QVERIFY(!strip->isHidden());
        QCOMPARE(strip->text(), LinkStore::kUnsavedNotice);
        QVERIFY(view.height() > height);
        QCOMPARE(reader.said, QStringList{LinkStore::kUnsavedNotice});

        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        f.store().edits().setNote(f.store().links().first(), QStringLiteral("saved"));
        QVERIFY(!f.store().unsaved());
        QVERIFY(strip->isHidden());
        QCOMPARE(view.height(), height);
    }

    // While sync is on, why it cannot work shows in the same strip, under a failed write, until a check
    // succeeds; each new problem is heard, and sync switched off takes its problem away.
    void syncProblemShownWithTheWrites()
    {
        ViewFixture f;
        const NoFileOverride asUser; // root writes into read-only folders
        PopoverView& view = f.show(f.folders(1));
        SyncStatus status;
        f.h.defaults.setValue(QLatin1String(SyncEngine::kSettingKey), true);
        Problems problems(f.h.defaults, status);
        problems.follow(f.store());
        view.followProblems(problems);
        auto* strip = view.findChild<ProblemStrip*>(QStringLiteral("problemStrip"));
        QVERIFY(strip->isHidden());
        HeardNotices reader;
        const QString refused = QStringLiteral("cloud.example.com refused the user name or app password.");
        status.setProblem(refused);
        QVERIFY(!strip->isHidden());
        QCOMPARE(strip->text(), refused);
        QVERIFY(QFile::setPermissions(f.h.dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        f.store().edits().setNote(f.store().links().first(), QStringLiteral("unsaved"));
        QCOMPARE(strip->text(), LinkStore::kUnsavedNotice + u'\n' + refused);
        QCOMPARE(reader.said, QStringList({refused, LinkStore::kUnsavedNotice + u'\n' + refused}));

        QVERIFY(QFile::setPermissions(f.h.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        f.store().edits().setNote(f.store().links().first(), QStringLiteral("saved"));
        QCOMPARE(strip->text(), refused);
        status.setProblem(std::nullopt);
        QVERIFY(strip->isHidden());
        status.setProblem(refused);
        QVERIFY(!strip->isHidden());
        f.h.defaults.setValue(QLatin1String(SyncEngine::kSettingKey), false);
        QVERIFY(strip->isHidden());
    }

    // Notices float centred, 52 points above the bottom edge, over the list.
    void noticeAboveTheBottom()
    {
        ViewFixture f;
        PopoverView& view = f.show(f.folders(5));
        auto* capsule = new QWidget;
        capsule->setFixedSize(200, 36);
        view.setNoticeHost(capsule);
        QCOMPARE(capsule->parentWidget(), &view);
        QCOMPARE(capsule->geometry(), QRect(92, view.height() - 52 - 36, 200, 36));
        QTest::keyClicks(searchOf(view)->editor(), QStringLiteral("l1"));
        QCOMPARE(capsule->geometry().bottom() + 1, view.height() - 52);
    }

    // The library's notice is drawn whole in the popover: its host reaches from above the resting capsule to
    // the popover's bottom edge, the capsule's shadow included, and the capsule rests 52 points above it.
    void libraryNoticeDrawnWhole()
    {
        ViewFixture f;
        PopoverView& view = f.show(f.folders(5));
        NoticeModel notices(f.motion, f.h.scheduler);
        auto* host = new NoticeHost(&view, notices, f.h.clock, DS::Style::noticeCapsule.popoverBottom);
        view.setNoticeHost(host);
        notices.show(QStringLiteral("check-circle-duotone"), QStringLiteral("Link copied"), {});
        QCoreApplication::processEvents();
        const QRectF capsule = host->restingRect();
        QCOMPARE(capsule.bottom(), view.height() - DS::Style::noticeCapsule.popoverBottom);
        QCOMPARE(host->geometry().bottom(), view.height() - 1);
        QVERIFY(host->geometry().top() < capsule.top());
        QVERIFY(host->geometry().contains(capsule.adjusted(0, 0, 0, 22).toAlignedRect()));
    }

    // Once laid out, the popover stays still: no layout keeps asking for another.
    void layoutSettles()
    {
        ViewFixture f;
        PopoverView& view = f.show(f.folders(3));
        QCoreApplication::processEvents();
        struct Counter : QObject
        {
            int requests = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                requests += event->type() == QEvent::LayoutRequest;
                return false;
            }
        } counter;
        view.installEventFilter(&counter);
        QTest::keyClicks(searchOf(view)->editor(), QStringLiteral("l1"));
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QVERIFY2(counter.requests < 5, qPrintable(QString::number(counter.requests)));
        QCOMPARE(listOf(view)->height(), 57);
    }

    // On appearing, the search field has the focus and sync checks once.
    void appeared()
    {
        ViewFixture f;
        PopoverView& view = f.show(f.folders(2));
        view.show();
        QApplication::setActiveWindow(&view);
        QVERIFY(QTest::qWaitForWindowActive(&view));
        view.appeared();
        QVERIFY(searchOf(view)->editor()->hasFocus());
        QCOMPARE(f.host.calls, QStringList{"checkSync"});
    }

    // The footer's menus in order, and where they lead.
    void footer()
    {
        ViewFixture f;
        PopoverView& view = f.show(f.folders(1));
        QMenu* feedback = footerOf(view)->findChild<QMenu*>("feedbackMenu");
        QMenu* gear = footerOf(view)->findChild<QMenu*>("gearMenu");
        QCOMPARE(MenuActions::texts(*feedback),
                 (QStringList{"Report a bug…", "Request a feature…", "—", "Write a review…"}));
        QCOMPARE(MenuActions::texts(*gear), (QStringList{"Open Library", "Settings…", "—", "Quit Brambin"}));
        QCOMPARE(footerOf(view)->findChild<QAbstractButton*>("feedbackButton")->toolTip(), QStringLiteral("Feedback"));
        QCOMPARE(footerOf(view)->findChild<QAbstractButton*>("libraryButton")->toolTip(),
                 QStringLiteral("Open Library"));
        MenuActions::find(*feedback, "Request a feature…")->trigger();
        MenuActions::find(*gear, "Settings…")->trigger();
        footerOf(view)->findChild<QAbstractButton*>("libraryButton")->click();
        MenuActions::find(*gear, "Quit Brambin")->trigger();
        QCOMPARE(f.host.calls,
                 (QStringList{"dismiss", "feedback:idea", "dismiss", "openLibrary", "dismiss", "openLibrary", "quit"}));
        QCOMPARE(f.nav.section().kind(), LibrarySection::Kind::Settings);
    }

    // A row draws a title holding line breaks on one line, as if they were spaces, and direction overrides in it
    // reorder nothing; a link with no title shows its address.
    void rowTitlesDrawPlainly_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("drawnAs");
        QTest::newRow("CR LF") << "First line\r\nSecond line"
                               << "First line Second line";
        QTest::newRow("override") << QStringLiteral("invoice \u202Efdp.exe") << "invoice fdp.exe";
        QTest::newRow("no title") << ""
                                  << "https://a.example/";
    }
    void rowTitlesDrawPlainly()
    {
        QFETCH(QString, title);
        QFETCH(QString, drawnAs);
        const auto drawn = [](const QString& text) {
            SavedLink link = SavedLink::make(QStringLiteral("https://a.example/"), text, QStringLiteral("Dev"),
                                             QDateTime::fromSecsSinceEpoch(1769850300, Qt::UTC));
            QImage image(360, int(DS::Style::popoverList.rowHeight), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            LinkRowDelegate::Row row;
            row.now = link.savedAt;
            LinkRowDelegate::paintRow(painter, QRectF(image.rect()), link, row,
                                      Look(ColorScheme::Light, AccentChoice::Acid));
            return image;
        };
        QCOMPARE(drawn(title), drawn(drawnAs));
    }
};

QTEST_MAIN(TestPopoverView)
#include "TestPopoverView.moc"
