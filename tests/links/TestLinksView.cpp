#include "LinksFixture.h"
#include "design/controls/TickBox.h"
#include "linkactions/ActionHelp.h"
#include "links/LinkSelection.h"
#include "links/view/LibraryRow.h"
#include "links/view/LinkCard.h"
#include "links/view/LinksView.h"
#include "motion/Motion.h"
#include "support/MenuActions.h"
#include "widgets/PreviewCard.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The links view over a store, drawn offscreen at a chosen size.
struct ViewFixture : LinksFixture
{
    Motion motion{h.defaults};
    LinkSelection selection;
    std::unique_ptr<LinksView> view;
    QList<QSet<QUuid>> newFolders;

    LinksView& show(const QList<SavedLink>& links, QSize size = {800, 400},
                    LibrarySection section = LibrarySection::fixed(LibrarySection::Kind::All))
    {
        if (!h.store)
            open(links);
        view = std::make_unique<LinksView>(
            LinksView::Services{
                *h.store, nav, h.defaults, motion, h.clock, pasteboard, notice, &h.previews, nullptr, nullptr, {}},
            selection);
        view->setNewFolderFor([this](const QSet<QUuid>& ids) { newFolders << ids; });
        view->setSection(section, listed(section));
        view->resize(size);
        view->show();
        return *view;
    }
    // The section's links as the window would list them, in library order.
    QList<SavedLink> listed(const LibrarySection& section) const
    {
        QList<SavedLink> out;
        for (const SavedLink& l : h.store->links()) {
            const bool archived = l.archivedAt.has_value();
            if (section.kind() == LibrarySection::Kind::Archive ? archived : !archived)
                out << l;
        }
        if (section.kind() == LibrarySection::Kind::Pinned)
            return h.store->pins().pinned();
        return out;
    }
    QList<SavedLink> letters(const QString& titles) const
    {
        QList<SavedLink> out;
        for (QChar c : titles)
            out << link(QString(c));
        return out;
    }
    // The middle of an item, or a point `at` inside its rectangle, in the viewport.
    QPoint pointIn(int index, QPointF at = {-1, -1}) const
    {
        const QRectF rect = view->itemRect(index).translated(0, -view->verticalScrollBar()->value());
        return (at.x() < 0 ? rect.center() : rect.topLeft() + at).toPoint();
    }
    void click(int index, Qt::KeyboardModifiers modifiers = {}, QPointF at = {-1, -1})
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, pointIn(index, at));
    }
    void hover(int index, QPointF at = {-1, -1}) { QTest::mouseMove(view->viewport(), pointIn(index, at)); }
    void key(int key, Qt::KeyboardModifiers modifiers = {}, bool repeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
        QApplication::sendEvent(view.get(), &event);
    }
    QString selectedTitle() const { return letter(selection.selected()); }
};

} // namespace

