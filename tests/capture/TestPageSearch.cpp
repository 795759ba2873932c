#include "capture/PageSearch.h"

#include <QTest>

namespace {

// A tree built by the test; the search sees it through FakeView, which counts how often children are read.
struct FakeNode
{
    bool webArea = false;
    std::optional<QString> address;
    QString name;
    std::vector<std::shared_ptr<FakeNode>> children;
    bool showing = true;
};

class FakeView final : public AccessibleNode
{
public:
    FakeView(std::shared_ptr<FakeNode> node, int* reads) : m_node(std::move(node)), m_reads(reads) {}
    bool isWebArea() const override { return m_node->webArea; }
    bool isShowing() const override { return m_node->showing; }
    std::optional<QString> address() const override { return m_node->address; }
    QString name() const override { return m_node->name; }
    std::vector<std::unique_ptr<AccessibleNode>> children() const override
    {
        ++*m_reads;
        std::vector<std::unique_ptr<AccessibleNode>> views;
        for (const auto& child : m_node->children)
            views.push_back(std::make_unique<FakeView>(child, m_reads));
        return views;
    }

private:
    std::shared_ptr<FakeNode> m_node;
    int* m_reads;
};

std::shared_ptr<FakeNode> page(const QString& address = "https://page.example/", const QString& name = "Page")
{
    return std::make_shared<FakeNode>(FakeNode{true, address, name, {}});
}

// A background tab: its page is kept in the tree, hidden.
std::shared_ptr<FakeNode> hidden(std::shared_ptr<FakeNode> node)
{
    node->showing = false;
    return node;
}

std::shared_ptr<FakeNode> group(std::vector<std::shared_ptr<FakeNode>> children = {})
{
    return std::make_shared<FakeNode>(FakeNode{false, {}, {}, std::move(children)});
}

// A window whose only path leads down to `leaf` at `depth`.
std::shared_ptr<FakeNode> chain(int depth, std::shared_ptr<FakeNode> leaf)
{
    auto node = std::move(leaf);
    for (int level = depth; level > 0; --level)
        node = group({node});
    return node;
}

// A window with `width` plain children and the page as child number `index` (from 0).
std::shared_ptr<FakeNode> wide(int width, int index)
{
    auto window = group();
    for (int i = 0; i < width; ++i)
        window->children.push_back(i == index ? page() : group());
    return window;
}

// The address of the first showing page.
std::optional<QString> search(const std::shared_ptr<FakeNode>& window)
{
    int reads = 0;
    const auto pages = PageSearch::showingPages(FakeView(window, &reads));
    return pages.empty() ? std::nullopt : std::optional(pages.front().address);
}

} // namespace

Q_DECLARE_METATYPE(std::shared_ptr<FakeNode>)
Q_DECLARE_METATYPE(std::vector<PageSearch::Frame>)

class TestPageSearch : public QObject
{
    Q_OBJECT
private slots:
    // The search reaches pages down to depth 12 and within the first 2,000 elements, and nothing beyond.
    void limits_data()
    {
        QTest::addColumn<std::shared_ptr<FakeNode>>("window");
        QTest::addColumn<bool>("found");
        QTest::newRow("window is the page") << page() << true;
        QTest::newRow("depth 12") << chain(12, page()) << true;
        QTest::newRow("depth 13") << chain(13, page()) << false;
        QTest::newRow("2000th examined") << wide(2100, 1998) << true;
        QTest::newRow("2001st examined") << wide(2100, 1999) << false;
        QTest::newRow("no page") << chain(5, group()) << false;
    }
    void limits()
    {
        QFETCH(std::shared_ptr<FakeNode>, window);
        QFETCH(bool, found);
        QCOMPARE(search(window).has_value(), found);
    }

    // Breadth-first: a shallow page comes before a deeper one met earlier; the frames inside a page are part
    // of it, not pages of their own.
    void order()
    {
        auto deep = chain(3, page("https://deep.example/"));
        auto shallow = page("https://shallow.example/");
        QCOMPARE(search(group({deep, group({shallow})})), QStringLiteral("https://shallow.example/"));

        auto outer = page("https://outer.example/");
        outer->children.push_back(page("https://frame.example/"));
        int reads = 0;
        QCOMPARE(PageSearch::showingPages(FakeView(group({outer}), &reads)).size(), std::size_t(1));
    }

    // Browsers keep every tab's page in the window's tree, hidden but for the one in front; the search takes
    // the showing one wherever the hidden ones stand, and never looks inside a hidden page (its frames are
    // the background tab's own).
    void backgroundTabsPassedOver()
    {
        // The layout Firefox gives a window with three tabs, the second in front.
        auto tabs = group({group({hidden(page("https://first.example/"))}), group({page("https://second.example/")}),
                           group({hidden(page("https://third.example/"))})});
        QCOMPARE(search(group({group(), tabs})), QStringLiteral("https://second.example/"));

        auto inner = hidden(page("https://behind.example/"));
        inner->children.push_back(page("https://frame-of-behind.example/"));
        QCOMPARE(search(group({inner})), std::nullopt);

        auto blankBehind = hidden(page());
        blankBehind->address.reset();
        QCOMPARE(search(group({blankBehind, group({page("https://front.example/")})})),
                 QStringLiteral("https://front.example/"));
    }

