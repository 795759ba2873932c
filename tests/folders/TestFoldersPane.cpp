#include "FoldersFixture.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSSearch.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/PaneBar.h"
#include "design/controls/TickBox.h"
#include "folders/view/FolderBulkBar.h"
#include "folders/view/FolderCard.h"
#include "folders/view/FolderRow.h"
#include "folders/view/FoldersPane.h"
#include "folders/view/NewFolderTile.h"
#include "support/ConfirmAnswers.h"
#include "support/Part.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

namespace {

// Four folders and an Inbox link: Design (2, one unread), Dev (1), News (empty, made by the user), Video (3).
QList<SavedLink> library()
{
    using F = FoldersFixture;
    return {F::link(QStringLiteral("Design"), 300), F::link(QStringLiteral("Design"), 900, true),
            F::link(QStringLiteral("Dev"), 600),    F::link(QStringLiteral("Inbox"), 60),
            F::link(QStringLiteral("Video"), 60),   F::link(QStringLiteral("Video"), 120, true),
            F::link(QStringLiteral("Video"), 180)};
}

struct Page
{
    FoldersFixture f{library(), {QStringLiteral("News")}};
    FoldersPane pane{*f.h.store, f.h.defaults, *f.kit, nullptr};
    bool confirm = true;
    ConfirmAnswers questions{pane, [this](const ConfirmAnswers::Question&) { return confirm; }};
    QList<ConfirmAnswers::Question>& asked = questions.asked;

    Page()
    {
        pane.resize(760, 700);
        pane.show();
        QApplication::setActiveWindow(&pane);
    }
    QPoint middle(QWidget* w) const { return w->rect().center(); }
    void click(const QString& name, Qt::KeyboardModifiers keys = {})
    {
        QWidget* target = pane.asGrid() ? static_cast<QWidget*>(pane.card(name)) : pane.row(name);
        QTest::mouseClick(target, Qt::LeftButton, keys, QPoint(target->width() / 2, 40));
    }
    QStringList picked() const
    {
        QStringList list(pane.pick().picked().begin(), pane.pick().picked().end());
        list.sort();
        return list;
    }
    // The scrolled page of cards or rows, which takes the keys.
    QScrollArea* scroll() const { return part<QScrollArea>(pane, "folders"); }
    PaneBar* bar() const { return part<PaneBar>(pane, "paneBar"); }
    void key(int key, Qt::KeyboardModifiers keys = {}) { QTest::keyClick(scroll(), Qt::Key(key), keys); }
};

} // namespace

class TestFoldersPane : public QObject
{
    Q_OBJECT
private slots:
    // The header counts every folder and active link whatever the search shows, and its controls say and do
    // what they should: the switch writes foldersAsGrid, "New folder" asks the window.
    void headerCountsAndControls()
    {
        Page p;
        QCOMPARE(p.bar()->title(), QStringLiteral("All folders"));
        QCOMPARE(p.bar()->subtitle(), QStringLiteral("4 folders · 7 links"));
        p.pane.setQuery(QStringLiteral("zz"));
        QCOMPARE(p.bar()->subtitle(), QStringLiteral("4 folders · 7 links"));
        QCOMPARE(part<DSSearch>(p.pane, "search")->prompt(), QStringLiteral("Search folders"));
        QCOMPARE(p.pane.findChild<DSSegmented*>("layoutSwitch")->item(QStringLiteral("grid"))->toolTip(),
                 QStringLiteral("Show folders as a grid"));
        QCOMPARE(p.pane.findChild<DSSegmented*>("layoutSwitch")->item(QStringLiteral("list"))->toolTip(),
                 QStringLiteral("Show folders as a list"));
        QVERIFY(p.pane.asGrid());
        p.pane.findChild<DSSegmented*>("layoutSwitch")->item(QStringLiteral("list"))->click();
        QCOMPARE(p.f.h.defaults.value(QStringLiteral("foldersAsGrid")), QVariant(false));
        QVERIFY(p.pane.findChild<FolderListHeader*>("listHeader")->isVisible());
        QSignalSpy made(&p.pane, &FoldersPane::newRequested);
        p.pane.findChild<DSButton*>("newButton")->click();
        QCOMPARE(made.count(), 1);
    }

