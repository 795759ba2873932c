#include "FoldersFixture.h"
#include "design/Look.h"
#include "design/ScreenStyles.h"
#include "design/controls/TickBox.h"
#include "folders/view/FolderCard.h"
#include "folders/view/FolderGraphic.h"
#include "folders/view/FolderRow.h"

#include <QAccessible>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

FolderSummary::Folder folderOf(const QList<SavedLink>& links)
{
    return FolderSummary(links).folder(links.value(0).folder);
}

QList<SavedLink> linksIn(const QString& folder, int count, int unread = 0)
{
    QList<SavedLink> links;
    for (int i = 0; i < count; ++i)
        links.append(FoldersFixture::link(folder, 300 + i * 60, i >= unread));
    return links;
}

// The first and the last column in [from, to) where the image has paint, above a row's bottom line; -1 for
// none.
std::pair<int, int> inkSpan(const QImage& image, double from, double to)
{
    std::pair<int, int> span{-1, -1};
    for (int x = std::max(0, int(from)); x < std::min(image.width(), int(to)); ++x) {
        for (int y = 0; y < image.height() - 1; ++y) {
            if (qAlpha(image.pixel(x, y)) > 16) {
                if (span.first < 0)
                    span.first = x;
                span.second = x;
                break;
            }
        }
    }
    return span;
}

} // namespace