    // Firefox, asked just after its accessibility came on, marks a background tab's fresh page as showing and
    // without a name for a moment: two showing pages mean the tree is not settled, so the read waits for it;
    // when it never settles, the page whose title the window carries is taken.
    void unsettledTree()
    {
        auto stale = page("https://alpha.example/", "");
        auto window = group({group({stale}), group({page("https://bravo.example/", "Bravo")})});
        window->name = "Bravo — Mozilla Firefox";
        int reads = 0;
        int pauses = 0;
        const auto settled = PageSearch::readTab(FakeView(window, &reads), [&](auto) {
            ++pauses;
            stale->showing = false;
            stale->name = "Alpha";
        });
        QCOMPARE(pauses, 1);
        QCOMPARE(settled, (Tab{"https://bravo.example/", "Bravo"}));

        stale->showing = true;
        stale->name = "Alpha";
        pauses = 0;
        const auto unsettled = PageSearch::readTab(FakeView(window, &reads), [&](auto) { ++pauses; });
        QCOMPARE(pauses, PageSearch::kAttempts - 1);
        QCOMPARE(unsettled, (Tab{"https://bravo.example/", "Bravo"}));

        // A page without an address is no tab.
        auto blank = page();
        blank->address.reset();
        QVERIFY(!PageSearch::readTab(FakeView(group({blank}), &reads), [](auto) {}));
    }

    // Elements at the deepest level are examined but their children are never read, so a deep tree costs
    // no more than its first twelve levels.
    void deepestLevelNotExpanded()
    {
        int reads = 0;
        QVERIFY(PageSearch::showingPages(FakeView(chain(20, page()), &reads)).empty());
        QCOMPARE(reads, PageSearch::kMaxDepth);
    }

    // A page not there at first (a page being built, a browser whose accessibility was only just woken) is
    // looked for again after each retry pause, a bounded number of times.
    void retries()
    {
        auto window = group({group()});
        QList<std::chrono::milliseconds> pauses;
        int reads = 0;
        const FakeView view(window, &reads);
        auto tab = PageSearch::readTab(view, [&](std::chrono::milliseconds ms) {
            pauses << ms;
            if (pauses.size() == 2)
                window->children.front()->children.push_back(page("https://late.example/", "Late"));
        });
        QCOMPARE(pauses, (QList<std::chrono::milliseconds>{PageSearch::kRetryDelay, PageSearch::kRetryDelay}));
        QCOMPARE(tab, (Tab{"https://late.example/", "Late"}));

        pauses.clear();
        QVERIFY(!PageSearch::readTab(FakeView(group(), &reads), [&](auto ms) { pauses << ms; }));
        QCOMPARE(pauses.size(), PageSearch::kAttempts - 1);

        // A page that is there but is no web page (a new-tab page) is an answer: no waiting.
        pauses.clear();
        QVERIFY(
            !PageSearch::readTab(FakeView(page("about:newtab", "New Tab"), &reads), [&](auto ms) { pauses << ms; }));
        QVERIFY(pauses.isEmpty());

        pauses.clear();
        QVERIFY(PageSearch::readTab(FakeView(page(), &reads), [&](auto ms) { pauses << ms; }));
        QVERIFY(pauses.isEmpty());
    }

