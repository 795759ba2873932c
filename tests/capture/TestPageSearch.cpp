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
};

class FakeView final : public AccessibleNode
{
public:
    FakeView(std::shared_ptr<FakeNode> node, int* reads) : m_node(std::move(node)), m_reads(reads) {}
    bool isWebArea() const override { return m_node->webArea; }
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

std::optional<QString> search(const std::shared_ptr<FakeNode>& window)
{
    int reads = 0;
    const auto found = PageSearch::find(FakeView(window, &reads));
    return found ? std::optional(found->address) : std::nullopt;
}

} // namespace

Q_DECLARE_METATYPE(std::shared_ptr<FakeNode>)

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

    // Breadth-first: a shallow page wins over a deeper one met earlier, and the first page found decides even
    // when it has no address.
    void order()
    {
        auto deep = chain(3, page("https://deep.example/"));
        auto shallow = page("https://shallow.example/");
        QCOMPARE(search(group({deep, group({shallow})})), QStringLiteral("https://shallow.example/"));

        auto blank = page();
        blank->address.reset();
        QCOMPARE(search(group({blank, page("https://later.example/")})), std::nullopt);
    }

    // Elements at the deepest level are examined but their children are never read, so a deep tree costs
    // no more than its first twelve levels.
    void deepestLevelNotExpanded()
    {
        int reads = 0;
        QVERIFY(!PageSearch::find(FakeView(chain(20, page()), &reads)));
        QCOMPARE(reads, PageSearch::kMaxDepth);
    }

    // A page not there at first is looked for once more after the retry pause, and only once.
    void retriesOnce()
    {
        auto window = group({group()});
        QList<std::chrono::milliseconds> pauses;
        int reads = 0;
        const FakeView view(window, &reads);
        auto tab = PageSearch::readTab(view, [&](std::chrono::milliseconds ms) {
            pauses << ms;
            window->children.front()->children.push_back(page("https://late.example/", "Late"));
        });
        QCOMPARE(pauses, QList<std::chrono::milliseconds>{PageSearch::kRetryDelay});
        QCOMPARE(tab, (Tab{"https://late.example/", "Late"}));

        pauses.clear();
        QVERIFY(!PageSearch::readTab(FakeView(group(), &reads), [&](auto ms) { pauses << ms; }));
        QCOMPARE(pauses.size(), 1);

        pauses.clear();
        QVERIFY(PageSearch::readTab(FakeView(page(), &reads), [&](auto ms) { pauses << ms; }));
        QVERIFY(pauses.isEmpty());
    }

    // The tab takes the page's own title, else the window's, else the address; a non-web address is no tab.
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
        QTest::newRow("window title") << "https://a.example/"
                                      << ""
                                      << "Window"
                                      << "Window";
        QTest::newRow("address") << "https://a.example/"
                                 << ""
                                 << ""
                                 << "https://a.example/";
        QTest::newRow("new tab page") << "about:newtab"
                                      << "New Tab"
                                      << "Firefox"
                                      << "";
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
        const auto tab = PageSearch::readTab(FakeView(window, &reads), [](auto) {});
        QCOMPARE(tab.has_value(), !title.isEmpty());
        if (tab) {
            QCOMPARE(tab->url, address);
            QCOMPARE(tab->title, title);
        }
    }
};

QTEST_GUILESS_MAIN(TestPageSearch)
#include "TestPageSearch.moc"