    // Cards fill adaptive columns at least 200 wide, 24 apart, inside 28 / 26 of padding, the new-folder tile
    // last; with no match only the tile is left.
    void gridPlacesCardsThenTheTile()
    {
        QCOMPARE(FoldersPane::gridColumns(56 + 199), 1);
        QCOMPARE(FoldersPane::gridColumns(56 + 3 * 200 + 2 * 24), 3);
        QCOMPARE(FoldersPane::gridColumns(56 + 3 * 200 + 2 * 24 - 1), 2);
        Page p;
        const int width = p.scroll()->viewport()->width();
        const int columns = FoldersPane::gridColumns(width);
        const int column = int((width - 56 - 24.0 * (columns - 1)) / columns);
        const QRect design = p.pane.card(QStringLiteral("Design"))->geometry();
        QCOMPARE(design.topLeft(), QPoint(28, 26));
        QCOMPARE(design.width(), column);
        QCOMPARE(p.pane.card(QStringLiteral("Dev"))->geometry().left(), int(28 + column + 24));
        QCOMPARE(p.pane.card(QStringLiteral("Design"))->subtitle(), QStringLiteral("2 links · 5m"));
        QVERIFY(p.pane.findChild<NewFolderTile*>("newFolderTile")->isVisible());

        QSignalSpy made(&p.pane, &FoldersPane::newRequested);
        p.pane.setQuery(QStringLiteral("de"));
        QCOMPARE(p.pane.shownNames(), (QStringList{"Design", "Dev", "Video"}));
        p.pane.setQuery(QStringLiteral("zz"));
        QVERIFY(!p.pane.card(QStringLiteral("Design")));
        QCOMPARE(p.pane.findChild<NewFolderTile*>("newFolderTile")->geometry().topLeft(), QPoint(28, 26));
        QTest::mouseClick(p.pane.findChild<NewFolderTile*>("newFolderTile"), Qt::LeftButton);
        QCOMPARE(made.count(), 1);

        std::unique_ptr<QMenu> menu(p.pane.makeCardMenu(QStringLiteral("Dev")));
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(texts, (QStringList{"Open", "Edit Folder…", "-", "Delete Folder…"}));
    }