class TestFolderWidgets : public QObject
{
    Q_OBJECT
private slots:
    // The peeking cards sit and fan where the artwork's table puts them, in between while they move.
    void peekCardsSitAndFan_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("fan");
        QTest::addColumn<QPointF>("topLeft");
        QTest::addColumn<double>("degrees");
        QTest::newRow("first at rest") << 0 << 0.0 << QPointF(20, 8) << -7.0;
        QTest::newRow("second at rest") << 1 << 0.0 << QPointF(70, 8) << 5.0;
        QTest::newRow("first lifted") << 0 << 1.0 << QPointF(20, -6) << -10.0;
        QTest::newRow("second lifted") << 1 << 1.0 << QPointF(70, -9) << 8.0;
        QTest::newRow("second halfway") << 1 << 0.5 << QPointF(70, -0.5) << 6.5;
    }
    void peekCardsSitAndFan()
    {
        QFETCH(int, index);
        QFETCH(double, fan);
        const FolderGraphic::CardPlace place = FolderGraphic::cardPlace(index, fan);
        QTEST(place.topLeft, "topLeft");
        QTEST(place.degrees, "degrees");
    }

    // The artwork is 176 × 128 with the front's gradient starting in the folder's front paint under its shine
    // line, and the unread badge in the bottom-right corner only while something is unread.
    void artworkDrawsFrontAndBadge()
    {
        FoldersFixture f({});
        FolderGraphic graphic(*f.kit, nullptr);
        QCOMPARE(graphic.size(), QSize(176, 128));
        const FolderPaint paint = FolderPaints::paint(FolderColor::Rose);
        graphic.setPaint(paint);
        const Look look(&graphic);
        QImage image = renderOf(graphic);
        const QColor front = look(paint.front);
        const QColor drawn = image.pixelColor(88, 58);
        QVERIFY2(qAbs(drawn.red() - front.red()) <= 4 && qAbs(drawn.green() - front.green()) <= 4,
                 qPrintable(drawn.name()));
        const QRectF badge = FolderGraphic::badgeRect(2);
        QCOMPARE(badge.right(), 166.0);
        QCOMPARE(badge.bottom(), 118.0);
        const QPoint inBadge = badge.center().toPoint() + QPoint(int(badge.width() / 2) - 4, 0);
        const QColor before = image.pixelColor(inBadge);
        graphic.setUnread(2);
        image = renderOf(graphic);
        const QColor onBadge = image.pixelColor(inBadge);
        // White at 0.75 over the front: lighter than the front was there.
        QVERIFY2(onBadge.lightness() > before.lightness() + 20, qPrintable(onBadge.name() + before.name()));
    }

    // Hovering a card lifts the artwork and fans the cards with the spring, the second card 0.04 s later;
    // under reduced motion the same happens at once.
    void hoverLiftsAndFans()
    {
        for (const bool reduced : {false, true}) {
            FoldersFixture f({}, {}, reduced);
            FolderCard card(QStringLiteral("Dev"), *f.kit, nullptr);
            card.setFolder(folderOf(linksIn(QStringLiteral("Dev"), 2)));
            card.setHovering(true);
            if (reduced) {
                QCOMPARE(card.pose().rise, 1.0);
                QCOMPARE(card.pose().fan[1], 1.0);
                QCOMPARE(card.tint(), 0.08);
                continue;
            }
            QCOMPARE(card.pose().rise, 0.0);
            f.h.clock.advance(std::chrono::milliseconds(30));
            QVERIFY(card.pose().fan[0] > 0);
            QCOMPARE(card.pose().fan[1], 0.0); // still waiting out its delay
            f.h.clock.advance(std::chrono::seconds(3));
            QCOMPARE(card.pose().fan[1], 1.0);
            QCOMPARE(card.tint(), 0.08);
            card.setTicked(true);
            QCOMPARE(card.tint(), 0.14);
        }
    }

    // The card's texts and when its tick box shows.
    void cardTextsAndTickBox_data()
    {
        QTest::addColumn<int>("links");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("showTick");
        QTest::addColumn<bool>("hovering");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<bool>("tickShown");
        QTest::newRow("empty at rest") << 0 << false << false << false << "Empty · drop links here" << false;
        QTest::newRow("one link, picking") << 1 << false << true << false << "1 link · 5m" << true;
        QTest::newRow("three, hovered") << 3 << false << false << true << "3 links · 5m" << true;
        QTest::newRow("ticked") << 3 << true << false << false << "3 links · 5m" << true;
    }
    void cardTextsAndTickBox()
    {
        QFETCH(int, links);
        QFETCH(bool, ticked);
        QFETCH(bool, showTick);
        QFETCH(bool, hovering);
        FoldersFixture f({});
        FolderCard card(QStringLiteral("Dev"), *f.kit, nullptr);
        FolderCard noTick(QStringLiteral("Dev"), *f.kit, nullptr, false);
        for (FolderCard* c : {&card, &noTick}) {
            if (links > 0)
                c->setFolder(folderOf(linksIn(QStringLiteral("Dev"), links)));
            c->setTicked(ticked);
            c->setShowTick(showTick);
            c->setHovering(hovering);
        }
        QTEST(card.subtitle(), "subtitle");
        QTEST(card.tickShown(), "tickShown");
        QVERIFY(!noTick.tickShown());
        QVERIFY(card.findChild<TickBox*>("tickBox"));
        QVERIFY(!noTick.findChild<TickBox*>("tickBox"));
    }

    // Cards and rows are reached with Tab and do what a click does on Return or Space; their tick boxes are
    // reached with Tab too and named after the folder, so one folder is picked from the keyboard.
    void cardsAndRowsTakeTheKeyboard()
    {
        FoldersFixture f({});
        FolderCard card(QStringLiteral("Dev"), *f.kit, nullptr);
        FolderRow row(QStringLiteral("Dev"), *f.kit, nullptr);
        for (QWidget* item : {static_cast<QWidget*>(&card), static_cast<QWidget*>(&row)}) {
            QVERIFY(item->focusPolicy() & Qt::TabFocus);
            QSignalSpy clicked(item, SIGNAL(clicked(Qt::KeyboardModifiers)));
            QTest::keyClick(item, Qt::Key_Return);
            QTest::keyClick(item, Qt::Key_Space);
            QTest::keyClick(item, Qt::Key_Right);
            QCOMPARE(clicked.size(), 2);
            auto* tick = item->findChild<TickBox*>();
            QVERIFY(tick);
            QVERIFY(tick->focusPolicy() & Qt::TabFocus);
            QCOMPARE(tick->accessibleName(), QStringLiteral("Dev"));
        }
    }

    // A screen reader reads a card as a button named by its folder and described by its count, which follows
    // the folder; its press action opens the folder as a click does.
    void cardReadsItsCount()
    {
        FoldersFixture f({});
        FolderCard card(QStringLiteral("Dev"), *f.kit, nullptr);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&card);
        QVERIFY(reader);
        QCOMPARE(reader->role(), QAccessible::Button);
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("Dev"));
        QCOMPARE(reader->text(QAccessible::Description), QStringLiteral("Empty · drop links here"));
        card.setFolder(folderOf(linksIn(QStringLiteral("Dev"), 3)));
        QCOMPARE(reader->text(QAccessible::Description), QStringLiteral("3 links · 5m"));
        QSignalSpy clicked(&card, &FolderCard::clicked);
        QVERIFY(reader->actionInterface());
        reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.size(), 1);
    }

    // A long name wraps under the artwork: the card grows taller instead of cutting it.
    void longNameMakesTheCardTaller()
    {
        FoldersFixture f({});
        FolderCard shortName(QStringLiteral("Dev"), *f.kit, nullptr);
        FolderCard longName(QStringLiteral("Research papers about distributed systems and databases"), *f.kit, nullptr);
        QVERIFY(longName.heightForWidth(200) > shortName.heightForWidth(200));
    }

    // At any width the header's labels stand over the rows' columns: "Folder" over the small folder, "Latest
    // plucks" over the first site icon, "Links" right-aligned with the count, "New" over the unread pill and
    // "Last plucked" over the date; the two tick boxes share a column.
    void headerStandsOverTheRows_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 720;
        QTest::newRow("wide") << 1100;
    }
    void headerStandsOverTheRows()
    {
        QFETCH(int, width);
        FoldersFixture f({});
        FolderListHeader header(*f.kit);
        header.resize(width, header.sizeHint().height());
        FolderRow row(QStringLiteral("Dev"), *f.kit, nullptr);
        row.resize(width, int(DS::Style::folderRow.height));
        row.setFolder(folderOf(linksIn(QStringLiteral("Dev"), 3, 1)), false);
        QCOMPARE(header.findChild<TickBox*>()->x(), row.findChild<TickBox*>()->x());

        const QImage top = renderOf(header);
        const QImage line = renderOf(row);
        const FolderRow::Columns c = FolderRow::columns(width, true);
        const auto near = [](int above, int below) { return above >= 0 && below >= 0 && qAbs(above - below) <= 3; };
        const auto say = [](int above, int below) {
            return QByteArray::number(above) + " over " + QByteArray::number(below);
        };
        const std::pair<double, double> leftAligned[] = {
            {c.folder - 8, c.latest - 8}, {c.latest - 8, c.count}, {c.unread - 8, c.newest}, {c.newest - 8, c.menu}};
        for (const auto& [from, to] : leftAligned) {
            const int above = inkSpan(top, from, to).first;
            const int below = inkSpan(line, from, to).first;
            QVERIFY2(near(above, below), say(above, below).constData());
        }
        const int links = inkSpan(top, c.count, c.unread).second;
        const int count = inkSpan(line, c.count, c.unread).second;
        QVERIFY2(near(links, count), say(links, count).constData());
    }

    // What a row's columns say for empty, full and partly read folders, and the chip.
    void rowColumnTexts_data()
    {
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("unread");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<QString>("more");
        QTest::addColumn<QString>("unreadText");
        QTest::addColumn<QString>("newest");
        QTest::addColumn<QString>("chip");
        QTest::newRow("empty") << 0 << 0 << false << ""
                               << "—"
                               << "—"
                               << "Sorted by Brambin";
        QTest::newRow("three, all read") << 3 << 0 << true << ""
                                         << "—"
                                         << "5m ago"
                                         << "Made by you";
        QTest::newRow("four") << 4 << 1 << false << "+1"
                              << "1 new"
                              << "5m ago"
                              << "Sorted by Brambin";
        QTest::newRow("ten, unread beyond the icons") << 10 << 5 << false << "+7"
                                                      << "5 new"
                                                      << "5m ago"
                                                      << "Sorted by Brambin";
    }
    void rowColumnTexts()
    {
        QFETCH(int, links);
        QFETCH(int, unread);
        QFETCH(bool, custom);
        FoldersFixture f({});
        FolderRow row(QStringLiteral("Dev"), *f.kit, nullptr);
        row.resize(900, 64);
        const QList<SavedLink> list = linksIn(QStringLiteral("Dev"), links, unread);
        row.setFolder(links ? folderOf(list) : FolderSummary::Folder{}, custom);
        QTEST(row.moreText(), "more");
        QTEST(row.unreadText(), "unreadText");
        QTEST(row.newestText(), "newest");
        QTEST(row.chipText(), "chip");
        QCOMPARE(row.height(), 64);
        // Each later site icon overlaps the one before by 7 points.
        QCOMPARE(row.iconDisc(1).left(), row.iconDisc(0).right() - 7);
    }

    // The row's menu names the folder (an "&" shown as itself), and each item asks for its action; a click
    // on the row reports the keys held.
    void rowMenuAndClicks()
    {
        FoldersFixture f({});
        FolderRow row(QStringLiteral("R&D"), *f.kit, nullptr);
        row.resize(900, 64);
        std::unique_ptr<QMenu> menu(row.makeMenu());
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(texts, (QStringList{"Open R&&D", "Edit Folder…", "-", "Delete Folder…"}));
        QSignalSpy open(&row, &FolderRow::openRequested);
        QSignalSpy edit(&row, &FolderRow::editRequested);
        QSignalSpy remove(&row, &FolderRow::deleteRequested);
        for (QAction* action : menu->actions())
            action->trigger();
        QCOMPARE(open.count() + edit.count() + remove.count(), 3);
        QSignalSpy clicked(&row, &FolderRow::clicked);
        QTest::mouseClick(&row, Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 32));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    }
};

QTEST_MAIN(TestFolderWidgets)
#include "TestFolderWidgets.moc"
