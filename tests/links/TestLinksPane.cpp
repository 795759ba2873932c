#include "LinksFixture.h"
#include "base/Prefs.h"
#include "design/ScreenStyles.h"
#include "design/controls/ConfirmSheet.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSSearch.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/PaneBar.h"
#include "design/controls/Sheet.h"
#include "design/controls/SheetHost.h"
#include "design/controls/TickBox.h"
#include "design/effects/SlideFade.h"
#include "links/LinkSelection.h"
#include "links/LinksHeader.h"
#include "links/view/BulkBar.h"
#include "links/view/LinksColumnHeader.h"
#include "links/view/LinksControls.h"
#include "links/view/LinksEmptyState.h"
#include "links/view/LinksPane.h"
#include "links/view/NappingBanner.h"
#include "mcp/AgentSaves.h"
#include "motion/Motion.h"
#include "navigation/LibraryWindowState.h"
#include "navigation/SectionLinks.h"
#include "support/ConfirmAnswers.h"
#include "support/EventCount.h"
#include "support/Part.h"
#include "support/RandomEdits.h"
#include "toasts/NoticeModel.h"
#include "toasts/view/NoticeHost.h"
#include "widgets/LinksListModel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

using Kind = LibrarySection::Kind;

namespace {

// The pane over a library of A, B, C in "Dev" and X in "Home", with D archived; links named in `napping`
// were saved 100 days ago and never opened, and C 89 days ago, so it starts napping two days on.
struct PaneFixture : LinksFixture
{
    Motion motion{h.defaults};
    std::unique_ptr<LibraryWindowState> state;
    std::unique_ptr<LinksPane> pane;

    LinksPane& show(const QString& napping = QString(), QSize size = {1000, 500}, bool empty = false)
    {
        QList<SavedLink> links;
        for (QChar c : QStringLiteral("ABCDX")) {
            SavedLink l = link(QString(c), c == QLatin1Char('X') ? QStringLiteral("Home") : QStringLiteral("Dev"),
                               napping.contains(c)     ? 100 * 24 * 60
                               : c == QLatin1Char('C') ? 89 * 24 * 60
                                                       : 60);
            if (c == QLatin1Char('D'))
                l.archivedAt = h.clock.now().addSecs(-60);
            links << l;
        }
        return showLinks(empty ? QList<SavedLink>() : links, size);
    }
    void go(const LibrarySection& section)
    {
        nav.setSection(section);
        QCoreApplication::processEvents();
    }
    // The pane over exactly these links.
    LinksPane& showLinks(const QList<SavedLink>& links, QSize size)
    {
        open(links);
        state = std::make_unique<LibraryWindowState>(*h.store, nav, h.defaults, h.clock);
        pane = std::make_unique<LinksPane>(
            LinksView::Services{
                *h.store, nav, h.defaults, motion, h.clock, pasteboard, notice, &h.previews, nullptr, nullptr, {}},
            *state);
        pane->resize(size);
        pane->show();
        QCoreApplication::processEvents();
        return *pane;
    }
    // A click on the row of the link titled `letter`, with the keys held.
    void clickRow(QChar letter, Qt::KeyboardModifiers keys = {})
    {
        LinksView* view = part<LinksView>(*pane, "links");
        const int at = LinkSelection::position(view->links(), id(letter));
        QVERIFY(at >= 0);
        const QPoint point = view->itemRect(at).center().toPoint() - QPoint(0, view->verticalScrollBar()->value());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, keys, point);
        QCoreApplication::processEvents();
    }
    BulkBar* bar() const { return pane->findChild<BulkBar*>(); }
    // Clicks a bar button by its title, as the pointer would.
    void clickBar(const QString& title)
    {
        QAbstractButton* button = bar()->button(title);
        QVERIFY2(button && button->isVisible(), qPrintable(title));
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
};

LibrarySection sectionNamed(const QString& name)
{
    if (name.startsWith(QLatin1String("folder:")))
        return LibrarySection::folder(name.mid(7));
    static const QHash<QString, Kind> fixed{
        {"inbox", Kind::Inbox}, {"all", Kind::All}, {"archive", Kind::Archive}, {"pinned", Kind::Pinned}};
    return LibrarySection::fixed(fixed.value(name));
}

// Answers the question sheet on screen with a key pressed where its focus is: its title, then the key.
QString answerBox(Qt::Key key)
{
    ConfirmSheet* sheet = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* shown = qobject_cast<ConfirmSheet*>(SheetHost::current(window)))
            sheet = shown;
    if (!sheet)
        return QStringLiteral("no question");
    const QString text = sheet->title();
    QTest::keyClick(sheet->focusWidget() ? sheet->focusWidget() : sheet, key);
    // A sheet that the key left open would wait for ever.
    if (sheet->isOpen())
        sheet->reject();
    return text;
}

} // namespace