    // A plain click with nothing picked opens the folder without focus; Ctrl-click picks and brings the bar;
    // Shift-click adds the range; keys act only while the page has the focus.
    void clicksAndKeysPick()
    {
        for (const bool grid : {true, false}) {
            Page p;
            p.pane.setAsGrid(grid);
            QVERIFY(QTest::qWaitForWindowActive(&p.pane));
            QSignalSpy opened(&p.pane, &FoldersPane::openRequested);
            p.pane.findChild<DSButton*>("newButton")->setFocus();
            p.click(QStringLiteral("Dev"));
            QCOMPARE(opened.count(), 1);
            QVERIFY(p.pane.pick().isEmpty());
            QVERIFY(!p.scroll()->hasFocus());
            p.key(Qt::Key_A, Qt::ControlModifier); // not focused: nothing
            QVERIFY(p.pane.pick().isEmpty());

            p.click(QStringLiteral("Design"), Qt::ControlModifier);
            QCOMPARE(p.picked(), QStringList{"Design"});
            QVERIFY(p.scroll()->hasFocus());
            QVERIFY(p.pane.findChild<FolderBulkBar*>("bulkBar")->present());
            p.click(QStringLiteral("Video"), Qt::ShiftModifier);
            QCOMPARE(p.picked(), (QStringList{"Design", "Dev", "News", "Video"}));
            QCOMPARE(p.pane.findChild<FolderBulkBar*>("bulkBar")->count(), 4);
            QCOMPARE(p.pane.findChild<FolderBulkBar*>("bulkBar")->deleteText(), QStringLiteral("Delete folders"));
            p.key(Qt::Key_Escape);
            QVERIFY(p.pane.pick().isEmpty());
            QVERIFY(!p.pane.findChild<FolderBulkBar*>("bulkBar")->present());
            p.key(Qt::Key_Delete); // nothing picked: no question
            QVERIFY(p.asked.isEmpty());
            p.key(Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(p.pane.pick().count(), 4);
            QCOMPARE(opened.count(), 1);
        }
    }

    // The list header's box picks every shown folder or clears the pick, with its help; with no match it
    // says "Select all 0", picks nothing and still takes the focus.
    void listHeaderSelectsAll()
    {
        Page p;
        p.pane.setAsGrid(false);
        QVERIFY(QTest::qWaitForWindowActive(&p.pane));
        TickBox* box = p.pane.findChild<FolderListHeader*>("listHeader")->tickBox();
        QCOMPARE(box->toolTip(), QStringLiteral("Select all 4"));
        box->click();
        QCOMPARE(box->state(), TickBox::State::On);
        QCOMPARE(box->toolTip(), QStringLiteral("Clear the selection"));
        p.click(QStringLiteral("Dev"));
        QCOMPARE(box->state(), TickBox::State::Mixed);
        box->click();
        QVERIFY(p.pane.pick().isEmpty());
        p.pane.setQuery(QStringLiteral("zz"));
        QCOMPARE(box->toolTip(), QStringLiteral("Select all 0"));
        p.scroll()->clearFocus();
        box->click();
        QVERIFY(p.pane.pick().isEmpty());
        QVERIFY(p.scroll()->hasFocus());
    }

    // Delete asks with the texts for the pick and deletes once, in the shown order, then empties the pick;
    // Cancel keeps the pick; Undo brings the folders back.
    void deleteAsksThenDeletesInShownOrder()
    {
        Page p;
        QVERIFY(QTest::qWaitForWindowActive(&p.pane));
        p.click(QStringLiteral("Video"), Qt::ControlModifier);
        p.click(QStringLiteral("News"), Qt::ControlModifier);
        p.click(QStringLiteral("Dev"), Qt::ControlModifier);
        p.confirm = false;
        p.key(Qt::Key_Delete);
        QCOMPARE(p.asked.size(), 1);
        QCOMPARE(p.asked.at(0).title, QStringLiteral("Delete 3 folders?"));
        QCOMPARE(p.asked.at(0).action, QStringLiteral("Delete 3 Folders"));
        QCOMPARE(p.asked.at(0).message,
                 QStringLiteral("Their 4 links move to the Inbox, and Brambin sorts them into your other folders: by a "
                                "local model when one runs, else by their site."));
        QCOMPARE(p.pane.pick().count(), 3);

        p.confirm = true;
        const qsizetype notices = p.f.h.notice.shown.size();
        p.f.h.clock.advance(std::chrono::seconds(1)); // the bar has come up
        QTest::mouseClick(p.pane.findChild<FolderBulkBar*>("bulkBar"), Qt::LeftButton, {},
                          p.pane.findChild<FolderBulkBar*>("bulkBar")->deleteRect().center().toPoint());
        QCOMPARE(p.asked.size(), 2);
        QCOMPARE(p.f.h.store->folderNames(), QStringList{"Design"});
        QCOMPARE(p.f.h.notice.shown.size(), notices + 1); // one delete, one notice
        QVERIFY(p.pane.pick().isEmpty());
        QVERIFY(!p.pane.findChild<FolderBulkBar*>("bulkBar")->present());
        QCOMPARE(p.bar()->subtitle(), QStringLiteral("1 folders · 7 links"));
        p.f.h.notice.shown.last().undo();
        QCOMPARE(p.f.h.store->folderNames(), (QStringList{"Design", "Dev", "News", "Video"}));
        QVERIFY(p.pane.card(QStringLiteral("Video")));
    }

    // A picked folder renamed elsewhere, or hidden by a search, leaves the pick at once; the bar goes when
    // the pick empties.
    void pickFollowsTheLibraryAndTheSearch()
    {
        Page p;
        p.click(QStringLiteral("Dev"), Qt::ControlModifier);
        p.click(QStringLiteral("Video"), Qt::ControlModifier);
        p.f.h.store->folders().renameFolder(QStringLiteral("Dev"), QStringLiteral("Code"));
        QCOMPARE(p.picked(), QStringList{"Video"});
        QVERIFY(p.pane.card(QStringLiteral("Code")));
        p.pane.setQuery(QStringLiteral("co"));
        QVERIFY(p.pane.pick().isEmpty());
        QVERIFY(!p.pane.findChild<FolderBulkBar*>("bulkBar")->present());
        p.pane.setQuery(QString());
        QVERIFY(p.pane.pick().isEmpty()); // a hidden pick does not come back
    }

    // A folder name far too long for its card wraps to three lines at most, the last ending in "…", whether
    // it has spaces or not; an override in a name reorders nothing.
    void longNamesEndInAnEllipsis()
    {
        using F = FoldersFixture;
        const QString unbroken(5000, QLatin1Char('m'));
        const QString words = QStringLiteral("long folder name ").repeated(300);
        FoldersFixture f({F::link(unbroken), F::link(words.trimmed()), F::link(QStringLiteral("Design")),
                          F::link(QStringLiteral("\u202Engised"))});
        FoldersPane pane(*f.h.store, f.h.defaults, *f.kit, nullptr);
        pane.resize(760, 700);
        pane.show();
        QCoreApplication::processEvents();
        const FolderCard* plain = pane.card(QStringLiteral("Design"));
        for (const QString& name : {unbroken, words.trimmed()}) {
            const FolderCard* card = pane.card(name);
            QVERIFY(card);
            const QStringList lines = card->nameLines(card->width());
            QCOMPARE(lines.size(), 3);
            QVERIFY(lines.last().endsWith(QStringLiteral("…")));
            QVERIFY(card->height() < plain->height() + 3 * QFontMetricsF(FolderCard::nameFont()).lineSpacing());
        }
        const FolderCard* reversed = pane.card(QStringLiteral("\u202Engised"));
        QCOMPARE(reversed->nameLines(reversed->width()),
                 plain->nameLines(plain->width()).replaceInStrings("Design", "ngised"));
    }
};

QTEST_MAIN(TestFoldersPane)
#include "TestFoldersPane.moc"