    // Firefox cuts its window's title at 256 characters: a page that does not name itself yet (its tree only just
    // built, or named by its address while it loads) is waited for when the window's title is that long, so that
    // every press of the page saves its whole title; only a page that never names itself takes the cut one. A
    // short window title is whole and taken at once, and among several showing pages the one the cut title
    // begins is the page in front.
    void longTitleTakenWhole()
    {
        QString whole = QStringLiteral("Long ");
        while (whole.size() < 1999)
            whole += QStringLiteral("Word\u200Fword \u202BRTL\u202C \u2067iso\u2069 ");
        whole.truncate(1999);
        const QString cut = whole.left(256);
        for (const QString& unnamed : {QString(), QStringLiteral("https://long.example/")}) {
            auto doc = page("https://long.example/", unnamed);
            auto window = group({doc});
            window->name = cut + QStringLiteral(" \u2014 Mozilla Firefox");
            int reads = 0;
            int pauses = 0;
            const auto named = PageSearch::readTab(FakeView(window, &reads),
                                                   [&](auto) {
                                                       if (++pauses == 2)
                                                           doc->name = whole;
                                                   },
                                                   {"Firefox"});
            QCOMPARE(pauses, 2);
            QCOMPARE(named, (Tab{"https://long.example/", whole}));

            doc->name = unnamed;
            pauses = 0;
            const auto never = PageSearch::readTab(FakeView(window, &reads), [&](auto) { ++pauses; }, {"Firefox"});
            QCOMPARE(pauses, PageSearch::kAttempts - 1);
            QCOMPARE(never, (Tab{"https://long.example/", cut.trimmed()}));
        }

        auto pdf = group({page("https://long.example/f.pdf", "")});
        pdf->name = QStringLiteral("Report - Chromium");
        int reads = 0;
        int pauses = 0;
        const auto shortTitle = PageSearch::readTab(FakeView(pdf, &reads), [&](auto) { ++pauses; }, {"Chromium"});
        QCOMPARE(pauses, 0);
        QCOMPARE(shortTitle->title, QStringLiteral("Report"));

        auto two = group({page("https://other.example/", "Other"), page("https://long.example/", whole)});
        two->name = cut + QStringLiteral(" \u2014 Mozilla Firefox");
        const auto front = PageSearch::readTab(FakeView(two, &reads), [](auto) {}, {"Firefox"});
        QCOMPARE(front, (Tab{"https://long.example/", whole}));
    }

