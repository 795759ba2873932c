#include "LinksFixture.h"
#include "design/Look.h"
#include "design/ScreenStyles.h"
#include "design/controls/KeyActivation.h"
#include "design/controls/TickBox.h"
#include "linkactions/ActionHelp.h"
#include "linkactions/OpenTarget.h"
#include "links/LinkSelection.h"
#include "links/view/LibraryRow.h"
#include "links/view/LibraryRowCache.h"
#include "links/view/LinkCard.h"
#include "links/view/LinkCardCache.h"
#include "links/view/LinksView.h"
#include "motion/Motion.h"
#include "support/MenuActions.h"
#include "support/Part.h"
#include "widgets/PreviewCard.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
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

// A frame of `size` points at `ratio` on the window's colour, drawn by `draw` with antialiasing.
template <class Draw> QImage frameOf(QSizeF size, qreal ratio, const Look& look, Draw&& draw)
{
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(look(DS::window));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

// The largest difference of a colour channel between two images of one size, and the mean over their pixels.
std::pair<int, double> difference(const QImage& a, const QImage& b)
{
    int worst = 0;
    qint64 total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            worst = std::max(worst, d);
            total += d;
        }
    }
    return {worst, double(total) / (a.width() * a.height())};
}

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

    // A key that moves the selection draws again only what it changed; the screen then shows what drawing the
    // list whole shows (the highlight on the new row and none on the rows it left), gliding or jumping.
    void selectionMoveOnScreen_data()
    {
        QTest::addColumn<bool>("animations");
        QTest::newRow("glide") << true;
        QTest::newRow("jump") << false;
    }
    void selectionMoveOnScreen()
    {
        QFETCH(bool, animations);
        ViewFixture f;
        f.open(f.letters("ABCDE"));
        f.h.defaults.setValue("animations", animations);
        f.show({});
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        const QSize size = f.view->viewport()->size();
        const auto onScreen = [&] {
            return f.view->screen()
                ->grabWindow(f.view->winId(), 0, 0, size.width(), size.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        const auto whole = [&] { return f.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        QTRY_COMPARE(onScreen(), whole());
        for (const auto& [key, title] : {std::pair{Qt::Key_Down, "B"}, {Qt::Key_Down, "C"}, {Qt::Key_Up, "B"}}) {
            f.key(key);
            f.h.clock.advance(1s);
            QCOMPARE(f.selectedTitle(), QString::fromLatin1(title));
            QTRY_COMPARE(onScreen(), whole());
        }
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
        QVERIFY(f.view->columnWidth() <= DS::Style::linksList.gridMaxColumn);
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

    // A card copied from its picture looks as it does drawn directly, wherever it falls between pixels and at
    // either density, marked or not.
    void cachedCardLooksDrawn_data()
    {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("whole points") << QPointF(30, 20) << qreal(1) << false;
        QTest::newRow("between pixels") << QPointF(30.3, 20.55) << qreal(1) << false;
        QTest::newRow("twice the density") << QPointF(30.3, 20.55) << qreal(2) << false;
        QTest::newRow("ticked") << QPointF(30.7, 20.25) << qreal(2) << true;
    }
    void cachedCardLooksDrawn()
    {
        QFETCH(QPointF, at);
        QFETCH(qreal, ratio);
        QFETCH(bool, ticked);
        LinksFixture f;
        SavedLink link = f.link("A rather long title that wraps onto a second line of the card");
        LinkCard::State state;
        state.ticked = ticked;
        state.now = f.h.clock.now();
        const Look look(ColorScheme::Light, AccentChoice::Acid);
        const QRectF card(at, QSizeF(240, LinkCard::height(240)));
        const auto frame = [&](auto draw) {
            QImage image((QSizeF(320, 340) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            QPainter painter(&image);
            draw(painter);
            return image;
        };
        const QImage direct = frame([&](QPainter& p) { LinkCard::paint(p, card, link, state, look); });
        LinkCardCache cache;
        frame([&](QPainter& p) { cache.paint(p, card, link, state, look); });
        const QImage copied = frame([&](QPainter& p) { cache.paint(p, card, link, state, look); });
        QCOMPARE(cache.drawn(), 1);
        // Only the rounding of the shadow's blending over clear pixels first, then over the page, may differ.
        const auto [worst, mean] = difference(direct, copied);
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
        QVERIFY2(mean < 0.05, qPrintable(QString::number(mean)));
    }

    // A row copied from its picture looks as it does drawn directly, at either density, marked or not, and
    // while a new link's flash fades on it (the picture is kept from one step of the flash to the next).
    void cachedRowLooksDrawn_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("hovering");
        QTest::addColumn<double>("flash");
        QTest::newRow("plain") << qreal(1) << false << 0.0;
        QTest::newRow("twice the density") << qreal(2) << false << 0.0;
        QTest::newRow("between pixels, buttons") << qreal(1.25) << true << 0.0;
        QTest::newRow("flashing") << qreal(1) << false << 0.6;
        QTest::newRow("flashing, twice the density") << qreal(2) << false << 0.3;
    }
    void cachedRowLooksDrawn()
    {
        QFETCH(qreal, ratio);
        QFETCH(bool, hovering);
        QFETCH(double, flash);
        LinksFixture f;
        SavedLink link = f.link("A title long enough to be cut short at the end of its column, surely");
        link.source = QStringLiteral("Firefox");
        LibraryRow::Options options;
        options.now = f.h.clock.now();
        LibraryRow::State state;
        state.hovering = hovering;
        state.hover = hovering ? 1 : 0;
        state.ticked = hovering;
        const Look look(ColorScheme::Light, AccentChoice::Acid);
        const QRectF row(0, 27, 760, LibraryRow::height(false));
        const auto frame = [&](auto draw) { return frameOf(QSizeF(760, 120), ratio, look, draw); };
        LibraryRowCache cache;
        LibraryRow::State earlier = state;
        earlier.flash = flash > 0 ? 1 : 0;
        frame([&](QPainter& p) { cache.paint(p, row, link, options, earlier, look); });
        state.flash = flash;
        const QImage direct = frame([&](QPainter& p) { LibraryRow::paint(p, row, link, options, state, look); });
        const QImage copied = frame([&](QPainter& p) { cache.paint(p, row, link, options, state, look); });
        QCOMPARE(cache.drawn(), 1);
        // Edges blended over clear pixels first, then over the page, may round another way.
        const auto [worst, mean] = difference(direct, copied);
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
        QVERIFY2(mean < 0.05, qPrintable(QString::number(mean)));
    }

    // Rows drawn into the pictures that forgotten rows or an earlier look of the same row leave look as they do
    // drawn directly, with nothing of what was there before.
    void rowInAnEarlierPictureLooksDrawn()
    {
        LinksFixture f;
        LibraryRow::Options options;
        options.now = f.h.clock.now();
        const Look look(ColorScheme::Light, AccentChoice::Acid);
        const QRectF row(0, 0, 760, LibraryRow::height(false));
        const auto frame = [&](auto draw) { return frameOf(row.size(), 1, look, draw); };
        LibraryRowCache cache;
        const auto cached = [&](const SavedLink& link, const LibraryRow::State& state) {
            const QImage image = frame([&](QPainter& p) { cache.paint(p, row, link, options, state, look); });
            cache.frameDone();
            return image;
        };
        const auto check = [&](const SavedLink& link, const LibraryRow::State& state) {
            const QImage copied = cached(link, state);
            const QImage direct = frame([&](QPainter& p) { LibraryRow::paint(p, row, link, options, state, look); });
            const auto [worst, mean] = difference(direct, copied);
            QVERIFY2(worst <= 2, qPrintable(link.title + QStringLiteral(": ") + QString::number(worst)));
            QVERIFY2(mean < 0.05, qPrintable(link.title + QStringLiteral(": ") + QString::number(mean)));
        };
        // Three rows in a frame, then frames of one row each: the rows not drawn lately are forgotten.
        QList<SavedLink> links;
        for (const char* title : {"Wide title WWWWWWWWWWWWWWWW", "Second row", "Third row", "Fourth", "Fifth", "Sixth"})
            links << f.link(QString::fromLatin1(title));
        const LibraryRow::State plain;
        frame([&](QPainter& p) {
            for (int i = 0; i < 3; ++i)
                cache.paint(p, row, links.at(i), options, plain, look);
        });
        cache.frameDone();
        cached(links.at(3), plain);
        check(links.at(4), plain);
        check(links.at(5), plain);
        check(links.at(3), plain);
        // The same row in another look.
        LibraryRow::State selected;
        selected.selected = true;
        check(links.at(3), selected);
        SavedLink renamed = links.at(3);
        renamed.title = QStringLiteral("Renamed");
        check(renamed, selected);
    }

    // A frame that draws no card from the cache (every card moving, or none shown) forgets nothing.
    void cacheOutlivesAFrameWithoutCards()
    {
        LinksFixture f;
        const SavedLink link = f.link("Kept");
        LinkCard::State state;
        state.now = f.h.clock.now();
        const Look look(ColorScheme::Light, AccentChoice::Acid);
        const QRectF card(QPointF(10, 10), QSizeF(240, LinkCard::height(240)));
        QImage image(320, 340, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        LinkCardCache cache;
        cache.paint(painter, card, link, state, look);
        cache.frameDone();
        cache.frameDone();
        cache.paint(painter, card, link, state, look);
        QCOMPARE(cache.drawn(), 1);
        QCOMPARE(cache.size(), 1);
    }

    // Scrolling the grid copies the cards already drawn; back where it started, the frame is the same and
    // no card was drawn again. A card whose look changes is drawn again, alone.
    void scrollingCopiesCards()
    {
        ViewFixture f;
        f.h.defaults.setValue("linksAsGrid", true);
        f.h.defaults.setValue("animations", false);
        QList<SavedLink> links;
        for (int i = 0; i < 40; ++i)
            links << f.link(QStringLiteral("L%1").arg(i));
        f.show(links, {700, 400});
        const QImage first = f.view->viewport()->grab().toImage();
        QScrollBar* bar = f.view->verticalScrollBar();
        bar->setValue(bar->value() + 150);
        f.view->viewport()->grab();
        const int drawn = f.view->cardsDrawn();
        bar->setValue(0);
        QCOMPARE(f.view->viewport()->grab().toImage(), first);
        QCOMPARE(f.view->cardsDrawn(), drawn);
        // The first tick also takes the selection's mark off the first card; the second changes one card.
        f.selection.tick(f.view->links().at(1).id);
        f.view->viewport()->grab();
        QCOMPARE(f.view->cardsDrawn(), drawn + 2);
        f.selection.tick(f.view->links().at(2).id);
        f.view->viewport()->grab();
        QCOMPARE(f.view->cardsDrawn(), drawn + 3);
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
        MenuActions::find(*menu, QStringLiteral("Reading"))->trigger();
        QCOMPARE(f.byTitle("A").folder, QStringLiteral("Reading"));
        QCOMPARE(f.selection.picked(), QSet<QUuid>{f.id('B')});
        QCOMPARE(f.selectedTitle(), QStringLiteral("A")); // as appearing left it
    }

    // "Open in …" names what really opens: the browser the link came from while links open there and it is
    // here, else the default browser ("Open in Browser", and "Open" on the hover button), as for a link an AI
    // assistant saved.
    void openNamesWhatOpens_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("sourceID");
        QTest::addColumn<bool>("inSource");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("help");
        QTest::newRow("installed") << "Firefox"
                                   << "org.mozilla.firefox" << true << "Open in Firefox"
                                   << "Open in Firefox";
        QTest::newRow("not installed") << "Chrome"
                                       << "com.google.Chrome" << true << "Open in Browser"
                                       << "Open";
        QTest::newRow("AI assistant") << "AI assistant"
                                      << "" << true << "Open in Browser"
                                      << "Open";
        QTest::newRow("default browser chosen") << "Firefox"
                                                << "org.mozilla.firefox" << false << "Open in Browser"
                                                << "Open";
    }
    void openNamesWhatOpens()
    {
        QFETCH(QString, source);
        QFETCH(QString, sourceID);
        QFETCH(bool, inSource);
        QFETCH(QString, item);
        QFETCH(QString, help);
        ViewFixture f;
        f.h.defaults.setValue(QStringLiteral("openInSource"), inSource);
        OpenTarget::install(f.h.defaults, [](const QString& id) { return id == QLatin1String("org.mozilla.firefox"); });
        SavedLink a = f.link("A");
        a.source = source;
        if (!sourceID.isEmpty())
            a.sourceID = sourceID;
        f.open({a});
        f.show({});
        std::unique_ptr<QMenu> menu(f.view->menuFor(0));
        const QStringList texts = MenuActions::texts(*menu);
        OpenTarget::uninstall();
        QCOMPARE(texts.value(1), item);
        OpenTarget::install(f.h.defaults, [](const QString& id) { return id == QLatin1String("org.mozilla.firefox"); });
        const QString hover = openHelp(f.byTitle("A"));
        OpenTarget::uninstall();
        QCOMPARE(hover, help);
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

    // A change of one link draws its row alone. A row that leaves slides out and the rows below it slide up
    // as copies of what they showed: only the row that comes on screen at the bottom is drawn, however many
    // frames the slide takes, and the rows above it stay as they were.
    void changeDrawsOnlyItsRows_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("motion") << false;
        QTest::newRow("reduced") << true;
    }
    void changeDrawsOnlyItsRows()
    {
        QFETCH(bool, reduced);
        ViewFixture f;
        f.h.defaults.setValue("animations", !reduced);
        QList<SavedLink> links;
        for (int i = 0; i < 40; ++i)
            links << f.link(QStringLiteral("L%1").arg(i));
        f.open(links);
        f.show({}, {800, 540});
        f.view->setLinks(f.store().links());
        const auto settle = [&] {
            for (int frame = 0; frame < 30; ++frame) {
                f.h.clock.advance(20ms);
                QCoreApplication::processEvents();
                f.view->viewport()->grab();
            }
        };
        settle();
        QList<SavedLink> list = f.store().links();
        int drawn = f.view->rowsDrawn();
        list[3].title = QStringLiteral("Retitled");
        f.view->setLinks(list);
        settle();
        QCOMPARE(f.view->rowsDrawn(), drawn + 1);

        drawn = f.view->rowsDrawn();
        const QImage before = f.view->viewport()->grab().toImage();
        list.removeAt(5);
        f.view->setLinks(list);
        settle();
        QCOMPARE(f.view->rowsDrawn(), drawn + 1);
        // The rows above the one that left stay as they were (the scroll thumb beside them is shorter).
        const QImage after = f.view->viewport()->grab().toImage();
        const QRect above(0, 0, after.width() - 20, int(5 * f.view->rowHeight()));
        QCOMPARE(after.copy(above), before.copy(above));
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
        QCOMPARE(part<QAbstractButton>(card, "open")->toolTip(), QStringLiteral("Open in Chrome"));
        QVERIFY(!part<QLabel>(card, "description")->isVisible());
        part<QAbstractButton>(card, "open")->click();
        QCOMPARE(f.workspace.opened.size(), 1);
        card.setLink(f.byTitle("B"));
        QVERIFY(f.h.previews.isLoading("https://b.example/"));
        QCOMPARE(part<QAbstractButton>(card, "open")->toolTip(), QStringLiteral("Open"));
    }

    // The menu key, or Shift+F10, opens the selected link's menu under its row, wherever the pointer is.
    void menuKeyOpensTheSelectedLinksMenu_data()
    {
        QTest::addColumn<bool>("shiftF10");
        QTest::newRow("menu key") << false;
        QTest::newRow("Shift+F10") << true;
    }
    void menuKeyOpensTheSelectedLinksMenu()
    {
        QFETCH(bool, shiftF10);
        ViewFixture f;
        QList<SavedLink> links = f.letters("ABCDEF");
        links[1].pin = 0;
        f.open(links);
        f.show({}, {800, 300});
        f.key(Qt::Key_Down);
        QCOMPARE(f.selectedTitle(), QStringLiteral("B"));
        KeyActivation::install(); // as the design does in the application
        QTest::keyClick(f.view.get(), shiftF10 ? Qt::Key_F10 : Qt::Key_Menu,
                        shiftF10 ? Qt::ShiftModifier : Qt::NoModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QVERIFY(MenuActions::texts(*menu).contains(QStringLiteral("Unpin"))); // B's menu: B alone is pinned
        // It opens on its first item, where the keyboard and a screen reader go on from.
        QCOMPARE(menu->activeAction(), menu->actions().first());
        const QRectF row = f.view->itemRect(1);
        QCOMPARE(menu->pos().y(), f.view->viewport()->mapToGlobal(QPoint(0, int(row.bottom()))).y());
        menu->close();
    }

    // A screen reader finds the section's links as list items in the order shown, rows and cards alike: each
    // named by its title (its address when the title is blank) and described by its host, folder and marks.
    // The selected link is the selected item, picked links are checked, rows scrolled away are off screen, and
    // the items' actions select and pick as a click and a tick do.
    void readerReadsTheLinks_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::newRow("rows") << false;
        QTest::newRow("cards") << true;
    }
    void readerReadsTheLinks()
    {
        QFETCH(bool, grid);
        ViewFixture f;
        f.h.defaults.setValue("linksAsGrid", grid);
        QList<SavedLink> links = f.letters("ABCDE");
        links[1].openedAt = f.h.clock.now();
        links[2].pin = 0;
        links[3].title = QStringLiteral("  ");
        links[4].folder = QStringLiteral("Read\nlater");
        f.open(links);
        f.show({}, {800, 120});

        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.view.get());
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("All links"));
        QCOMPARE(list->childCount(), 5);
        QStringList names, descriptions;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* item = list->child(i);
            QCOMPARE(item->role(), QAccessible::ListItem);
            QCOMPARE(item->parent(), list);
            QCOMPARE(list->indexOfChild(item), i);
            QCOMPARE(list->child(i), item); // asked again, the same item
            names << item->text(QAccessible::Name);
            descriptions << item->text(QAccessible::Description);
        }
        QCOMPARE(names, (QStringList{"A", "B", "C", "https://d.example/", "E"}));
        QCOMPARE(descriptions,
                 (QStringList{"a.example, Dev, unread", "b.example, Dev", "c.example, Dev, unread, pinned",
                              "d.example, Dev, unread", "e.example, Read later, unread"}));

        QVERIFY(list->child(0)->state().selected);
        QVERIFY(!list->child(1)->state().selected);
        QVERIFY(!list->child(0)->state().offscreen);
        QVERIFY(list->child(4)->state().offscreen);
        const QRect second = list->child(1)->rect();
        QCOMPARE(list->childAt(second.center().x(), second.center().y()), list->child(1));

        QAccessibleActionInterface* actions = list->child(2)->actionInterface();
        QVERIFY(actions);
        actions->doAction(QAccessibleActionInterface::setFocusAction());
        QCOMPARE(f.selectedTitle(), QStringLiteral("C"));
        QVERIFY(list->child(2)->state().selected);
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(f.selection.picked(), QSet<QUuid>{f.id('C')});
        QVERIFY(list->child(2)->state().checked);
        QVERIFY(!list->child(1)->state().checked);
    }

    // While the list has the focus, the item of the selected link is the focused one, and it follows the
    // arrows. A link that leaves the list takes its item with it; the items of the links that stay are kept.
    // (That readers are told as the focus moves is checked on a real accessibility bus, by the desktop check:
    // offscreen, Qt tells no one.)
    void readerFollowsTheSelection()
    {
        ViewFixture f;
        f.show(f.letters("ABC"));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.view.get());
        f.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
        f.view->setFocus();
        QTRY_VERIFY(f.view->hasFocus());
        QCOMPARE(list->focusChild(), list->child(0));
        QVERIFY(list->child(0)->state().focused);

        f.key(Qt::Key_Down);
        QCOMPARE(list->focusChild()->text(QAccessible::Name), QStringLiteral("B"));
        QVERIFY(list->child(1)->state().focused && list->child(1)->state().selected);
        QVERIFY(!list->child(0)->state().focused);
        f.view->clearFocus();
        QCOMPARE(list->focusChild(), nullptr);
        QVERIFY(!list->child(1)->state().focused);

        QAccessibleInterface* a = list->child(0);
        const QAccessible::Id gone = QAccessible::uniqueId(list->child(2));
        f.view->setLinks(f.listOf("AB"));
        QCOMPARE(list->childCount(), 2);
        QCOMPARE(QAccessible::accessibleInterface(gone), nullptr);
        QCOMPARE(list->child(0), a);
    }

    // Rows read by position in the library's list, as a sort and a search give them: another order keeps every
    // item where its link went, a narrower list drops the items of the links it leaves out, and the selected
    // link's item is found wherever it moved.
    void readerItemsFollowRowsByPosition()
    {
        ViewFixture f;
        f.show(f.letters("ABCD"));
        f.view->setRows({0, 1, 2, 3});
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.view.get());
        QAccessibleInterface* b = list->child(1);
        QCOMPARE(b->text(QAccessible::Name), QStringLiteral("B"));
        const QAccessible::Id c = QAccessible::uniqueId(list->child(2));
        f.selection.setSelected(f.id('B'));
        f.view->setRows({3, 2, 1, 0});
        QCOMPARE(list->child(2), b);
        QCOMPARE(list->indexOfChild(b), 2);
        QCOMPARE(QAccessible::accessibleInterface(c), list->child(1));
        f.view->setRows({1, 3});
        QCOMPARE(QAccessible::accessibleInterface(c), nullptr);
        QCOMPARE(list->child(0), b);
        QCOMPARE(list->indexOfChild(b), 0);
        QVERIFY(b->state().selected);
    }

    // Rows edited one by one, as a change of the library edits them: the item of a link whose row left goes,
    // and a link whose row left and came in elsewhere (in either order) keeps its item at its new row. Steps:
    // "-r" removes row r, "+p@r" puts the library's link at position p in at row r.
    void readerItemsAfterRowEdits_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("gone");
        QTest::newRow("a row leaves") << QStringList{"-1"} << "B";
        QTest::newRow("moved down, out first") << QStringList{"-0", "+0@2"} << "";
        QTest::newRow("moved up, in first") << QStringList{"+3@0", "-4"} << "";
        QTest::newRow("two leave, one comes back") << QStringList{"-0", "-0", "+0@1"} << "B";
        QTest::newRow("in and out again") << QStringList{"-2", "+2@0", "-0"} << "C";
    }
    void readerItemsAfterRowEdits()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, gone);
        ViewFixture f;
        f.show(f.letters("ABCD"));
        f.view->setRows({0, 1, 2, 3});
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.view.get());
        QHash<QChar, QAccessible::Id> items;
        for (int row = 0; row < 4; ++row)
            items.insert(f.letter(f.view->links().at(row).id).at(0), QAccessible::uniqueId(list->child(row)));
        std::vector<SectionRows::Edit> edits;
        for (const QString& step : std::as_const(steps)) {
            if (step.startsWith(u'-')) {
                edits.push_back({SectionRows::Edit::Kind::Remove, step.mid(1).toInt(), 0});
            } else {
                const QStringList parts = step.mid(1).split(u'@');
                edits.push_back({SectionRows::Edit::Kind::Insert, parts.at(1).toInt(), parts.at(0).toLongLong()});
            }
        }
        f.view->editLinks(edits);
        for (const QChar letter : QStringLiteral("ABCD")) {
            QAccessibleInterface* item = QAccessible::accessibleInterface(items.value(letter));
            if (gone.contains(letter)) {
                QVERIFY2(!item, qPrintable(QString(letter)));
                continue;
            }
            QVERIFY2(item, qPrintable(QString(letter)));
            const int row = LinkSelection::position(f.view->links(), f.id(letter));
            QCOMPARE(list->indexOfChild(item), row);
            QCOMPARE(list->child(row), item);
        }
    }
};

QTEST_MAIN(TestLinksView)
#include "TestLinksView.moc"