class TestLinksPane : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

    // The header, the search prompt and what shows below follow the section and the search.
    void sections_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("empty"); // the empty state's title, or "" while links are listed
        QTest::newRow("all") << "all"
                             << ""
                             << "All links"
                             << "4 links"
                             << "Search links"
                             << "";
        QTest::newRow("folder") << "folder:Dev"
                                << ""
                                << "Dev"
                                << "3 links"
                                << "Search Dev"
                                << "";
        QTest::newRow("search narrows") << "all"
                                        << "b"
                                        << "All links"
                                        << "1 link"
                                        << "Search links"
                                        << "";
        QTest::newRow("archive") << "archive"
                                 << ""
                                 << "Archive"
                                 << "1 link · deleted after 60 days"
                                 << "Search links"
                                 << "";
        QTest::newRow("no match") << "archive"
                                  << "zzz"
                                  << "Archive"
                                  << "0 links · deleted after 60 days"
                                  << "Search links"
                                  << "No links match “zzz”";
        QTest::newRow("empty pinned") << "pinned"
                                      << ""
                                      << "Pinned"
                                      << "0 of 12 · drag to reorder"
                                      << "Search links"
                                      << "Nothing here yet";
        QTest::newRow("deleted folder stays") << "folder:Gone"
                                              << ""
                                              << "Gone"
                                              << "0 links"
                                              << "Search Gone"
                                              << "Nothing here yet";
    }
    void sections()
    {
        QFETCH(QString, section);
        QFETCH(QString, query);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, prompt);
        QFETCH(QString, empty);
        PaneFixture f;
        LinksPane& pane = f.show();
        f.go(sectionNamed(section));
        f.state->setQuery(query);
        QCOMPARE(part<PaneBar>(pane, "paneBar")->title(), title);
        QCOMPARE(part<PaneBar>(pane, "paneBar")->subtitle(), subtitle);
        QCOMPARE(part<DSSearch>(pane, "search")->prompt(), prompt);
        QCOMPARE(part<DSSearch>(pane, "search")->text(), query);
        QCOMPARE(pane.content(), empty.isEmpty() ? LinksPane::Content::List : LinksPane::Content::Empty);
        if (!empty.isEmpty())
            QCOMPARE(part<LinksEmptyState>(pane, "emptyState")->state().title, empty);
        // Typing in the field is the window's search.
        part<DSSearch>(pane, "search")->setText(QStringLiteral("c"));
        QCOMPARE(f.state->query(), QStringLiteral("c"));
    }

    // An empty library shows the welcome in every section, but not while something is searched.
    void firstRun()
    {
        PaneFixture f;
        LinksPane& pane = f.show({}, {1000, 500}, true);
        for (const char* section : {"all", "archive", "folder:Dev"}) {
            f.go(sectionNamed(QString::fromLatin1(section)));
            QCOMPARE(pane.content(), LinksPane::Content::FirstRun);
        }
        f.state->setQuery(QStringLiteral("a"));
        QCOMPARE(pane.content(), LinksPane::Content::Empty);
    }

    // The controls: the full form while it fits, else compact; the sort menu, the view switch, the folder's
    // edit button and Empty Archive act through the settings and the window.
    void controls()
    {
        PaneFixture f;
        LinksPane& pane = f.show();
        LinksControls* controls = part<LinksControls>(pane, "controls");
        QVERIFY(!controls->compact());
        QVERIFY(!controls->findChild<SquareIconButton*>("editButton")->isVisible());
        QVERIFY(!controls->findChild<DSButton*>("emptyButton")->isVisible());

        pane.resize(473, 500);
        QCoreApplication::processEvents();
        QVERIFY(controls->compact());
        pane.resize(1000, 500);
        QCoreApplication::processEvents();
        QVERIFY(!controls->compact());

        std::unique_ptr<QMenu> menu(controls->findChild<SortButton*>("sortButton")->makeMenu());
        QCOMPARE(menu->actions().size() - 1, 5); // the hidden "Sort" section first
        menu->actions().at(3)->trigger();        // "Title A–Z"
        QCOMPARE(f.h.defaults.value(QStringLiteral("linkSort")).toString(), QStringLiteral("az"));
        QCOMPARE(controls->findChild<SortButton*>("sortButton")->label(), QStringLiteral("Title A–Z"));

        controls->findChild<DSSegmented*>("viewSwitch")->item(QStringLiteral("grid"))->click();
        QCOMPARE(f.h.defaults.value(QStringLiteral("linksAsGrid")).toBool(), true);
        QVERIFY(!part<LinksColumnHeader>(pane, "columnHeader")->isVisible());
        controls->findChild<DSSegmented*>("viewSwitch")->item(QStringLiteral("list"))->click();
        QVERIFY(part<LinksColumnHeader>(pane, "columnHeader")->isVisible());

        f.go(LibrarySection::folder(QStringLiteral("Dev")));
        QVERIFY(controls->findChild<SquareIconButton*>("editButton")->isVisible());
        controls->findChild<SquareIconButton*>("editButton")->click();
        QVERIFY(f.state->editing().has_value());

        f.go(LibrarySection::fixed(Kind::Archive));
        QVERIFY(controls->findChild<DSButton*>("emptyButton")->isVisible());
        // Where the titled button does not fit, the square one stands in, and every control stays inside.
        const auto emptyForms = [&] {
            return std::pair{controls->findChild<DSButton*>("emptyButton")->isVisible(),
                             controls->findChild<SquareIconButton*>("emptyIconButton")->isVisible()};
        };
        pane.resize(473, 500);
        QCoreApplication::processEvents();
        QCOMPARE(emptyForms(), std::pair(false, true));
        for (const QWidget* child : controls->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible())
                QVERIFY2(controls->rect().contains(child->geometry()), qPrintable(child->objectName()));
        }
        pane.resize(1000, 500);
        QCoreApplication::processEvents();
        QCOMPARE(emptyForms(), std::pair(true, false));
        ConfirmAnswers questions(pane, false);
        controls->findChild<DSButton*>("emptyButton")->click();
        QCOMPARE(questions.asked.size(), 1);
        // A search leaving nothing to empty hides it, though archived links exist.
        f.state->setQuery(QStringLiteral("zzz"));
        QVERIFY(!controls->findChild<DSButton*>("emptyButton")->isVisible());
        QVERIFY(!controls->findChild<SquareIconButton*>("emptyIconButton")->isVisible());
    }

    // Empty Archive asks first with every archived link counted, whatever the search shows; only a yes deletes.
    void emptyArchive_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancel") << false;
        QTest::newRow("confirm") << true;
    }
    void emptyArchive()
    {
        QFETCH(bool, confirm);
        PaneFixture f;
        LinksPane& pane = f.show();
        f.store().linkArchive().archive(f.byTitle(QStringLiteral("A")));
        f.go(LibrarySection::fixed(Kind::Archive));
        f.state->setQuery(QStringLiteral("d.ex"));
        ConfirmAnswers questions(pane, confirm);
        part<LinksControls>(pane, "controls")->findChild<DSButton*>("emptyButton")->click();
        QCOMPARE(questions.asked.size(), 1);
        const ConfirmAnswers::Question& asked = questions.asked.first();
        QCOMPARE(QStringList({asked.title, asked.message, asked.action}),
                 QStringList({"Empty the Archive?", "This can't be undone.", "Delete 2 Links Forever"}));
        QCOMPARE(f.titlesWhere([](const SavedLink&) { return true; }), confirm ? "BCX" : "ABCDX");
    }

    // In the Archive, Delete (or Backspace) on the list asks to delete the selected link forever, or the picked
    // ones when there are picks; only a yes deletes, a no keeps the links and the picks.
    void deleteKeyInTheArchive_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("left");
        QTest::newRow("selected, yes") << int(Qt::Key_Delete) << "" << true << "Delete this link forever?"
                                       << "BCDX";
        QTest::newRow("selected, no") << int(Qt::Key_Delete) << "" << false << "Delete this link forever?"
                                      << "ABCDX";
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << "" << true << "Delete this link forever?"
                                   << "BCDX";
        QTest::newRow("picks, yes") << int(Qt::Key_Delete) << "AD" << true << "Delete 2 links forever?"
                                    << "BCX";
        QTest::newRow("picks, no") << int(Qt::Key_Delete) << "AD" << false << "Delete 2 links forever?"
                                   << "ABCDX";
    }
    void deleteKeyInTheArchive()
    {
        QFETCH(int, key);
        QFETCH(QString, picked);
        QFETCH(bool, confirm);
        PaneFixture f;
        LinksPane& pane = f.show();
        f.store().linkArchive().archive(f.byTitle(QStringLiteral("A")));
        f.go(LibrarySection::fixed(Kind::Archive));
        ConfirmAnswers questions(pane, confirm);
        LinksView* view = part<LinksView>(pane, "links");
        view->setFocus(Qt::TabFocusReason);
        QSet<QUuid> picks;
        for (QChar c : picked)
            picks.insert(f.id(c));
        f.state->setPicked(picks);
        QCOMPARE(f.letter(f.state->selected()), QStringLiteral("A"));
        QTest::keyClick(view, Qt::Key(key));
        QTEST(questions.titles().join(QLatin1Char('|')), "question");
        QTEST(f.titlesWhere([](const SavedLink&) { return true; }), "left");
        QCOMPARE(f.state->picked().size(), confirm ? 0 : picks.size());
    }

    // In a browser section a stored "browser" sort shows as newest first with four choices and stays stored;
    // an unknown value ticks nothing.
    void browserSort()
    {
        PaneFixture f;
        f.h.defaults.setValue(QStringLiteral("linkSort"), QStringLiteral("browser"));
        LinksPane& pane = f.show();
        f.go(LibrarySection::browser(QStringLiteral("Firefox")));
        SortButton* sort = part<LinksControls>(pane, "controls")->findChild<SortButton*>("sortButton");
        QCOMPARE(sort->label(), QStringLiteral("Newest first"));
        std::unique_ptr<QMenu> menu(sort->makeMenu());
        QStringList ticked;
        int items = 0;
        for (QAction* action : menu->actions()) {
            items += action->isCheckable();
            if (action->isChecked())
                ticked << action->text();
        }
        QCOMPARE(items, 4);
        QCOMPARE(ticked, QStringList{QStringLiteral("Newest first")});
        QCOMPARE(f.h.defaults.value(QStringLiteral("linkSort")).toString(), QStringLiteral("browser"));

        f.h.defaults.setValue(QStringLiteral("linkSort"), QStringLiteral("shuffle"));
        QCOMPARE(sort->label(), QStringLiteral("Newest first"));
        menu.reset(sort->makeMenu());
        for (QAction* action : menu->actions())
            QVERIFY(!action->isChecked());
    }

    // The select-all box picks the listed links only, and clears from mixed or on.
    void selectAll()
    {
        PaneFixture f;
        LinksPane& pane = f.show();
        TickBox* box = part<LinksColumnHeader>(pane, "columnHeader")->tickBox();
        f.state->setQuery(QStringLiteral("b"));
        QCOMPARE(box->toolTip(), QStringLiteral("Select all 1"));
        box->click();
        QCOMPARE(f.state->picked(), QSet<QUuid>{f.id('B')});
        QCOMPARE(box->state(), TickBox::State::On);
        QCOMPARE(box->toolTip(), QStringLiteral("Clear the selection"));
        box->click();
        QVERIFY(f.state->picked().isEmpty());

        f.state->setQuery(QString());
        f.state->setPicked({f.id('A')});
        QCOMPARE(box->state(), TickBox::State::Mixed);
        box->click();
        QVERIFY(f.state->picked().isEmpty());
    }

    // Links are picked with the keys alone: Shift+Down picks from the selected link on, Ctrl+Space takes the
    // selected one out and puts it back. Escape in the search clears it and gives the list the focus, where
    // the arrows go on working.
    void picksAndSearchFromTheKeyboard()
    {
        PaneFixture f;
        LinksPane& pane = f.show();
        pane.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(pane.window()));
        auto* list = part<LinksView>(pane, "links");
        list->setFocus(Qt::TabFocusReason);
        const QList<SavedLink> shown = list->links().toList();
        QVERIFY(shown.size() >= 3);
        list->selection().setSelected(shown.at(0).id);
        QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
        const QSet<QUuid> three{shown.at(0).id, shown.at(1).id, shown.at(2).id};
        QCOMPARE(list->selection().picked(), three);
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(list->selection().picked(), (QSet<QUuid>{shown.at(0).id, shown.at(1).id}));
        QVERIFY(!f.nav.viewing());
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(list->selection().picked(), three);

        QLineEdit* field = part<DSSearch>(pane, "search")->field();
        field->setFocus(Qt::ShortcutFocusReason);
        QTest::keyClicks(field, QStringLiteral("zz"));
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(field->text().isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
        list->selection().setSelected(shown.at(0).id);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(list->selection().selected(), std::optional<QUuid>(shown.at(1).id));
    }

    // A link found far down the list and gone to with the keys stays in sight when Escape clears the search and
    // gives the list the focus: the keyboard's row is on screen, not thousands of points below it.
    void escapeKeepsTheFoundLinkInSight()
    {
        PaneFixture f;
        QList<SavedLink> links;
        for (int i = 0; i < 300; ++i)
            links << f.link(QStringLiteral("Link%1").arg(i), QStringLiteral("Dev"), i + 1);
        links.last().title = QStringLiteral("Needle");
        LinksPane& pane = f.showLinks(links, {1000, 500});
        pane.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(pane.window()));
        auto* list = part<LinksView>(pane, "links");
        QLineEdit* field = part<DSSearch>(pane, "search")->field();
        field->setFocus(Qt::ShortcutFocusReason);
        QTest::keyClicks(field, QStringLiteral("needle"));
        QTest::keyClick(field, Qt::Key_Down);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
        QTRY_COMPARE(f.letter(list->selection().selected()), QStringLiteral("Needle"));
        field->setFocus(Qt::ShortcutFocusReason);
        QTest::keyClick(field, Qt::Key_Escape);
        QTRY_COMPARE(list->links().size(), qsizetype(300));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
        QCOMPARE(f.letter(list->selection().selected()), QStringLiteral("Needle"));
        const int at = LinkSelection::position(list->links(), list->selection().selected());
        const QRectF row = list->itemRect(at).translated(0, -list->verticalScrollBar()->value());
        QVERIFY2(
            row.top() >= 0 && row.bottom() <= list->viewport()->height(),
            qPrintable(QStringLiteral("row at %1 in a view %2 high").arg(row.top()).arg(list->viewport()->height())));
    }

    // The bulk bar stands over the pane while a picked link is listed, centred 18 points above the bottom, and
    // goes when the pick empties or a search hides the picked links (at once here: its motion has a test of
    // its own).
    void bulkBarFollowsThePicks()
    {
        PaneFixture f;
        f.h.defaults.setValue(QStringLiteral("animations"), false);
        LinksPane& pane = f.show();
        auto* bar = pane.findChild<BulkBar*>();
        QVERIFY(bar);
        QVERIFY(!bar->isVisible());
        f.state->setPicked({f.id('A'), f.id('B')});
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->geometry().bottom() + 1, pane.height() - 18);
        QVERIFY(qAbs(bar->x() + bar->width() / 2 - pane.width() / 2) <= 1);
        emit bar->clearPick();
        QVERIFY(f.state->picked().isEmpty());
        QVERIFY(!bar->isVisible());
        // A search that hides the picked links drops them, and the bar with them.
        f.state->setPicked({f.id('A')});
        QVERIFY(bar->isVisible());
        f.state->setQuery(QStringLiteral("c"));
        QVERIFY(f.state->picked().isEmpty());
        QVERIFY(!bar->isVisible());
    }

    // The column titles stand over the rows' columns, wherever the rows put them: compact rows, no site
    // icons, a narrow pane and a scroll bar.
    void columnTitles_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("siteIcons");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("wide") << false << true << 1000 << QStringList{"Link", "Folder", "From", "Saved"};
        QTest::newRow("compact, no icons") << true << false << 1000 << QStringList{"Link", "Folder", "From", "Saved"};
        QTest::newRow("from only") << false << true << 600 << QStringList{"Link", "From", "Saved"};
        QTest::newRow("narrow") << false << true << 500 << QStringList{"Link", "Saved"};
    }
    void columnTitles()
    {
        QFETCH(bool, compact);
        QFETCH(bool, siteIcons);
        QFETCH(int, width);
        QFETCH(QStringList, titles);
        PaneFixture f;
        f.h.defaults.setValue(QStringLiteral("compactRows"), compact);
        f.h.defaults.setValue(QStringLiteral("showSiteIcons"), siteIcons);
        f.h.defaults.setValue(QStringLiteral("animations"), false);
        // Short enough that the list scrolls and shows its scroll bar.
        LinksPane& pane = f.show({}, {width, 180});
        QCoreApplication::processEvents();
        LinksView* view = part<LinksView>(pane, "links");
        const LibraryRow::Geometry row = view->rowGeometry();
        const double left = view->viewport()->mapTo(&pane, QPoint()).x() -
                            part<LinksColumnHeader>(pane, "columnHeader")->mapTo(&pane, QPoint()).x();
        QStringList shown;
        for (const LinksColumnHeader::Title& title : part<LinksColumnHeader>(pane, "columnHeader")->titles()) {
            shown << title.text;
            const QRectF column = title.text == "Link"     ? row.text
                                  : title.text == "Folder" ? row.folder
                                  : title.text == "From"   ? row.from
                                                           : row.saved;
            QCOMPARE(title.rect.left(), column.left() + left);
            QCOMPARE(title.rect.width(), column.width());
        }
        QCOMPARE(shown, titles);
        const QRect tick = part<LinksColumnHeader>(pane, "columnHeader")->tickBox()->geometry();
        QCOMPARE(tick.x() + tick.width() / 2.0, row.tick.center().x() + left);
    }

    // The napping banner counts the shown list's napping links, hides until more nap, and leads to Napping.
    void nappingBanner()
    {
        PaneFixture f;
        LinksPane& pane = f.show(QStringLiteral("ABX"));
        NappingBanner* banner = part<NappingBanner>(pane, "nappingBanner");
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->text(), QStringLiteral("3 links are napping — saved 3+ months ago, never opened."));
        f.state->setQuery(QStringLiteral("b.ex"));
        QCOMPARE(banner->text(), QStringLiteral("1 link is napping — saved 3+ months ago, never opened."));
        f.state->setQuery(QString());

        // Under reduced motion the banner goes at once.
        f.h.defaults.setValue(QStringLiteral("animations"), false);
        banner->findChild<QAbstractButton*>("hideButton")->click();
        QCOMPARE(f.h.defaults.value(QStringLiteral("nappingBannerDismissed")).toInt(), 3);
        QVERIFY(!banner->isVisible());
        f.go(LibrarySection::folder(QStringLiteral("Dev")));
        QVERIFY(!banner->isVisible());
        // One more link starts napping: All links shows the banner again.
        f.h.clock.advance(std::chrono::hours(48));
        f.go(LibrarySection::fixed(Kind::All));
        QCOMPARE(banner->count(), 4);
        QVERIFY(banner->isVisible());

        banner->findChild<QAbstractButton*>("reviewButton")->click();
        QCOMPARE(f.nav.section(), LibrarySection::fixed(Kind::Napping));
        QVERIFY(!banner->isVisible());
    }

    // The banner's count follows the library's changes without counting the folder again: a link opened,
    // archived, moved out or in, restored, deleted or newly saved, and a link that fell asleep since the last
    // count, counted at the next change.
    void nappingCountFollowsChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("count");
        QTest::newRow("opened") << "opened" << 1;
        QTest::newRow("archived") << "archived" << 1;
        QTest::newRow("moved out") << "moved out" << 1;
        QTest::newRow("moved in") << "moved in" << 3;
        QTest::newRow("restored") << "restored" << 3;
        QTest::newRow("deleted") << "deleted" << 1;
        QTest::newRow("saved anew") << "saved anew" << 2;
        QTest::newRow("fell asleep") << "fell asleep" << 3;
        QTest::newRow("noted") << "noted" << 2;
    }
    void nappingCountFollowsChanges()
    {
        QFETCH(QString, change);
        QFETCH(int, count);
        PaneFixture f;
        LinksPane& pane = f.show(QStringLiteral("ABDX"));
        f.go(LibrarySection::folder(QStringLiteral("Dev")));
        NappingBanner* banner = part<NappingBanner>(pane, "nappingBanner");
        QCOMPARE(banner->count(), 2);
        LinkStore& store = *f.h.store;
        if (change == "opened")
            store.edits().open(f.byTitle("A"));
        else if (change == "archived")
            store.linkArchive().archive(f.byTitle("A"));
        else if (change == "moved out")
            store.edits().move(f.byTitle("A"), QStringLiteral("Home"));
        else if (change == "moved in")
            store.edits().move(f.byTitle("X"), QStringLiteral("Dev"));
        else if (change == "restored")
            store.linkArchive().restore(f.byTitle("D"), true);
        else if (change == "deleted")
            store.linkArchive().deleteForever(f.byTitle("B"));
        else if (change == "saved anew")
            AgentSaves::saveFromAssistant(store, QStringLiteral("https://new.example/"), QStringLiteral("New"),
                                          QStringLiteral("Dev"));
        else if (change == "fell asleep") {
            f.h.clock.advance(std::chrono::hours(48));
            store.edits().setNote(f.byTitle("B"), QStringLiteral("note"));
        } else if (change == "noted")
            store.edits().setNote(f.byTitle("A"), QStringLiteral("note"));
        QCoreApplication::processEvents();
        QCOMPARE(banner->count(), count);
    }

    // "Wake or toss" reviews the links the banner counts: all the napping links go to the Napping section;
    // the few of a folder, a browser, Pinned or a search are picked where they are, for the bulk bar.
    void nappingReviewKeepsToTheCountedLinks_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<QString>("picked");
        QTest::newRow("all links") << "all"
                                   << ""
                                   << "napping"
                                   << "";
        QTest::newRow("a folder") << "folder:Dev"
                                  << ""
                                  << "folder:Dev"
                                  << "AB";
        QTest::newRow("another folder") << "folder:Home"
                                        << ""
                                        << "folder:Home"
                                        << "X";
        QTest::newRow("a search in all links") << "all"
                                               << "b.ex"
                                               << "all"
                                               << "B";
    }
    void nappingReviewKeepsToTheCountedLinks()
    {
        QFETCH(QString, section);
        QFETCH(QString, query);
        QFETCH(QString, shownAfter);
        QFETCH(QString, picked);
        PaneFixture f;
        LinksPane& pane = f.show(QStringLiteral("ABX"));
        f.go(sectionNamed(section));
        f.state->setQuery(query);
        NappingBanner* banner = part<NappingBanner>(pane, "nappingBanner");
        QCOMPARE(banner->count(), qsizetype(picked.isEmpty() ? 3 : picked.size()));
        QTest::mouseClick(banner->findChild<QAbstractButton*>("reviewButton"), Qt::LeftButton);
        QCOMPARE(f.nav.section(),
                 shownAfter == "napping" ? LibrarySection::fixed(Kind::Napping) : sectionNamed(shownAfter));
        QCOMPARE(f.titlesWhere([&](const SavedLink& l) { return f.state->picked().contains(l.id); }), picked);
        QCOMPARE(f.bar()->slide().present(), !picked.isEmpty());
    }

    // Hidden by its ×, the banner fades out with the quick curve, taking no clicks meanwhile, and ends hidden;
    // the count is stored at once.
    void nappingBannerFades()
    {
        PaneFixture f;
        LinksPane& pane = f.show(QStringLiteral("AB"));
        NappingBanner* banner = part<NappingBanner>(pane, "nappingBanner");
        const int height = banner->height();
        banner->findChild<QAbstractButton*>("hideButton")->click();
        QCOMPARE(f.h.defaults.value(QStringLiteral("nappingBannerDismissed")).toInt(), 2);
        QVERIFY(banner->isVisible());
        f.h.clock.advance(std::chrono::milliseconds(60));
        QTRY_VERIFY(banner->opacity() < 1 && banner->opacity() > 0);
        QTRY_VERIFY(banner->height() < height);
        QVERIFY(banner->testAttribute(Qt::WA_TransparentForMouseEvents));
        f.h.clock.advance(std::chrono::milliseconds(300));
        QTRY_VERIFY(!banner->isVisible());
        // Shown again later, it is whole.
        f.h.defaults.setValue(QStringLiteral("nappingBannerDismissed"), 0);
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->opacity(), 1.0);
        QVERIFY(!banner->testAttribute(Qt::WA_TransparentForMouseEvents));
        QTRY_COMPARE(banner->height(), height);
    }

    // Every button of the bar does its part when clicked: Mark read and Mark unread, Open and Copy links keep
    // the pick; Move to… offers the other folders and moves; the count clears the pick; Archive archives; in
    // the Archive, Restore restores and Delete forever deletes what the question confirmed.
    void everyBulkButtonActs()
    {
        PaneFixture f;
        f.h.defaults.setValue(QStringLiteral("animations"), false);
        LinksPane& pane = f.show();
        ConfirmAnswers questions(pane, true);
        const QSet<QUuid> ab{f.id('A'), f.id('B')};
        f.state->setPicked(ab);
        f.clickBar(QStringLiteral("Mark read"));
        QCOMPARE(f.titlesWhere([](const SavedLink& l) { return l.openedAt.has_value(); }), QStringLiteral("AB"));
        f.clickBar(QStringLiteral("Mark unread"));
        QCOMPARE(f.titlesWhere([](const SavedLink& l) { return l.openedAt.has_value(); }), QString());
        f.clickBar(QStringLiteral("Open"));
        QCOMPARE(f.workspace.opened.size(), 2);
        f.clickBar(QStringLiteral("Copy links"));
        QCOMPARE(f.pasteboard.texts.last(), QStringLiteral("https://a.example/\nhttps://b.example/"));
        QCOMPARE(f.state->picked(), ab);

        f.clickBar(QStringLiteral("Move to…"));
        QMenu* menu = f.bar()->findChild<QMenu*>("moveMenu");
        QTRY_VERIFY(menu->isVisible());
        QStringList items;
        for (QAction* action : menu->actions())
            items << action->text();
        QCOMPARE(items, (QStringList{QStringLiteral("Home"), "", "New Folder…", "Let Brambin Sort Them"}));
        menu->actions().first()->trigger();
        QCOMPARE(f.titlesWhere([](const SavedLink& l) { return l.folder == "Home"; }), QStringLiteral("ABX"));
        QVERIFY(f.state->picked().isEmpty());

        f.state->setPicked(ab);
        f.clickBar(QStringLiteral("2 selected"));
        QVERIFY(f.state->picked().isEmpty());
        f.state->setPicked(ab);
        f.clickBar(QStringLiteral("Archive"));
        QCOMPARE(f.titlesWhere([](const SavedLink& l) { return l.archivedAt.has_value(); }), QStringLiteral("ABD"));
        QVERIFY(f.state->picked().isEmpty());

        f.go(LibrarySection::fixed(Kind::Archive));
        f.state->setPicked(ab);
        f.clickBar(QStringLiteral("Restore"));
        QCOMPARE(f.titlesWhere([](const SavedLink& l) { return l.archivedAt.has_value(); }), QStringLiteral("D"));
        QVERIFY(f.state->picked().isEmpty());
        f.state->setPicked({f.id('D')});
        f.clickBar(QStringLiteral("Delete forever"));
        QCOMPARE(questions.titles(), QStringList{"Delete this link forever?"});
        QCOMPARE(f.titlesWhere([](const SavedLink&) { return true; }), QStringLiteral("ABCX"));
        QVERIFY(f.state->picked().isEmpty());
    }

    // A bar button pressed from the keyboard leaves the keyboard somewhere a reader can name: on the button in
    // the same place while the pick stays, though the links changed and the bar was made again ("Mark read"
    // becoming "Mark unread"), and on the list when the pick ends or the bar goes.
    void barKeysKeepTheirFocus_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("focus");
        QTest::newRow("mark read") << "all" << false << "Mark read"
                                   << "Mark unread";
        QTest::newRow("mark unread") << "all" << true << "Mark unread"
                                     << "Mark read";
        QTest::newRow("open") << "all" << false << "Open"
                              << "Open";
        QTest::newRow("archive") << "all" << false << "Archive"
                                 << "links";
        QTest::newRow("delete forever") << "archive" << false << "Delete forever"
                                        << "links";
    }
    void barKeysKeepTheirFocus()
    {
        QFETCH(QString, section);
        QFETCH(bool, read);
        QFETCH(QString, button);
        QFETCH(QString, focus);
        PaneFixture f;
        f.h.defaults.setValue(QStringLiteral("animations"), false);
        LinksPane& pane = f.show();
        ConfirmAnswers questions(pane, true);
        pane.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(pane.window()));
        // In the Archive, A stays listed when the picked D is gone.
        if (section == u"archive")
            f.store().linkArchive().archive(f.byTitle(QStringLiteral("A")));
        f.go(sectionNamed(section));
        const QSet<QUuid> picked = section == u"archive" ? QSet<QUuid>{f.id('D')} : QSet<QUuid>{f.id('A'), f.id('B')};
        if (read)
            f.store().edits().setRead(picked, true);
        f.state->setPicked(picked);
        QCoreApplication::processEvents();
        QAbstractButton* pressed = f.bar()->button(button);
        QVERIFY2(pressed && pressed->isVisible(), qPrintable(button));
        pressed->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pressed));
        const auto named = [](const QWidget* w) {
            return !w ? QString() : w->accessibleName().isEmpty() ? w->objectName() : w->accessibleName();
        };
        // Each stop of the focus on the way, by name, and whether it was inside a question's sheet.
        QList<std::pair<QString, bool>> went;
        const QMetaObject::Connection watch =
            connect(qApp, &QApplication::focusChanged, this, [&went, &named](QWidget*, QWidget* now) {
                bool inSheet = false;
                for (const QWidget* w = now; w && !inSheet; w = w->parentWidget())
                    inSheet = qobject_cast<const Sheet*>(w) != nullptr;
                went.append({named(now), inSheet});
            });
        const QString pressedName = named(pressed);
        QTest::keyClick(pressed, Qt::Key_Space);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        disconnect(watch);
        QWidget* now = QApplication::focusWidget();
        QVERIFY(now);
        QCOMPARE(named(now), focus);
        if (focus != u"links")
            QVERIFY(f.bar()->isAncestorOf(now));
        // Straight there: a reader hears no other stop on the way. A question's sheet takes the focus and, once
        // answered, hands it back to the button first.
        QStringList outside;
        for (const auto& [name, inSheet] : std::as_const(went))
            if (!inSheet)
                outside << name;
        if (!questions.asked.isEmpty() && !outside.isEmpty() && outside.first() == pressedName)
            outside.removeFirst();
        QVERIFY2(outside.size() <= 1, qPrintable(outside.join(u", ")));
    }

    // The bar keeps its buttons while the picks stay: a change elsewhere in the library leaves "Move to…" and
    // the menu it opened as they are (made again, the button would drop the keyboard focus and its menu); a new
    // folder makes the menu again with it.
    void barKeepsItsButtonsWhileThePicksStay()
    {
        PaneFixture f;
        f.h.defaults.setValue(QStringLiteral("animations"), false);
        f.show();
        f.state->setPicked({f.id('A'), f.id('B')});
        QCoreApplication::processEvents();
        QPointer<QAbstractButton> move = f.bar()->button(QStringLiteral("Move to…"));
        QVERIFY(move);
        move->click();
        QPointer<QMenu> menu = f.bar()->findChild<QMenu*>("moveMenu");
        QTRY_VERIFY(menu && menu->isVisible());
        f.store().edits().setNote(f.byTitle("X"), QStringLiteral("note"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(move && menu && menu->isVisible());
        menu->hide();

        f.store().folders().addFolder(QStringLiteral("Recipes"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList items;
        for (QAction* action : f.bar()->findChild<QMenu*>("moveMenu")->actions())
            items << action->text();
        QVERIFY2(items.contains(QStringLiteral("Recipes")), qPrintable(items.join(", ")));
    }

    // A folder's name in the bar's "Move to…" menu is titled as rows draw it: its direction controls dropped, on
    // one line, and shortened with an ellipsis, so the menu never grows past the screen; the menu isolates it.
    void moveMenuShowsNamesSafely_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("right-to-left override")
            << QStringLiteral("Tax documents \u202E2024") << QStringLiteral("Tax documents 2024");
        QTest::newRow("ampersand and line break") << QStringLiteral("Rock &\nRoll") << QStringLiteral("Rock && Roll");
        QTest::newRow("5,000 letters") << QString(5000, u'w') << QString();
    }
    void moveMenuShowsNamesSafely()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        PaneFixture f;
        f.h.defaults.setValue(QStringLiteral("animations"), false);
        f.show();
        f.store().folders().addFolder(name);
        f.state->setPicked({f.id('A')});
        QCoreApplication::processEvents();
        f.clickBar(QStringLiteral("Move to…"));
        QMenu* menu = f.bar()->findChild<QMenu*>("moveMenu");
        QAction* item = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() != QStringLiteral("Home") && !action->isSeparator() && !item)
                item = action;
        }
        QVERIFY(item);
        if (!shown.isEmpty())
            QCOMPARE(item->text(), shown);
        QVERIFY(menu->sizeHint().width() < 500);
        // No direction control of any kind: the menu isolates the title as it draws it.
        const QString text = item->text();
        QVERIFY(!std::any_of(text.begin(), text.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
        }));
        item->trigger();
        QCOMPARE(f.byTitle("A").folder, name);
        menu->hide();
    }

    // A notice never covers the bulk bar: while the bar is up the capsule rests above it, so the bar's
    // buttons take their clicks; with the bar gone the capsule rests at its place again.
    void noticeRestsAboveTheBulkBar()
    {
        PaneFixture f;
        f.h.defaults.setValue(QStringLiteral("animations"), false);
        LinksPane& pane = f.show();
        NoticeModel notices(f.motion, f.h.scheduler);
        auto* host = new NoticeHost(&pane, notices, f.h.clock);
        notices.show(QStringLiteral("check-circle-duotone"), QStringLiteral("Marked as read"), [] {});
        QCOMPARE(host->restingRect().bottom(), pane.height() - DS::Style::noticeCapsule.libraryBottom);

        f.state->setPicked({f.id('A'), f.id('B')});
        QCoreApplication::processEvents();
        const QRect bar = f.bar()->geometry();
        QVERIFY(host->restingRect().bottom() <= bar.top());
        for (const QString& title : {QStringLiteral("Open"), QStringLiteral("Archive"), QStringLiteral("Move to…")}) {
            QAbstractButton* button = f.bar()->button(title);
            QCOMPARE(pane.childAt(button->mapTo(&pane, button->rect().center())), button);
        }
        QCOMPARE(pane.childAt(host->restingRect().center().toPoint()), part<QWidget>(pane, "noticeCapsule"));

        f.state->setPicked({});
        QCoreApplication::processEvents();
        QCOMPARE(host->restingRect().bottom(), pane.height() - DS::Style::noticeCapsule.libraryBottom);
    }

    // The bar keeps its whole shape while the pick changes under it: a third Command-click, a Shift-click,
    // Command-A and "Mark read" rebuild it in place, at its full width.
    void bulkBarKeepsItsShape()
    {
        PaneFixture f;
        f.h.defaults.setValue(QStringLiteral("animations"), false);
        LinksPane& pane = f.show();
        const auto whole = [&] {
            BulkBar* bar = f.bar();
            return bar->isVisible() && bar->width() == bar->sizeHint().width() && bar->width() > 200 &&
                   bar->height() == bar->sizeHint().height() && bar->height() >= 32;
        };
        f.clickRow('B', Qt::ControlModifier); // A is selected: A and B are picked
        QCOMPARE(f.state->picked().size(), 2);
        QVERIFY(whole());
        f.clickRow('X', Qt::ControlModifier);
        QCOMPARE(f.state->picked().size(), 3);
        QVERIFY(whole());
        f.clickRow('C', Qt::ShiftModifier);
        QCOMPARE(f.state->picked().size(), 4);
        QVERIFY(whole());
        f.clickRow('B', Qt::ControlModifier);
        QTest::keyClick(part<LinksView>(pane, "links"), Qt::Key_A, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(f.state->picked().size(), 4);
        QVERIFY(whole());
        f.clickBar(QStringLiteral("Mark read"));
        QVERIFY(f.bar()->button(QStringLiteral("Mark unread")));
        QVERIFY(whole());
    }

    // At the window's default size (the pane beside the 290-point column) and at its least, the bar keeps
    // its count whole: the buttons give up their titles first and name themselves in their tooltips.
    void bulkBarKeepsTheCount_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("default window") << 1200 - 237 - 290;
        QTest::newRow("least window") << 1000 - 237 - 290;
    }
    void bulkBarKeepsTheCount()
    {
        QFETCH(int, width);
        PaneFixture f;
        f.h.defaults.setValue(QStringLiteral("animations"), false);
        LinksPane& pane = f.show({}, {width, 600});
        f.state->setPicked({f.id('A'), f.id('B')});
        QCoreApplication::processEvents();
        QAbstractButton* count = f.bar()->button(QStringLiteral("2 selected"));
        QCOMPARE(count->width(), count->sizeHint().width());
        QVERIFY(f.bar()->geometry().left() >= 8 && f.bar()->geometry().right() < pane.width() - 8);
        if (f.bar()->compact())
            QCOMPARE(f.bar()->button(QStringLiteral("Archive"))->toolTip(), QStringLiteral("Archive"));
    }

    // The header gives its texts room first: at the window's default size every section shows its count (a
    // long folder name is shortened for it) and Pinned and the Archive their whole line. At the least size the
    // title keeps its least width first: where the controls leave too little (a folder's edit button, Empty
    // Archive), the count gives way after it.
    void headerKeepsTheCount_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("shown");
        const int normal = 1200 - 237 - 290;
        const int least = 1000 - 237 - 290;
        QTest::newRow("all") << "all" << normal << "4 links";
        QTest::newRow("inbox") << "inbox" << normal << "0 links";
        QTest::newRow("folder") << "folder:Dev" << normal << "3 links";
        QTest::newRow("long folder") << "folder:Reading list for the long winter evenings" << normal << "0 links";
        QTest::newRow("pinned") << "pinned" << normal << "0 of 12 · drag to reorder";
        QTest::newRow("archive") << "archive" << normal << "1 link · deleted after 60 days";
        QTest::newRow("all, least") << "all" << least << "4 links";
        QTest::newRow("pinned, least") << "pinned" << least << "0 of 12";
        QTest::newRow("folder, least") << "folder:Dev" << least << "";
    }
    void headerKeepsTheCount()
    {
        QFETCH(QString, section);
        QFETCH(int, width);
        QFETCH(QString, shown);
        PaneFixture f;
        LinksPane& pane = f.show({}, {width, 600});
        f.go(sectionNamed(section));
        QCoreApplication::processEvents();
        QCOMPARE(part<PaneBar>(pane, "paneBar")->shownSubtitle(), shown);
        // The controls stay inside the bar, right of the texts.
        QVERIFY(part<PaneBar>(pane, "paneBar")->titleRect().right() <
                part<DSSearch>(pane, "search")->mapTo(part<PaneBar>(pane, "paneBar"), QPoint()).x());
    }

    // A change that alters only the count draws the count line again, not the search field and the controls
    // beside it, and the bar on screen is what drawing it whole shows.
    void countLineRedrawsAlone()
    {
        PaneFixture f;
        LinksPane& pane = f.show();
        f.go(LibrarySection::folder(QStringLiteral("Dev")));
        // The header settles: a section's controls come with it (the folder's edit button).
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        auto* bar = part<PaneBar>(pane, "paneBar");
        QCOMPARE(bar->shownSubtitle(), QStringLiteral("3 links"));
        EventCount paints(QEvent::Paint);
        for (const char* name : {"search", "sortButton", "viewSwitch"})
            paints.watch(part<QWidget>(pane, name));
        f.store().edits().move(f.byTitle(QStringLiteral("A")), QStringLiteral("Home"));
        QCoreApplication::processEvents();
        QCOMPARE(bar->shownSubtitle(), QStringLiteral("2 links"));
        QCOMPARE(paints.count, 0);
        const QImage onScreen = pane.screen()
                                    ->grabWindow(pane.winId(), 0, 0, bar->width(), bar->height())
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(onScreen, bar->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    // A change of the list draws the list and the banner's sentence, not the pane behind the list nor the
    // banner's buttons, and what is on screen is what drawing the pane whole gives.
    void listChangeDrawsOnlyWhatChanged()
    {
        // What the pane was asked to draw behind its children.
        struct Behind : QObject
        {
            QRegion drawn;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    drawn |= static_cast<QPaintEvent*>(event)->region();
                return false;
            }
        } behind;
        PaneFixture f;
        LinksPane& pane = f.show(QStringLiteral("ABX"));
        f.go(LibrarySection::folder(QStringLiteral("Dev")));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        auto* banner = part<NappingBanner>(pane, "nappingBanner");
        QVERIFY(banner->isVisible());
        EventCount paints(QEvent::Paint);
        for (const char* name : {"reviewButton", "hideButton"})
            paints.watch(part<QWidget>(pane, name));
        pane.installEventFilter(&behind);
        auto* list = part<LinksView>(pane, "links");
        f.store().edits().move(f.byTitle(QStringLiteral("A")), QStringLiteral("Home"));
        QCoreApplication::processEvents();
        QCOMPARE(banner->text(), QStringLiteral("1 link is napping — saved 3+ months ago, never opened."));
        QCOMPARE(paints.count, 0);
        QVERIFY(!behind.drawn.isEmpty());
        QVERIFY(!behind.drawn.intersects(QRect(list->viewport()->mapTo(&pane, QPoint()), list->viewport()->size())));
        const QImage onScreen = pane.screen()->grabWindow(pane.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(onScreen.copy(banner->geometry()),
                 pane.grab(banner->geometry()).toImage().convertToFormat(QImage::Format_RGB32));
    }

    // Switching sections shows the new section from its top, where its first link is selected.
    void sectionSwitchShowsTheFirstLink()
    {
        PaneFixture f;
        f.h.defaults.setValue(QStringLiteral("animations"), false);
        QList<SavedLink> links;
        for (int i = 0; i < 60; ++i)
            links << f.link(QStringLiteral("L%1").arg(i), i % 2 ? QStringLiteral("Dev") : QStringLiteral("Home"), i);
        LinksPane& pane = f.showLinks(links, {800, 400});
        LinksView* view = part<LinksView>(pane, "links");
        QScrollBar* scroll = view->verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        scroll->setValue(scroll->maximum());
        f.go(LibrarySection::folder(QStringLiteral("Dev")));
        QCOMPARE(f.letter(f.state->selected()), QStringLiteral("L1"));
        QCOMPARE(scroll->value(), 0);
        QVERIFY(view->visibleIndexes().contains(0));
    }

    // Archived links never nap: the Archive shows no banner, and the links a banner counts are those "Wake or
    // toss" lists.
    void nappingLeavesTheArchiveOut()
    {
        PaneFixture f;
        LinksPane& pane = f.show(QStringLiteral("ABD"));
        f.go(LibrarySection::fixed(Kind::Archive));
        QVERIFY(!part<NappingBanner>(pane, "nappingBanner")->isVisible());
        f.go(LibrarySection::fixed(Kind::All));
        QCOMPARE(part<NappingBanner>(pane, "nappingBanner")->count(), 2);
        QTest::mouseClick(part<NappingBanner>(pane, "nappingBanner")->findChild<QAbstractButton*>("reviewButton"),
                          Qt::LeftButton);
        QCOMPARE(f.nav.section(), LibrarySection::fixed(Kind::Napping));
        QCOMPARE(StoreHarness::titles(part<LinksView>(pane, "links")->links()), (QStringList{"A", "B"}));
    }

    // The napping sentence wraps onto a second line in a narrow pane rather than being cut, and the banner
    // grows to hold it.
    void nappingSentenceWraps()
    {
        PaneFixture f;
        LinksPane& pane = f.show(QStringLiteral("AB"), {1000, 600});
        NappingBanner* banner = part<NappingBanner>(pane, "nappingBanner");
        QCOMPARE(banner->lines(), 1);
        const int tall = banner->height();
        pane.resize(1000 - 237 - 290, 600);
        QCoreApplication::processEvents();
        QCOMPARE(banner->lines(), 2);
        QVERIFY(banner->height() > tall);
        QVERIFY(banner->rect().contains(banner->findChild<QAbstractButton*>("reviewButton")->geometry()));
    }

    // A link's menu asks before deleting it forever; the question defaults to Cancel, so Return keeps the link.
    void deleteForeverFromTheMenu()
    {
        PaneFixture f;
        LinksPane& pane = f.show();
        f.go(LibrarySection::fixed(Kind::Archive));
        auto question = std::make_shared<QString>();
        QTimer::singleShot(0, &pane, [question] { *question = answerBox(Qt::Key_Return); });
        std::unique_ptr<QMenu> menu(part<LinksView>(pane, "links")->menuFor(0));
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Delete Forever…"))
                action->trigger();
        }
        QCOMPARE(*question, QStringLiteral("Delete this link forever?"));
        QVERIFY(f.store().find(f.id('D')));
        QVERIFY(part<LinksView>(pane, "links")->deletingForever().isEmpty());
    }

    // The list follows the library's changes row by row and always shows what working the section list out
    // afresh gives, in every section and sort with a search on; the rows a model watcher builds from the
    // model's announcements are the same list, and only changes that cannot be followed reset it.
    void followsTheLibraryRowByRow_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("sort");
        for (const QString& section :
             QStringList{"inbox", "all", "unread", "archive", "pinned", "folder:Dev", "browser:Firefox"})
            for (const SectionLinks::Sort& sort : SectionLinks::sorts())
                QTest::addRow("%s, %s", qPrintable(section), qPrintable(sort.value)) << section << sort.value;
    }
    void followsTheLibraryRowByRow()
    {
        QFETCH(QString, section);
        QFETCH(QString, sort);
        PaneFixture f;
        f.h.defaults.setValue(QString::fromLatin1(SectionLinks::kSortKey), sort);
        const QDateTime now = f.h.clock.now();
        LinksPane& pane = f.showLinks(RandomEdits::library(120, now, 7), {900, 500});
        f.go(sectionNamed(section));
        f.state->setQuery(QStringLiteral("ÜBER"));
        auto* model = pane.findChild<LinksListModel*>();
        QVERIFY(model);
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The ids as the model's announcements tell them.
        QList<QUuid> told = StoreHarness::ids(model->links());
        int resets = 0;
        const auto idAt = [model](int row) { return model->data(model->index(row), LinksListModel::IdRole).toUuid(); };
        connect(model, &QAbstractItemModel::rowsInserted, model, [&](const QModelIndex&, int first, int last) {
            for (int row = first; row <= last; ++row)
                told.insert(row, idAt(row));
        });
        connect(model, &QAbstractItemModel::rowsRemoved, model,
                [&](const QModelIndex&, int first, int last) { told.remove(first, last - first + 1); });
        connect(model, &QAbstractItemModel::modelReset, model, [&] {
            told = StoreHarness::ids(model->links());
            ++resets;
        });
        // The changes a follower cannot follow step by step (links removed or reordered, heard out of turn).
        quint64 seen = f.store().revision();
        int rebuilds = 0;
        connect(&f.store(), &LinkStore::linksChanged, model, [&] {
            rebuilds += f.store().changes().step(seen, f.store().revision()) == LinkChanges::Step::Rebuild;
        });
        RandomEdits edits(f.store(), now, 11);
        constexpr int kSteps = 100;
        for (int step = 0; step < kSteps; ++step) {
            edits.step();
            const QList<SavedLink> fresh =
                SectionLinks::links(f.store(), sectionNamed(section), f.state->query(), sort, f.h.clock.now());
            QCOMPARE(StoreHarness::ids(part<LinksView>(pane, "links")->links()), StoreHarness::ids(fresh));
            QCOMPARE(told, StoreHarness::ids(fresh));
            // Each row shows the link as it is now.
            QCOMPARE(part<LinksView>(pane, "links")->links().toList(), fresh);
        }
        // Only those reset the list.
        QVERIFY2(resets <= rebuilds, qPrintable(QStringLiteral("%1 resets, %2 rebuilds").arg(resets).arg(rebuilds)));
    }

    // Links saved or dropped while the list is scrolled down come and go above without moving what is on
    // screen, and the selection stays on its link.
    void changesKeepTheScroll()
    {
        PaneFixture f;
        f.h.defaults.setValue(QStringLiteral("animations"), false);
        QList<SavedLink> links;
        for (int i = 0; i < 80; ++i)
            links << f.link(QStringLiteral("L%1").arg(i), QStringLiteral("Dev"), i + 1);
        LinksPane& pane = f.showLinks(links, {800, 400});
        LinksView* view = part<LinksView>(pane, "links");
        QScrollBar* scroll = view->verticalScrollBar();
        scroll->setValue(scroll->maximum() / 2);
        const QUuid selected = f.byTitle(QStringLiteral("L45")).id;
        f.state->setSelected(selected);
        QCoreApplication::processEvents();
        const auto firstShown = [&] {
            const int at = view->visibleIndexes().value(0);
            return std::pair(view->links().at(at).title, view->itemRect(at).top() - scroll->value());
        };
        const auto before = firstShown();
        const SavedLink fresh = f.link(QStringLiteral("New"), QStringLiteral("Dev"), 0);
        f.store().change([&fresh](LibraryEdit& edit) { edit.prepend(fresh); });
        QCoreApplication::processEvents();
        QCOMPARE(view->links().first().title, QStringLiteral("New"));
        QCOMPARE(firstShown(), before);
        f.store().edits().move(f.byTitle(QStringLiteral("L2")), QStringLiteral("Home"));
        QCoreApplication::processEvents();
        QCOMPARE(firstShown(), before);
        QCOMPARE(f.state->selected(), std::optional(selected));
    }

    // A link deleted while its row is on screen slides out, and only its row: what the list showed before the
    // change is what leaves, though the library's list has already lost the link.
    void deletedRowLeavesOnScreen_data()
    {
        QTest::addColumn<int>("deleted");
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << 2;
        QTest::newRow("last") << 5;
    }
    void deletedRowLeavesOnScreen()
    {
        QFETCH(int, deleted);
        PaneFixture f;
        QList<SavedLink> links;
        for (int i = 0; i < 6; ++i)
            links << f.link(QStringLiteral("L%1").arg(i), QStringLiteral("Dev"), i + 1);
        LinksPane& pane = f.showLinks(links, {800, 400});
        LinksView* view = part<LinksView>(pane, "links");
        const SavedLink gone = f.byTitle(QStringLiteral("L%1").arg(deleted));
        f.store().linkArchive().deleteForever(gone);
        QCoreApplication::processEvents();
        QCOMPARE(view->leavingLinks(), QList<QUuid>{gone.id});
        QCOMPARE(view->links().size(), 5);
        QVERIFY(LinkSelection::position(view->links(), gone.id) < 0);
    }

    // Typed into the search field of a large library, the search runs off the window's thread: the list keeps
    // its rows until the answer comes, a burst of keys shows only the answer for the last, a change of the
    // links while a search runs starts it again over the new list, and a key after changes or a new order looks
    // through the list as it is then.
    void searchOffTheWindowThread()
    {
        PaneFixture f;
        const QDateTime now = f.h.clock.now();
        LinksPane& pane = f.showLinks(RandomEdits::library(400, now, 5), {900, 500});
        pane.setSearchInBackgroundFrom(1);
        const QList<QUuid> before = StoreHarness::ids(part<LinksView>(pane, "links")->links());
        QSignalSpy shown(part<LinksView>(pane, "links"), &LinksView::linksChanged);
        QLineEdit* field = part<DSSearch>(pane, "search")->field();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("straß"));
        QCOMPARE(f.state->query(), QStringLiteral("straß"));
        QVERIFY(pane.searching());
        QCOMPARE(StoreHarness::ids(part<LinksView>(pane, "links")->links()), before);
        QTRY_VERIFY(!pane.searching());
        QCOMPARE(shown.size(), 1);
        const auto fresh = [&] {
            return StoreHarness::ids(SectionLinks::links(f.store(), f.nav.section(), f.state->query(),
                                                         SectionLinks::sortValue(f.h.defaults), f.h.clock.now()));
        };
        QVERIFY(!part<LinksView>(pane, "links")->links().isEmpty());
        QCOMPARE(StoreHarness::ids(part<LinksView>(pane, "links")->links()), fresh());
        QCOMPARE(part<PaneBar>(pane, "paneBar")->subtitle(),
                 LinksHeader::countLine(f.nav.section(), part<LinksView>(pane, "links")->links().size(),
                                        Prefs::archiveDays(f.h.defaults)));
        // A change of the links while the search runs.
        QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(pane.searching());
        RandomEdits(f.store(), now, 3).run(5);
        QTRY_VERIFY(!pane.searching());
        QCOMPARE(StoreHarness::ids(part<LinksView>(pane, "links")->links()), fresh());
        // Changes, or another order, between two keys: the next key looks through the list as it is now.
        const auto typed = [&](const QString& text) {
            QTest::keyClicks(field, text);
            QTRY_VERIFY(!pane.searching());
            QCOMPARE(StoreHarness::ids(part<LinksView>(pane, "links")->links()), fresh());
        };
        RandomEdits(f.store(), now, 4).run(8);
        typed(QStringLiteral("e"));
        f.h.defaults.setValue(QString::fromLatin1(SectionLinks::kSortKey), QStringLiteral("oldest"));
        QTest::keyClick(field, Qt::Key_Backspace);
        QTRY_VERIFY(!pane.searching());
        typed(QStringLiteral("s"));
    }

    // In a large library whose search table and order by title are still being made off the window's thread,
    // nothing waits for them: keys are answered by looking through the links themselves, and Title A–Z chosen
    // in the sort menu keeps the list, its answer to the search and its selection as they are until the order is
    // made, then shows them in it. A key typed meanwhile is answered in the order shown, then sorted with it.
    void nothingWaitsForTheTables()
    {
        PaneFixture f;
        std::vector<std::function<void()>> held;
        f.h.background = [&held](std::function<void()> task) { held.push_back(std::move(task)); };
        const QDateTime now = f.h.clock.now();
        LinksPane& pane = f.showLinks(RandomEdits::library(400, now, 5), {900, 500});
        pane.setSearchInBackgroundFrom(1);
        LinksView* view = part<LinksView>(pane, "links");
        QLineEdit* field = part<DSSearch>(pane, "search")->field();
        const auto shown = [&] { return StoreHarness::ids(view->links()); };
        const auto expected = [&](const QString& sort) {
            return StoreHarness::ids(SectionLinks::links(f.store(), f.nav.section(), f.state->query(), sort, now));
        };
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("straß"));
        QTRY_VERIFY(!pane.searching());
        QVERIFY(!view->links().isEmpty());
        QCOMPARE(shown(), expected(QStringLiteral("newest")));
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTRY_VERIFY(!pane.searching());
        const QList<QUuid> newest = shown();
        QCOMPARE(newest, expected(QStringLiteral("newest")));
        QVERIFY(newest.size() > 3);
        f.state->setSelected(newest.at(2));

        const auto choose = [&](const QString& label) {
            std::unique_ptr<QMenu> menu(part<SortButton>(pane, "sortButton")->makeMenu());
            for (QAction* action : menu->actions()) {
                if (action->text() == label)
                    action->trigger();
            }
        };
        choose(QStringLiteral("Title A\u2013Z"));
        QCOMPARE(SectionLinks::sortValue(f.h.defaults), QStringLiteral("az"));
        QTest::qWait(20);
        QCOMPARE(shown(), newest);
        // A key while the order is being made.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTRY_VERIFY(!pane.searching());
        QCOMPARE(shown(), expected(QStringLiteral("newest")));
        QVERIFY(!f.store().searchTextIfMade());
        QVERIFY(!f.store().titleOrderReady());

        for (const std::function<void()>& task : std::exchange(held, {}))
            task();
        QTRY_COMPARE(shown(), expected(QStringLiteral("az")));
        QVERIFY(shown() != newest);
        QCOMPARE(f.state->selected(), std::optional(newest.at(2)));
        QCOMPARE(f.state->query(), QStringLiteral("s"));

        // After a change of the links, a sort by time reads their times again off this thread.
        RandomEdits(f.store(), now, 3).run(5);
        QCoreApplication::processEvents();
        const QList<QUuid> edited = shown();
        choose(QStringLiteral("Oldest first"));
        QCOMPARE(shown(), edited);
        QTRY_COMPARE(shown(), expected(QStringLiteral("oldest")));
    }

    // The search table begun as the pane is first shown shares the library only until it has taken the links'
    // texts: a change of the library before then takes them first, so it copies no link, and the next search
    // through the table finds what the change brought.
    void changeWhileTheSearchTableIsBegun_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("a link retitled") << false;
        QTest::newRow("a link saved") << true;
    }
    void changeWhileTheSearchTableIsBegun()
    {
        QFETCH(bool, saved);
        PaneFixture f;
        std::vector<std::function<void()>> held;
        f.h.background = [&held](std::function<void()> task) { held.push_back(std::move(task)); };
        const QDateTime now = f.h.clock.now();
        LinksPane& pane = f.showLinks(RandomEdits::library(400, now, 5), {900, 500});
        pane.setSearchInBackgroundFrom(1);
        QVERIFY(!held.empty());
        const SavedLink* block = f.store().links().constData();
        // A link of the section shown.
        const SavedLink listed = part<LinksView>(pane, "links")->links().at(5);
        QUuid changed = listed.id;
        f.store().change([&](LibraryEdit& edit) {
            if (saved) {
                SavedLink link = SavedLink::make(QStringLiteral("https://quokka.example/"),
                                                 QStringLiteral("The Quokka"), listed.folder, now);
                changed = link.id;
                edit.prepend(link);
            } else {
                edit.edit(changed, [](SavedLink& link) { link.title = QStringLiteral("The Quokka"); });
            }
        });
        if (!saved)
            QCOMPARE(f.store().links().constData(), block);
        for (int round = 0; round < 3 && !f.store().searchTextIfMade(); ++round) {
            for (const std::function<void()>& task : std::exchange(held, {}))
                task();
        }
        QVERIFY(f.store().searchTextIfMade());

        QLineEdit* field = part<DSSearch>(pane, "search")->field();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("quokka"));
        QTRY_VERIFY(!pane.searching());
        const QList<QUuid> shown = StoreHarness::ids(part<LinksView>(pane, "links")->links());
        QCOMPARE(shown, StoreHarness::ids(SectionLinks::links(f.store(), f.nav.section(), f.state->query(),
                                                              SectionLinks::sortValue(f.h.defaults), now)));
        QVERIFY(shown.contains(changed));
    }

    // A sort by title in a large section picks its links along the order by title off the window's thread: the
    // list keeps its order until the pick comes, then shows the new order at once, the search's answer and the
    // selection kept, the highlight on the selected link. A change of the links while the pick is out makes it
    // pick again, so the new link is in its place; another sort chosen meanwhile drops it, and the list then
    // follows the library's changes in that other order.
    void titleSortPickedAside_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("then");
        QTest::newRow("all") << "" << false << "az"
                             << "";
        QTest::newRow("searched") << "s" << false << "az"
                                  << "";
        QTest::newRow("a link added meanwhile") << "" << true << "az"
                                                << "";
        QTest::newRow("searched, a link added meanwhile") << "s" << true << "az"
                                                          << "";
        QTest::newRow("Z-A") << "" << false << "za"
                             << "";
        QTest::newRow("Z-A searched") << "s" << false << "za"
                                      << "";
        QTest::newRow("Z-A, a link added meanwhile") << "" << true << "za"
                                                     << "";
        QTest::newRow("Z-A, then oldest first") << "" << false << "za"
                                                << "oldest";
        QTest::newRow("A-Z, then Z-A") << "s" << false << "az"
                                       << "za";
        QTest::newRow("Z-A, then back to newest") << "" << false << "za"
                                                  << "newest";
    }
    void titleSortPickedAside()
    {
        QFETCH(QString, query);
        QFETCH(bool, changed);
        QFETCH(QString, sort);
        QFETCH(QString, then);
        PaneFixture f;
        f.h.defaults.setValue(QStringLiteral("animations"), false);
        const QDateTime now = f.h.clock.now();
        LinksPane& pane = f.showLinks(RandomEdits::library(400, now, 7), {900, 500});
        pane.setSearchInBackgroundFrom(1);
        LinksView* view = part<LinksView>(pane, "links");
        const auto shown = [&] { return StoreHarness::ids(view->links()); };
        const auto expected = [&](const QString& order) {
            return StoreHarness::ids(SectionLinks::links(f.store(), f.nav.section(), f.state->query(), order, now));
        };
        QVERIFY(f.store().titleOrderReady() || QTest::qWaitFor([&] { return f.store().titleOrderReady(); }));
        if (!query.isEmpty()) {
            part<DSSearch>(pane, "search")->field()->setFocus();
            QTest::keyClicks(part<DSSearch>(pane, "search")->field(), query);
            QTRY_VERIFY(!pane.searching());
        }
        const QList<QUuid> newest = shown();
        QCOMPARE(newest, expected(QStringLiteral("newest")));
        QVERIFY(newest.size() > 20);
        const QUuid selected = newest.at(newest.size() - 3);
        f.state->setSelected(selected);

        {
            // Every thread of the pool is held: the pick waits. Nothing paints meanwhile, which the pool serves too.
            QThreadPool& pool = *QThreadPool::globalInstance();
            QSemaphore started;
            QSemaphore go;
            for (int i = 0; i < pool.maxThreadCount(); ++i)
                pool.start([&] {
                    started.release();
                    go.acquire();
                });
            started.acquire(pool.maxThreadCount());
            const auto letGo = qScopeGuard([&] { go.release(pool.maxThreadCount()); });
            const auto choose = [&](const QString& value) {
                std::unique_ptr<QMenu> menu(part<SortButton>(pane, "sortButton")->makeMenu());
                for (const SectionLinks::Sort& item : SectionLinks::sorts()) {
                    for (QAction* action : menu->actions()) {
                        if (item.value == value && action->text() == item.label)
                            action->trigger();
                    }
                }
            };
            choose(sort);
            QCOMPARE(shown(), newest);
            if (changed) {
                const SavedLink added = f.link(QStringLiteral("Middles"), QStringLiteral("Dev"), 1);
                f.store().change([&](LibraryEdit& edit) { edit.prepend(added); });
                QVERIFY(shown().contains(added.id));
            }
            if (!then.isEmpty())
                choose(then);
        }
        const QString last = then.isEmpty() ? sort : then;
        QTRY_COMPARE(shown(), expected(last));
        if (last != QLatin1String("newest"))
            QVERIFY(shown() != newest);
        // Whatever was picked aside and dropped is not taken in late: the list goes on in the order chosen last.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10'000));
        QCoreApplication::processEvents();
        QCOMPARE(shown(), expected(last));
        const SavedLink later = f.link(QStringLiteral("Later"), QStringLiteral("Dev"), 2);
        f.store().change([&](LibraryEdit& edit) { edit.prepend(later); });
        QTRY_COMPARE(shown(), expected(last));
        QCOMPARE(f.state->query(), query);
        QCOMPARE(f.state->selected(), std::optional(selected));
        const int row = LinkSelection::position(view->links(), selected);
        QVERIFY(row >= 0);
        QCOMPARE(view->highlightTop(), view->itemRect(row).top());
    }

    // A title draws in the list as plainly as the text it stands for: a link with no title shows its address;
    // direction overrides and isolates in a title reorder nothing; line breaks draw as spaces, on one line.
    void titlesDrawPlainly_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("drawnAs");
        QTest::newRow("no title") << ""
                                  << "https://a.example/";
        QTest::newRow("only spaces") << "   "
                                     << "https://a.example/";
        QTest::newRow("override") << QStringLiteral("invoice \u202Efdp.exe") << "invoice fdp.exe";
        QTest::newRow("isolates") << QStringLiteral("a\u2067b\u2069c \u202Bd\u202C") << "abc d";
        QTest::newRow("CR LF") << "First line\r\nSecond line"
                               << "First line Second line";
        QTest::newRow("LF, CR") << "One\nTwo\rThree"
                                << "One Two Three";
    }
    void titlesDrawPlainly()
    {
        QFETCH(QString, title);
        QFETCH(QString, drawnAs);
        const auto drawn = [](const QString& text) {
            PaneFixture f;
            f.h.defaults.setValue(QStringLiteral("animations"), false);
            SavedLink link = f.link(QStringLiteral("A"));
            link.title = text;
            LinksPane& pane = f.showLinks({link}, {900, 200});
            return part<LinksView>(pane, "links")->viewport()->grab().toImage();
        };
        QCOMPARE(drawn(title), drawn(drawnAs));
    }
};

QTEST_MAIN(TestLinksPane)
#include "TestLinksPane.moc"