    // The tab takes the page's own title, else the window's without the browser's name, else the address; a
    // non-web address is no tab.
    void titles_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("pageTitle");
        QTest::addColumn<QString>("windowTitle");
        QTest::addColumn<QString>("title"); // empty: no tab
        QTest::newRow("page title") << "https://a.example/"
                                    << "Doc"
                                    << "Doc — Mozilla Firefox"
                                    << "Doc";
        QTest::newRow("untitled page") << "https://a.example/"
                                       << ""
                                       << "a.example/ — Mozilla Firefox"
                                       << "https://a.example/";
        QTest::newRow("address") << "https://a.example/"
                                 << ""
                                 << ""
                                 << "https://a.example/";
        QTest::newRow("new tab page") << "about:newtab"
                                      << "New Tab"
                                      << "Firefox"
                                      << "";
        // A page read just after the browser's accessibility was built has no name yet, and Chromium's PDF
        // viewer names none: the window's title stands in, without the browser's part.
        QTest::newRow("page not named yet") << "https://a.example/"
                                            << ""
                                            << "Alpha — Mozilla Firefox"
                                            << "Alpha";
        QTest::newRow("private window") << "https://a.example/"
                                        << ""
                                        << "Alpha - Chromium (Incognito)"
                                        << "Alpha";
        QTest::newRow("PDF viewer") << "http://127.0.0.1:8000/f.pdf"
                                    << ""
                                    << "Foxtrot - report - Chromium"
                                    << "Foxtrot - report";
        QTest::newRow("page named by its address") << "http://127.0.0.1:8000/f.pdf"
                                                   << "http://127.0.0.1:8000/f.pdf"
                                                   << "Foxtrot - Chromium"
                                                   << "Foxtrot";
        QTest::newRow("PDF still loading") << "http://127.0.0.1:8000/f.pdf"
                                           << ""
                                           << "127.0.0.1:8000/f.pdf - Chromium"
                                           << "http://127.0.0.1:8000/f.pdf";
        QTest::newRow("window only names the browser") << "https://a.example/"
                                                       << ""
                                                       << "Mozilla Firefox"
                                                       << "https://a.example/";
        QTest::newRow("last part is no browser") << "https://a.example/"
                                                 << ""
                                                 << "Alpha - Beta"
                                                 << "https://a.example/";
    }
    void titles()
    {
        QFETCH(QString, address);
        QFETCH(QString, pageTitle);
        QFETCH(QString, windowTitle);
        QFETCH(QString, title);
        auto window = group({page(address, pageTitle)});
        window->name = windowTitle;
        int reads = 0;
        const auto tab = PageSearch::readTab(FakeView(window, &reads), [](auto) {}, {"Firefox", "Chromium"});
        QCOMPARE(tab.has_value(), !title.isEmpty());
        if (tab) {
            QCOMPARE(tab->url, address);
            QCOMPARE(tab->title, title);
        }
    }

    // The window in front is told by its place on the screen first (windows alike in title, a private window
    // whose accessible name differs from its window title), then by its title, because a browser may drop
    // its active mark while the shortcut's key grab holds the keyboard; by the active mark when nothing else
    // tells.
    void pickFrame_data()
    {
        using Frames = std::vector<PageSearch::Frame>;
        const QRect back(10, 10, 1050, 780), front(20, 20, 1050, 780), popup(113, 35, 880, 88);
        QTest::addColumn<Frames>("frames");
        QTest::addColumn<QString>("frontTitle");
        QTest::addColumn<QRect>("frontPlace");
        QTest::addColumn<int>("picked"); // -1: none
        QTest::newRow("title, none active (key held)")
            << Frames{{"A — Mozilla Firefox", false}, {"B — Mozilla Firefox", false}} << "B — Mozilla Firefox"
            << QRect() << 1;
        QTest::newRow("title beats a stale active mark")
            << Frames{{"A - Chromium", true}, {"B - Chromium", false}} << "B - Chromium" << QRect() << 1;
        QTest::newRow("two of that title: the active one")
            << Frames{{"Same", false}, {"Same", true}} << "Same" << QRect() << 1;
        QTest::newRow("two of that title, none active: the first")
            << Frames{{"Same", false}, {"Same", false}} << "Same" << QRect() << 0;
        QTest::newRow("no title matches: the active one")
            << Frames{{"A", false}, {"B", true}} << "Renamed meanwhile" << QRect() << 1;
        QTest::newRow("no front title: the active one") << Frames{{"", false}, {"B", true}} << "" << QRect() << 1;
        QTest::newRow("nothing tells") << Frames{{"A", false}, {"", false}} << "C" << QRect() << -1;
        QTest::newRow("no windows") << Frames{} << "C" << front << -1;
        QTest::newRow("two of that title: the one in that place")
            << Frames{{"Same - Chromium", false, back}, {"Same - Chromium", false, front}} << "Same - Chromium" << front
            << 1;
        QTest::newRow("the place beats a stale active mark")
            << Frames{{"Same - Chromium", true, back}, {"Same - Chromium", false, front}} << "Same - Chromium" << front
            << 1;
        QTest::newRow("private window, its accessible name marked")
            << Frames{{"A - Chromium", false, back}, {"B - Chromium (Incognito)", false, front}, {"", false, popup}}
            << "B - Chromium" << front << 1;
        QTest::newRow("a pixel off") << Frames{{"A", false, back}, {"B", false, front.adjusted(1, 0, 1, -1)}} << "C"
                                     << front << 1;
        QTest::newRow("two in that place: by title")
            << Frames{{"A", false, front}, {"B", false, front}, {"B", false, back}} << "B" << front << 1;
        QTest::newRow("no window in that place: by title")
            << Frames{{"A", false, back}, {"B", false, popup}} << "B" << front << 1;
    }
    void pickFrame()
    {
        QFETCH(std::vector<PageSearch::Frame>, frames);
        QFETCH(QString, frontTitle);
        QFETCH(QRect, frontPlace);
        QFETCH(int, picked);
        const auto found = PageSearch::pickFrame(frames, {frontTitle, frontPlace});
        QCOMPARE(found ? int(*found) : -1, picked);
    }

    // Windows alike in place and title are told apart only by the active mark; when none or several carry it
    // the front is unclear, and nothing is read rather than the wrong page. A difference in place or title, or
    // one active mark, tells them apart.
    void frontUnclear_data()
    {
        using Frames = std::vector<PageSearch::Frame>;
        const QRect screen(0, 0, 1280, 800), back(10, 10, 1050, 780);
        QTest::addColumn<Frames>("frames");
        QTest::addColumn<QString>("frontTitle");
        QTest::addColumn<QRect>("frontPlace");
        QTest::addColumn<bool>("unclear");
        QTest::newRow("maximised twins, none active")
            << Frames{{"Same", false, screen}, {"Same", false, screen}} << "Same" << screen << true;
        QTest::newRow("maximised twins, both marked")
            << Frames{{"Same", true, screen}, {"Same", true, screen}} << "Same" << screen << true;
        QTest::newRow("maximised twins, one active")
            << Frames{{"Same", false, screen}, {"Same", true, screen}} << "Same" << screen << false;
        QTest::newRow("twins, only one in that place")
            << Frames{{"Same", false, back}, {"Same", false, screen}} << "Same" << screen << false;
        QTest::newRow("same place, other titles")
            << Frames{{"A", false, screen}, {"B", false, screen}} << "B" << screen << false;
        QTest::newRow("no place known, twins none active")
            << Frames{{"Same", false}, {"Same", false}} << "Same" << QRect() << true;
        QTest::newRow("nothing known, one active") << Frames{{"A", false}, {"B", true}} << "" << QRect() << false;
        QTest::newRow("one window") << Frames{{"Same", false, screen}} << "Same" << screen << false;
    }
    void frontUnclear()
    {
        QFETCH(std::vector<PageSearch::Frame>, frames);
        QFETCH(QString, frontTitle);
        QFETCH(QRect, frontPlace);
        QFETCH(bool, unclear);
        QCOMPARE(PageSearch::frontUnclear(frames, {frontTitle, frontPlace}), unclear);
    }
};

QTEST_GUILESS_MAIN(TestPageSearch)
#include "TestPageSearch.moc"