class TestLinksView : public QObject
{
    Q_OBJECT
private slots:
    // Rows are 54 points high (46 compact); the Folder column shows from 640 points outside folder sections,
    // the From column from 540.
    void columns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("folderSection");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("rowHeight");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("from");
        QTest::newRow("539") << 539 << false << false << 54.0 << false << false;
        QTest::newRow("540") << 540 << false << false << 54.0 << false << true;
        QTest::newRow("600") << 600 << false << false << 54.0 << false << true;
        QTest::newRow("640") << 640 << false << false << 54.0 << true << true;
        QTest::newRow("folder section at 800") << 800 << true << false << 54.0 << false << true;
        QTest::newRow("compact") << 800 << false << true << 46.0 << true << true;
    }
    void columns()
    {
        QFETCH(int, width);
        QFETCH(bool, folderSection);
        QFETCH(bool, compact);
        ViewFixture f;
        f.h.defaults.setValue("compactRows", compact);
        f.show(f.letters("AB"), {width, 300},
               folderSection ? LibrarySection::folder("Dev") : LibrarySection::fixed(LibrarySection::Kind::All));
        QTEST(f.view->rowHeight(), "rowHeight");
        QTEST(f.view->showsFolder(), "folder");
        QTEST(f.view->showsFrom(), "from");
    }

    // Resizing across a column's width makes it go (and come back) with the spring, at once under reduced
    // motion; rows lay out with the share of the column shown.
    void columnsComeAndGo()
    {
        ViewFixture f;
        f.show(f.letters("AB"), {800, 300});
        QCOMPARE(f.view->folderColumn(), 1.0);
        f.view->resize(600, 300);
        QVERIFY(!f.view->showsFolder());
        QVERIFY(f.view->folderColumn() > 0.9);
        f.h.clock.advance(2s);
        QCOMPARE(f.view->folderColumn(), 0.0);
        QCOMPARE(f.view->fromColumn(), 1.0);
        f.h.defaults.setValue("animations", false);
        f.view->resize(500, 300);
        QCOMPARE(f.view->fromColumn(), 0.0);

        LibraryRow::Options half;
        half.showFolder = false;
        half.fromShown = 0.5;
        const LibraryRow::Geometry g = LibraryRow::layout(QRectF(0, 0, 800, 54), half);
        QCOMPARE(g.from.width(), 48.0);
        QCOMPARE(g.text.right(), g.from.left() - 6);
    }

    // The row's columns stand where the column header puts them: Saved 66 at the trailing edge, From 96 and
    // Folder 110 before it, 12 apart, all 20 points in from the list's edges; the tick box takes clicks over
    // 30 points; the hover buttons are 30 × 28, 4 apart, Open last.
    void rowGeometry()
    {
        LibraryRow::Options options;
        const LibraryRow::Geometry g = LibraryRow::layout(QRectF(0, 0, 800, 54), options);
        QCOMPARE(g.highlight, QRectF(10, 0, 780, 54));
        QCOMPARE(g.saved, QRectF(780 - 66, 0, 66, 54));
        QCOMPARE(g.from.right(), g.saved.left() - 12);
        QCOMPARE(g.from.width(), 96.0);
        QCOMPARE(g.folder.right(), g.from.left() - 12);
        QCOMPARE(g.folder.width(), 110.0);
        QCOMPARE(g.text.right(), g.folder.left() - 12);
        QCOMPARE(g.tick.left(), 20.0);
        QCOMPARE(TickBox::hitArea(g.tick).size(), QSizeF(30, 30));
        QCOMPARE(g.siteIcon, QRectF(20 + 18 + 12, 11, 32, 32));
        QCOMPARE(g.open, QRectF(780 - 30, 13, 30, 28));
        QCOMPARE(g.copy.right(), g.open.left() - 4);

        options.tickBox = false;
        options.compact = true;
        const LibraryRow::Geometry compact = LibraryRow::layout(QRectF(0, 0, 800, 46), options);
        QCOMPARE(compact.siteIcon, QRectF(20, 10, 26, 26));
    }

    // A click selects and a double click opens the viewer; a click in the tick box picks without selecting;
    // while links are picked a click ticks; Ctrl and Shift clicks go through the selection's rules.
    void clicks()
    {
        ViewFixture f;
        f.show(f.letters("ABCD"));
        QCOMPARE(f.selectedTitle(), QStringLiteral("A")); // appearing selects the first
        f.click(2);
        QCOMPARE(f.selectedTitle(), QStringLiteral("C"));
        QVERIFY(f.selection.picked().isEmpty());
        QTest::mouseDClick(f.view->viewport(), Qt::LeftButton, {}, f.pointIn(1));
        QCOMPARE(f.selectedTitle(), QStringLiteral("B"));
        QCOMPARE(f.letter(f.nav.viewing()), QStringLiteral("B"));

        f.nav.setViewing(std::nullopt);
        f.click(3, {}, {28, 27}); // the tick box, at its edge
        QCOMPARE(f.selection.picked(), QSet<QUuid>{f.id('D')});
        QCOMPARE(f.selectedTitle(), QStringLiteral("B"));
        f.click(0);
        QCOMPARE(f.selection.picked(), (QSet<QUuid>{f.id('A'), f.id('D')}));
        QCOMPARE(f.selectedTitle(), QStringLiteral("B"));
        QTest::mouseDClick(f.view->viewport(), Qt::LeftButton, {}, f.pointIn(2));
        QCOMPARE(f.nav.viewing(), std::nullopt);
        f.key(Qt::Key_Escape);
        f.click(0, Qt::ShiftModifier);
        QCOMPARE(f.selection.picked(), (QSet<QUuid>{f.id('A'), f.id('B'), f.id('C')})); // from the anchor, C
    }

    // The hover buttons of an active link copy its address and open it; an archived link has none, and a
    // click where they would be is a click on the row. The Open help names the source.
    void hoverButtons()
    {
        ViewFixture f;
        SavedLink a = f.link("A"), b = f.link("B");
        a.source = QStringLiteral("Firefox");
        b.archivedAt = f.h.clock.now();
        f.open({a, b});
        f.h.defaults.setValue("animations", false);
        f.show({});
        f.view->setLinks(f.listOf("AB"));
        const LibraryRow::Geometry g = LibraryRow::layout(f.view->itemRect(0), LibraryRow::Options{});
        const QPointF copy = g.copy.center() - g.highlight.topLeft() + QPointF(10, 0);
        const QPointF open = g.open.center() - g.highlight.topLeft() + QPointF(10, 0);

        f.hover(0, copy);
        QCOMPARE(f.view->hovered(), std::optional<QUuid>(f.id('A')));
        QCOMPARE(f.view->buttonHelp(f.pointIn(0, copy)), QStringLiteral("Copy link"));
        QCOMPARE(f.view->buttonHelp(f.pointIn(0, open)), QStringLiteral("Open in Firefox"));
        f.click(0, {}, copy);
        QCOMPARE(f.pasteboard.texts, QStringList{"https://a.example/"});
        QCOMPARE(f.notice.shown.size(), 1);
        QCOMPARE(f.notice.shown.first().text, QStringLiteral("Link copied"));
        f.click(0, {}, open);
        QCOMPARE(f.workspace.opened.size(), 1);
        QVERIFY(f.byTitle("A").openedAt);
        QCOMPARE(openHelp(b), QStringLiteral("Open"));

        f.hover(1, open);
        QCOMPARE(f.view->buttonHelp(f.pointIn(1, open)), QString());
        f.click(1, {}, open);
        QCOMPARE(f.workspace.opened.size(), 1);
        QCOMPARE(f.selectedTitle(), QStringLiteral("B"));
    }

    // Highlights: a selected and a ticked row are filled alike, a hovered one more lightly, a plain row not
    // at all; only the selected row has no separator line under it.
    void highlights()
    {
        ViewFixture f;
        f.open(f.letters("ABCD"));
        f.h.defaults.setValue("animations", false);
        f.show({}, {800, 300});
        f.view->setLinks(f.listOf("ABCD"));
        f.selection.setSelected(f.id('A'));
        f.view->setFocus();
        f.hover(2, {200, 20});
        QImage image = f.view->viewport()->grab().toImage();
        const auto fill = [&](int index) { return image.pixelColor(14, int(f.view->itemRect(index).center().y())); };
        const auto line = [&](int index) { return image.pixelColor(400, int(f.view->itemRect(index).bottom()) - 1); };
        const QColor plain = fill(3);
        QVERIFY(fill(0) != plain);
        QVERIFY(fill(2) != plain);
        QVERIFY(fill(2) != fill(0));
        QVERIFY(line(3) != plain);
        QCOMPARE(line(0), fill(0));

        f.selection.tick(f.id('B')); // with a pick, the selection no longer shows
        image = f.view->viewport()->grab().toImage();
        QCOMPARE(fill(1), QColor(image.pixelColor(14, int(f.view->itemRect(0).center().y() + 54))));
        QCOMPARE(fill(0), plain);
        QVERIFY(line(1) != fill(1));
    }

    // Held keys: Ctrl+P flips the pin once, Space opens the viewer once; arrows repeat. Delete with picks
    // archives only the picked links listed.
    void keysOnTheView()
    {
        ViewFixture f;
        f.show(f.letters("ABC"));
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Down, {}, true);
        QCOMPARE(f.selectedTitle(), QStringLiteral("C"));
        f.key(Qt::Key_P, Qt::ControlModifier);
        f.key(Qt::Key_P, Qt::ControlModifier, true);
        f.key(Qt::Key_P, Qt::ControlModifier, true);
        QVERIFY(f.byTitle("C").pin.has_value());
        f.key(Qt::Key_Space);
        QCOMPARE(f.letter(f.nav.viewing()), QStringLiteral("C"));
        f.nav.setViewing(std::nullopt);
        f.key(Qt::Key_Space, {}, true);
        QCOMPARE(f.nav.viewing(), std::nullopt);

        f.selection.setPicked({f.id('A'), f.id('B')});
        f.view->setSearchResults(f.listOf("BC")); // the search hides A: its pick goes
        f.selection.setPicked({f.id('A'), f.id('B')});
        f.key(Qt::Key_Backspace);
        QCOMPARE(f.titlesWhere([](const SavedLink& l) { return l.archivedAt.has_value(); }), QStringLiteral("B"));
        QVERIFY(f.selection.picked().isEmpty());
    }

    // Changing section selects its first link and empties the picks; the anchor stays.
    void sectionChange()
    {
        ViewFixture f;
        SavedLink d = f.link("D");
        d.archivedAt = f.h.clock.now();
        QList<SavedLink> links = f.letters("ABC");
        links << d;
        f.open(links);
        f.show({});
        f.click(1);
        f.selection.tick(f.id('C'));
        const LibrarySection archive = LibrarySection::fixed(LibrarySection::Kind::Archive);
        f.view->setSection(archive, f.listed(archive));
        QCOMPARE(f.selectedTitle(), QStringLiteral("D"));
        QVERIFY(f.selection.picked().isEmpty());
        QCOMPARE(f.letter(f.selection.anchor()), QStringLiteral("C"));
    }

    // Rows that leave slide out while they are painted; rows that come in enter; under reduced motion
    // neither lingers.
    void leavingRows_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<int>("leaving");
        QTest::newRow("motion") << false << 1;
        QTest::newRow("reduced") << true << 0;
    }
    void leavingRows()
    {
        QFETCH(bool, reduced);
        ViewFixture f;
        f.open(f.letters("ABC"));
        f.h.defaults.setValue("animations", !reduced);
        f.show({});
        f.view->setLinks(f.listOf("ABC"));
        f.view->setLinks(f.listOf("AC"));
        QTEST(f.view->leavingRows(), "leaving");
        f.h.clock.advance(1s);
        f.view->viewport()->grab();
        QCOMPARE(f.view->leavingRows(), 0);
    }

    // The selection highlight glides to the new row with the quick curve, or jumps under reduced motion.
    void highlightGlides()
    {
        ViewFixture f;
        f.show(f.letters("ABCD"));
        QCOMPARE(f.view->highlightTop(), 0.0);
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Down);
        QVERIFY(f.view->highlightTop() < 108);
        f.h.clock.advance(1s);
        QCOMPARE(f.view->highlightTop(), 108.0);
        f.h.defaults.setValue("animations", false);
        f.key(Qt::Key_Up);
        QCOMPARE(f.view->highlightTop(), 54.0);
    }

    // The grid: columns 200 to 320 wide, 16 apart, centred in 20 points of side padding.
    void grid_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("cardWidth");
        QTest::newRow("673") << 673 << 3 << (673 - 40 - 32) / 3.0;
        QTest::newRow("473") << 473 << 2 << (473 - 40 - 16) / 2.0;
        QTest::newRow("wide cards stop at 320") << 1000 << 4 << 228.0;
        QTest::newRow("narrow keeps one") << 200 << 1 << 160.0;
    }
    void grid()
    {
        ViewFixture f;
        QFETCH(int, width);
        f.h.defaults.setValue("linksAsGrid", true);
        f.show(f.letters("ABCDE"), {width, 600});
        // The scroll indicator lies over the content: the columns have the whole width.
        QCOMPARE(f.view->viewport()->width(), width);
        QTEST(f.view->columns(), "columns");
        QTEST(f.view->columnWidth(), "cardWidth");
        QVERIFY(f.view->columnWidth() <= LinksView::kGridMax);
        const QRectF first = f.view->itemRect(0);
        const QRectF second = f.view->itemRect(1);
        if (f.view->columns() > 1)
            QCOMPARE(second.left() - first.right(), 16.0);
        QCOMPARE(first.top(), 14.0);
        QVERIFY(LinkCard::layout(first).title.height() >= 34);
        QCOMPARE(LinkCard::layout(first).cover.height(), first.width() / 1.91);
    }

    // A card's tick box shows while it is ticked or hovered, and a click on it ticks without selecting.
    void cardTick()
    {
        ViewFixture f;
        f.h.defaults.setValue("linksAsGrid", true);
        f.h.defaults.setValue("animations", false);
        f.show(f.letters("ABC"), {700, 600});
        const QPointF tick(8 + 9, 8 + 9);
        f.click(1, {}, tick); // not hovered yet in the test: the hover comes with the move
        QCOMPARE(f.selectedTitle(), QStringLiteral("B"));
        QVERIFY(f.selection.picked().isEmpty());
        f.hover(2, tick);
        f.click(2, {}, tick);
        QCOMPARE(f.selection.picked(), QSet<QUuid>{f.id('C')});
        QCOMPARE(f.selectedTitle(), QStringLiteral("B"));
    }

    // A card's accent border fades in with the quick curve when it is ticked, at once under reduced motion.
    void cardBorderFades()
    {
        ViewFixture f;
        f.h.defaults.setValue("linksAsGrid", true);
        f.show(f.letters("ABC"), {700, 600});
        const QRectF card = f.view->itemRect(1);
        const auto edge = [&] {
            return f.view->viewport()->grab().toImage().pixelColor(QPoint(int(card.center().x()), int(card.top()) + 1));
        };
        const QColor rest = edge();
        f.selection.tick(f.id('B'));
        const QColor starting = edge();
        f.h.clock.advance(1s);
        const QColor marked = edge();
        QCOMPARE(starting, rest);
        QVERIFY(marked != rest);
        f.h.defaults.setValue("animations", false);
        f.selection.tick(f.id('B'));
        QCOMPARE(edge(), rest);
    }

    // Covers ask for their previews only while shown: the cards on screen, not those below.
    void coversRequestWhenShown()
    {
        ViewFixture f;
        f.h.defaults.setValue("linksAsGrid", true);
        QList<SavedLink> links;
        for (int i = 0; i < 40; ++i)
            links << f.link(QStringLiteral("L%1").arg(i));
        f.show(links, {500, 300});
        const QList<int> shown = f.view->visibleIndexes();
        QVERIFY(!shown.isEmpty() && shown.size() < 10);
        for (int i = 0; i < 40; ++i)
            QCOMPARE(f.h.previews.isLoading(f.view->links().at(i).url), shown.contains(i));
    }

    // The link menu per state, in order; actions act on this link alone.
    void menu_data()
    {
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("pinned active") << true << false << "Safari"
                                       << QStringList{"Open", "Open in Safari", "Copy Link", "Unpin", "Move to",
                                                      "—",    "Move to Archive"};
        QTest::newRow("active without source")
            << false << false << ""
            << QStringList{"Open", "Open in Browser", "Copy Link", "Pin to Favorites", "Move to",
                           "—",    "Move to Archive"};
        QTest::newRow("archived") << false << true << "Arc & Co"
                                  << QStringList{"Open", "Open in Arc && Co", "Copy Link",      "Move to",
                                                 "—",    "Restore",           "Delete Forever…"};
    }
    void menu()
    {
        QFETCH(bool, pinned);
        QFETCH(bool, archived);
        QFETCH(QString, source);
        ViewFixture f;
        SavedLink a = f.link("A");
        if (pinned)
            a.pin = 0;
        if (archived)
            a.archivedAt = f.h.clock.now();
        if (!source.isEmpty())
            a.source = source;
        f.open({a, f.link("B", "Reading")});
        const LibrarySection section =
            LibrarySection::fixed(archived ? LibrarySection::Kind::Archive : LibrarySection::Kind::All);
        f.show({}, {800, 300}, section);
        f.selection.setPicked({f.id('B')});
        std::unique_ptr<QMenu> menu(f.view->menuFor(0));
        QTEST(MenuActions::texts(*menu), "items");

        MenuActions::find(*menu, "New Folder…")->trigger();
        QCOMPARE(f.newFolders, QList<QSet<QUuid>>{{f.id('A')}});
        if (archived) {
            MenuActions::find(*menu, "Delete Forever…")->trigger();
            QCOMPARE(f.view->deletingForever(), QSet<QUuid>{f.id('A')});
            QCOMPARE(f.store().links().size(), 2);
        } else {
            MenuActions::find(*menu, "Move to Archive")->trigger();
            QVERIFY(f.byTitle("A").archivedAt);
        }
        MenuActions::find(*menu, "Reading")->trigger();
        QCOMPARE(f.byTitle("A").folder, QStringLiteral("Reading"));
        QCOMPARE(f.selection.picked(), QSet<QUuid>{f.id('B')});
        QCOMPARE(f.selectedTitle(), QStringLiteral("A")); // as appearing left it
    }

    // In Pinned, dropping one row on another moves its pin there.
    void pinnedDrop()
    {
        ViewFixture f;
        QList<SavedLink> links = f.letters("ABC");
        for (int i = 0; i < links.size(); ++i)
            links[i].pin = i;
        f.open(links);
        f.show({}, {800, 300}, LibrarySection::fixed(LibrarySection::Kind::Pinned));
        QMimeData mime;
        mime.setText(SavedLink::idText(f.id('C')));
        QDragEnterEvent enter(f.pointIn(2), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(f.view->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(f.pointIn(0), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(f.view->viewport(), &move);
        QDropEvent drop(f.pointIn(0), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(f.view->viewport(), &drop);
        QStringList order;
        for (const SavedLink& l : f.store().pins().pinned())
            order << l.title;
        QCOMPARE(order, (QStringList{"C", "A", "B"}));
    }

    // Only the rows on screen are painted, however many links the section lists.
    void paintsOnlyVisibleRows()
    {
        ViewFixture f;
        QList<SavedLink> links;
        for (int i = 0; i < 5000; ++i)
            links << f.link(QStringLiteral("L%1").arg(i));
        f.open(links);
        f.show({}, {800, 540});
        f.view->setLinks(f.store().links());
        f.view->viewport()->grab();
        QVERIFY(f.view->itemsPainted() <= 11);
    }

    // The preview card: the Open help names the source, the button opens the link, and showing the card for
    // another address asks for that preview.
    void previewCard()
    {
        ViewFixture f;
        SavedLink a = f.link("A"), b = f.link("B");
        a.source = QStringLiteral("Chrome");
        f.open({a, b});
        PreviewCard card({f.store(), {f.motion, f.h.clock}, &f.h.previews}, f.byTitle("A"));
        card.resize(290, card.heightForWidth(290));
        card.show();
        QVERIFY(f.h.previews.isLoading("https://a.example/"));
        QCOMPARE(card.openButton()->toolTip(), QStringLiteral("Open in Chrome"));
        QVERIFY(!card.description()->isVisible());
        card.openButton()->click();
        QCOMPARE(f.workspace.opened.size(), 1);
        card.setLink(f.byTitle("B"));
        QVERIFY(f.h.previews.isLoading("https://b.example/"));
        QCOMPARE(card.openButton()->toolTip(), QStringLiteral("Open"));
    }
};

QTEST_MAIN(TestLinksView)
#include "TestLinksView.moc"
