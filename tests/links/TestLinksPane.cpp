#include "LinksFixture.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSSearch.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/PaneBar.h"
#include "design/controls/TickBox.h"
#include "details/view/BulkBar.h"
#include "library/LibraryWindowState.h"
#include "links/LinkSelection.h"
#include "links/view/LinksColumnHeader.h"
#include "links/view/LinksControls.h"
#include "links/view/LinksEmptyState.h"
#include "links/view/LinksPane.h"
#include "links/view/NappingBanner.h"
#include "motion/Motion.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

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
        open(empty ? QList<SavedLink>() : links);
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
    void go(const LibrarySection& section)
    {
        nav.setSection(section);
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
        QCOMPARE(pane.bar()->title(), title);
        QCOMPARE(pane.bar()->subtitle(), subtitle);
        QCOMPARE(pane.searchField()->prompt(), prompt);
        QCOMPARE(pane.searchField()->text(), query);
        QCOMPARE(pane.content(), empty.isEmpty() ? LinksPane::Content::List : LinksPane::Content::Empty);
        if (!empty.isEmpty())
            QCOMPARE(pane.emptyState()->state().title, empty);
        // Typing in the field is the window's search.
        pane.searchField()->setText(QStringLiteral("c"));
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
        LinksControls* controls = pane.controls();
        QVERIFY(!controls->compact());
        QVERIFY(!controls->editButton()->isVisible());
        QVERIFY(!controls->emptyButton()->isVisible());

        pane.resize(473, 500);
        QCoreApplication::processEvents();
        QVERIFY(controls->compact());
        pane.resize(1000, 500);
        QCoreApplication::processEvents();
        QVERIFY(!controls->compact());

        std::unique_ptr<QMenu> menu(controls->sortButton()->makeMenu());
        QCOMPARE(menu->actions().size() - 1, 5); // the hidden "Sort" section first
        menu->actions().at(3)->trigger();        // "Title A–Z"
        QCOMPARE(f.h.defaults.value(QStringLiteral("linkSort")).toString(), QStringLiteral("az"));
        QCOMPARE(controls->sortButton()->label(), QStringLiteral("Title A–Z"));

        controls->viewSwitch()->item(QStringLiteral("grid"))->click();
        QCOMPARE(f.h.defaults.value(QStringLiteral("linksAsGrid")).toBool(), true);
        QVERIFY(!pane.columnHeader()->isVisible());
        controls->viewSwitch()->item(QStringLiteral("list"))->click();
        QVERIFY(pane.columnHeader()->isVisible());

        f.go(LibrarySection::folder(QStringLiteral("Dev")));
        QVERIFY(controls->editButton()->isVisible());
        controls->editButton()->click();
        QVERIFY(f.state->editing().has_value());

        f.go(LibrarySection::fixed(Kind::Archive));
        QVERIFY(controls->emptyButton()->isVisible());
        int asked = 0;
        pane.setConfirm([&asked](const QString&, const QString&, const QString&) {
            ++asked;
            return false;
        });
        controls->emptyButton()->click();
        QCOMPARE(asked, 1);
        // A search leaving nothing to empty hides it, though archived links exist.
        f.state->setQuery(QStringLiteral("zzz"));
        QVERIFY(!controls->emptyButton()->isVisible());
        QVERIFY(!controls->emptyIconButton()->isVisible());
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
        QStringList asked;
        pane.setConfirm([&](const QString& title, const QString& message, const QString& action) {
            asked << title << message << action;
            return confirm;
        });
        pane.controls()->emptyButton()->click();
        QCOMPARE(asked, QStringList({"Empty the Archive?", "This can't be undone.", "Delete 2 Links Forever"}));
        QCOMPARE(f.titlesWhere([](const SavedLink&) { return true; }), confirm ? "BCX" : "ABCDX");
    }

    // In a browser section a stored "browser" sort shows as newest first with four choices and stays stored;
    // an unknown value ticks nothing.
    void browserSort()
    {
        PaneFixture f;
        f.h.defaults.setValue(QStringLiteral("linkSort"), QStringLiteral("browser"));
        LinksPane& pane = f.show();
        f.go(LibrarySection::browser(QStringLiteral("Firefox")));
        SortButton* sort = pane.controls()->sortButton();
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
        TickBox* box = pane.columnHeader()->tickBox();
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
        LinksView* view = pane.view();
        const LibraryRow::Geometry row = view->rowGeometry();
        const double left =
            view->viewport()->mapTo(&pane, QPoint()).x() - pane.columnHeader()->mapTo(&pane, QPoint()).x();
        QStringList shown;
        for (const LinksColumnHeader::Title& title : pane.columnHeader()->titles()) {
            shown << title.text;
            const QRectF column = title.text == "Link"     ? row.text
                                  : title.text == "Folder" ? row.folder
                                  : title.text == "From"   ? row.from
                                                           : row.saved;
            QCOMPARE(title.rect.left(), column.left() + left);
            QCOMPARE(title.rect.width(), column.width());
        }
        QCOMPARE(shown, titles);
        const QRect tick = pane.columnHeader()->tickBox()->geometry();
        QCOMPARE(tick.x() + tick.width() / 2.0, row.tick.center().x() + left);
    }

    // The napping banner counts the shown list's napping links, hides until more nap, and leads to Napping.
    void nappingBanner()
    {
        PaneFixture f;
        LinksPane& pane = f.show(QStringLiteral("ABX"));
        NappingBanner* banner = pane.nappingBanner();
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->text(), QStringLiteral("3 links are napping — saved 3+ months ago, never opened."));
        f.state->setQuery(QStringLiteral("b.ex"));
        QCOMPARE(banner->text(), QStringLiteral("1 link is napping — saved 3+ months ago, never opened."));
        f.state->setQuery(QString());

        // Under reduced motion the banner goes at once.
        f.h.defaults.setValue(QStringLiteral("animations"), false);
        banner->hideButton()->click();
        QCOMPARE(f.h.defaults.value(QStringLiteral("nappingBannerDismissed")).toInt(), 3);
        QVERIFY(!banner->isVisible());
        f.go(LibrarySection::folder(QStringLiteral("Dev")));
        QVERIFY(!banner->isVisible());
        // One more link starts napping: All links shows the banner again.
        f.h.clock.advance(std::chrono::hours(48));
        f.go(LibrarySection::fixed(Kind::All));
        QCOMPARE(banner->count(), 4);
        QVERIFY(banner->isVisible());

        banner->reviewButton()->click();
        QCOMPARE(f.nav.section(), LibrarySection::fixed(Kind::Napping));
        QVERIFY(!banner->isVisible());
    }

    // Hidden by its ×, the banner fades out with the quick curve, taking no clicks meanwhile, and ends hidden;
    // the count is stored at once.
    void nappingBannerFades()
    {
        PaneFixture f;
        LinksPane& pane = f.show(QStringLiteral("AB"));
        NappingBanner* banner = pane.nappingBanner();
        const int height = banner->height();
        banner->hideButton()->click();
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
};

QTEST_MAIN(TestLinksPane)
#include "TestLinksPane.moc"
