#include "FakeAccessibilityStatus.h"
#include "SetupFixture.h"
#include "support/BookmarkTesting.h"
#include "support/FakeBrowserPresence.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

using State = BrowserAccess::State;

BookmarkSource source(const QString& id, int count, const QString& folder = QStringLiteral("Reading"))
{
    BookmarkSource s{id, id.section(QLatin1Char('.'), -1)};
    for (int i = 0; i < count; ++i)
        s.bookmarks << ImportedBookmark{
            QStringLiteral("https://%1.example/%2").arg(s.name).arg(i), QStringLiteral("Page %1").arg(i), folder, {}};
    return s;
}

} // namespace

class TestOnboardingModel : public QObject
{
    Q_OBJECT
private slots:
    // Each step's header, footer and primary action, as the user reaches it.
    void stepsAndFooter_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<int>("action");
        using A = OnboardingModel::Action;
        QTest::newRow("welcome") << 0 << "Welcome"
                                 << "Get started" << true << false << false << int(A::Advance);
        QTest::newRow("shortcut") << 1 << "Step 1 · Shortcut"
                                  << "Continue" << false << true << false << int(A::Advance);
        QTest::newRow("access") << 2 << "Step 2 · Browser access"
                                << "Continue" << true << true << false << int(A::Advance);
        QTest::newRow("import") << 3 << "Step 3 · Import"
                                << "Continue" << true << true << true << int(A::Advance);
        QTest::newRow("agents") << 4 << "Optional · AI agents"
                                << "Continue" << true << true << true << int(A::Advance);
        QTest::newRow("done") << 5 << "Done"
                              << "Open Brambin" << true << false << false << int(A::Finish);
    }
    void stepsAndFooter()
    {
        QFETCH(int, step);
        QFETCH(QString, label);
        QFETCH(QString, primary);
        QFETCH(bool, enabled);
        QFETCH(bool, back);
        QFETCH(bool, skip);
        QFETCH(int, action);
        StepsFixture f;
        while (f.model->step() < step) {
            f.onboarding->setShortcutTried(f.model->step() == OnboardingModel::Shortcut);
            if (f.model->step() == OnboardingModel::Import)
                f.model->skip();
            else
                f.model->primary();
            // Probes answered with nothing, sources found nowhere.
            for (auto& probe : std::exchange(f.probes, {}))
                probe.done({});
            for (auto& load : std::exchange(f.loads, {}))
                load({});
        }
        f.onboarding->setShortcutTried(false);
        QCOMPARE(f.model->step(), step);
        QCOMPARE(f.model->label(), label);
        QCOMPARE(f.model->primaryTitle(), primary);
        QCOMPARE(f.model->primaryEnabled(), enabled);
        QCOMPARE(f.model->backShown(), back);
        QCOMPARE(f.model->skipShown(), skip);
        QCOMPARE(int(f.model->primaryAction()), action);
        if (back) {
            f.model->back();
            QCOMPARE(f.model->step(), step - 1);
        }
    }

    // The shortcut step listens only while it shows: entering, leaving, closing and showing again. A new
    // shortcut after a test disables Continue until it is tested.
    void shortcutStepListensWhileShown()
    {
        StepsFixture f;
        f.model->enterStep();
        QVERIFY(!f.onboarding->listeningForShortcut());
        f.model->primary();
        QVERIFY(f.onboarding->listeningForShortcut());
        QVERIFY(f.h.hotKey.isRegistered());
        f.model->primary();
        QCOMPARE(f.model->step(), int(OnboardingModel::Shortcut));

        f.model->hidden();
        QVERIFY(!f.h.hotKey.isRegistered());
        // Reopened on this step: it listens again, so a test press saves no real link.
        f.model->enterStep();
        QVERIFY(f.h.hotKey.isRegistered());
        f.h.hotKey.press();
        QVERIFY(f.h.store->links().isEmpty());
        QVERIFY(f.model->primaryEnabled());

        f.onboarding->setShortcutTried(false); // what recording a new shortcut does
        QVERIFY(!f.model->primaryEnabled());
        f.onboarding->shortcutPressed();
        f.model->primary();
        QCOMPARE(f.model->step(), int(OnboardingModel::Access));
        QVERIFY(!f.onboarding->listeningForShortcut());
        QVERIFY(!f.h.hotKey.isRegistered());
    }

    // The browser step reads the desktop's accessibility: off offers "Allow access", which switches it on and
    // keeps the step; a browser that ran while it was switched on must restart, until a probe finds it closed;
    // only the newest probe may write; a switch that stays off lets the user go on.
    void accessibilitySwitch()
    {
        StepsFixture f;
        const QString chrome = QStringLiteral("com.google.Chrome");
        const QString firefox = QStringLiteral("org.mozilla.firefox");
        using Reading = OnboardingModel::Reading;
        f.goTo(OnboardingModel::Access);
        QCOMPARE(f.probes.size(), 1);
        QCOMPARE(f.probes[0].ids, (QStringList{chrome, firefox}));
        QVERIFY(!f.probes[0].ask);
        f.probes[0].done({{{chrome, State::Allowed}}, false});
        QCOMPARE(f.model->readingOf(chrome), Reading::Off);
        QCOMPARE(f.model->primaryTitle(), QStringLiteral("Allow access"));

        f.model->primary();
        QCOMPARE(f.model->step(), int(OnboardingModel::Access));
        QCOMPARE(f.probes.size(), 2);
        QVERIFY(f.probes[1].ask);
        QVERIFY(!f.model->primaryEnabled());
        // The window shown again while the switch is on its way: a third, silent probe answers first; the
        // switch's answer still counts.
        f.model->enterStep();
        f.probes[2].done({{{chrome, State::Allowed}}, false});
        QVERIFY(!f.model->asking());
        f.probes[1].done({{{chrome, State::Allowed}, {firefox, State::NotRunning}}, true, true});
        QCOMPARE(f.model->readingOf(chrome), Reading::Restart);
        QCOMPARE(f.model->readingOf(firefox), Reading::WhenOpened);
        QCOMPARE(f.model->toRestart(), QStringList{"Chrome"});
        QCOMPARE(f.model->primaryTitle(), QStringLiteral("Continue"));
        QCOMPARE(f.model->summary()[1].value, QStringLiteral("allowed"));

        // Still running on the next visit: still to restart; an older silent answer is dropped. Closed: read
        // when it next starts.
        f.model->enterStep();
        f.model->enterStep();
        f.probes.last().done({{{chrome, State::Allowed}}, true});
        f.probes[f.probes.size() - 2].done({{{chrome, State::NotRunning}}, true});
        QCOMPARE(f.model->readingOf(chrome), Reading::Restart);
        f.model->enterStep();
        f.probes.last().done({{{chrome, State::NotRunning}}, true});
        QCOMPARE(f.model->readingOf(chrome), Reading::WhenOpened);
        f.model->enterStep();
        f.probes.last().done({{{chrome, State::Allowed}}, true});
        QCOMPARE(f.model->readingOf(chrome), Reading::Readable);
        f.model->primary();
        QCOMPARE(f.model->step(), int(OnboardingModel::Import));

        // A desktop that keeps it off: the step says so and lets the user go on.
        StepsFixture g;
        g.goTo(OnboardingModel::Access);
        g.probes.last().done({{}, false});
        g.model->primary();
        g.probes.last().done({{}, false});
        QVERIFY(g.model->enableFailed());
        QCOMPARE(g.model->primaryTitle(), QStringLiteral("Continue"));
        QCOMPARE(g.model->summary()[1].value, QStringLiteral("off, needs your desktop's accessibility"));
        g.model->primary();
        QCOMPARE(g.model->step(), int(OnboardingModel::Import));
    }

    // This desktop's probe runs on a worker and answers on the main thread: the switch is turned on only when
    // asked and off, and the browsers' running states are read after it.
    void probeOnWorker_data()
    {
        QTest::addColumn<std::optional<bool>>("before");
        QTest::addColumn<bool>("ask");
        QTest::addColumn<bool>("takes");
        QTest::addColumn<std::optional<bool>>("after");
        QTest::addColumn<bool>("switchedOn");
        QTest::newRow("off, silent") << std::optional<bool>(false) << false << true << std::optional<bool>(false)
                                     << false;
        QTest::newRow("off, asked") << std::optional<bool>(false) << true << true << std::optional<bool>(true) << true;
        QTest::newRow("on, asked") << std::optional<bool>(true) << true << true << std::optional<bool>(true) << false;
        QTest::newRow("refused") << std::optional<bool>(false) << true << false << std::optional<bool>(false) << false;
        QTest::newRow("no desktop") << std::optional<bool>() << true << false << std::optional<bool>() << false;
    }
    void probeOnWorker()
    {
        QFETCH(std::optional<bool>, before);
        QFETCH(bool, ask);
        QFETCH(bool, takes);
        auto presence =
            std::make_shared<FakeBrowserPresence>(QSet<QString>{"com.google.Chrome", "org.mozilla.firefox"});
        presence->running.insert(QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox"));
        auto accessibility = std::make_shared<FakeAccessibilityStatus>(before, takes);
        std::optional<OnboardingModel::AccessReport> answer;
        OnboardingModel::probeOnWorker(presence, accessibility)({"com.google.Chrome", "org.mozilla.firefox"}, ask,
                                                                [&answer](OnboardingModel::AccessReport report) {
                                                                    QCOMPARE(QThread::currentThread(), qApp->thread());
                                                                    answer = report;
                                                                });
        QTRY_VERIFY(answer.has_value());
        const OnboardingModel::AccessMap expected{{"com.google.Chrome", State::NotRunning},
                                                  {"org.mozilla.firefox", State::Allowed}};
        QCOMPARE(answer->access, expected);
        QTEST(answer->accessibility, "after");
        QTEST(answer->switchedOn, "switchedOn");
    }

    // The browser list names the installed browsers this build reads, Firefox among them; a browser without
    // a build for this desktop is never listed.
    void readableBrowsers()
    {
        FakeBrowserPresence presence(
            {"org.mozilla.firefox", "com.apple.Safari", "com.google.Chrome", "company.thebrowser.Browser"});
        QStringList names;
        for (const BrowserAccess::Browser& browser : OnboardingModel::readableBrowsers(presence))
            names << browser.name;
        QCOMPARE(names, (QStringList{"Chrome", "Firefox"}));
    }

    // The import step reads the sources once they are needed, ticks all that hold bookmarks, offers their
    // bookmark count, imports the ticked ones once with their folders and counts only new links.
    void importsTickedSourcesOnce()
    {
        StepsFixture f;
        f.h.store->newLinks().save({QStringLiteral("https://Chrome.example/0"), QStringLiteral("Saved")}, {});
        f.goTo(OnboardingModel::Import);
        QCOMPARE(f.loads.size(), 1);
        QCOMPARE(f.model->primaryTitle(), QStringLiteral("Continue"));
        BookmarkSource tabsOnly{QStringLiteral("company.thebrowser.Browser"), QStringLiteral("Arc")};
        tabsOnly.openTabs << bm("https://tab.example/", "Tab");
        f.loads[0]({source(QStringLiteral("com.google.Chrome"), 10), tabsOnly,
                    source(QStringLiteral("org.mozilla.firefox"), 5, QStringLiteral("News"))});
        QCOMPARE(f.model->sources().size(), 2);
        QCOMPARE(f.model->primaryTitle(), QStringLiteral("Import 15 bookmarks"));
        f.model->togglePick(QStringLiteral("com.google.Chrome"));
        QCOMPARE(f.model->primaryTitle(), QStringLiteral("Import 5 bookmarks"));
        f.model->togglePick(QStringLiteral("com.google.Chrome"));

        f.model->primary();
        QCOMPARE(f.model->step(), int(OnboardingModel::Import));
        QCOMPARE(f.model->imported(), std::optional<int>(14));
        QCOMPARE(f.h.store->links().size(), 15);
        // Folders are kept: nothing imported waits in Inbox.
        for (const SavedLink& link : f.h.store->links().mid(1))
            QVERIFY2(link.folder != SavedLink::kInbox, qPrintable(link.url));
        QCOMPARE(f.model->primaryTitle(), QStringLiteral("Continue"));
        // Ticks are frozen, and pressing on moves on without a second import.
        f.model->togglePick(QStringLiteral("com.google.Chrome"));
        QVERIFY(f.model->picked().contains(QStringLiteral("com.google.Chrome")));
        f.model->primary();
        QCOMPARE(f.model->step(), int(OnboardingModel::Agents));
        QCOMPARE(f.h.store->links().size(), 15);
        f.model->back();
        QCOMPARE(f.loads.size(), 1);
        QCOMPARE(f.model->summary()[2].value, QStringLiteral("14 imported into folders"));
    }

    // An import that added nothing still counts as done; unticking everything or skipping leaves it unset.
    void importWithoutNewLinks_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("line");
        QTest::newRow("all known") << "import"
                                   << "0 imported into folders";
        QTest::newRow("nothing ticked") << "untick"
                                        << "skipped, import any time in Settings › Data";
        QTest::newRow("skipped") << "skip"
                                 << "skipped, import any time in Settings › Data";
    }
    void importWithoutNewLinks()
    {
        QFETCH(QString, how);
        QFETCH(QString, line);
        StepsFixture f;
        f.h.store->newLinks().save({QStringLiteral("https://Chrome.example/0"), QStringLiteral("Saved")}, {});
        f.goTo(OnboardingModel::Import);
        f.loads[0]({source(QStringLiteral("com.google.Chrome"), 1)});
        QCOMPARE(f.model->primaryTitle(), QStringLiteral("Import 1 bookmarks"));
        if (how == QLatin1String("untick"))
            f.model->togglePick(QStringLiteral("com.google.Chrome"));
        if (how == QLatin1String("skip"))
            f.model->skip();
        else
            f.model->primary();
        if (how == QLatin1String("import")) {
            QCOMPARE(f.model->imported(), std::optional<int>(0));
            f.model->primary();
        }
        QCOMPARE(f.model->step(), int(OnboardingModel::Agents));
        QCOMPARE(f.model->summary()[2].value, line);
        QCOMPARE(f.h.store->links().size(), 1);
    }

    // The stage's largest folders: active links only, no Inbox, larger first, then by name, five at most;
    // nothing before an import.
    void topFolders()
    {
        StepsFixture f;
        QList<SavedLink> links;
        const QList<QPair<QString, int>> counts{{"News", 3}, {"Inbox", 9}, {"Dev", 2}, {"Art", 2},
                                                {"Zoo", 4},  {"Misc", 1},  {"Old", 1}};
        for (const auto& [folder, count] : counts)
            for (int i = 0; i < count; ++i)
                links << StoreHarness::link(folder + QString::number(i), folder);
        for (int i = 0; i < 5; ++i) {
            SavedLink archived = StoreHarness::link(QStringLiteral("Gone%1").arg(i), QStringLiteral("Gone"));
            archived.archivedAt = f.h.clock.now();
            links << archived;
        }
        f.h.store->change([&](LibraryEdit& e) {
            e.editAll([&](QList<SavedLink>& list) {
                list = links;
                return true;
            });
        });
        QVERIFY(f.model->topFolders().isEmpty());
        f.goTo(OnboardingModel::Import);
        f.model->setSources({source(QStringLiteral("com.google.Chrome"), 3, QStringLiteral("Travel"))});
        f.model->primary();
        const QList<QPair<QString, int>> expected{{"Zoo", 4}, {"News", 3}, {"Travel", 3}, {"Art", 2}, {"Dev", 2}};
        QCOMPARE(f.model->topFolders(), expected);
    }

    // Choosing an agent switches the endpoint on only while it is off; unchoosing leaves it on. The bar shows
    // the set-up text on one line with the key masked, and copies it whole.
    void agents()
    {
        StepsFixture f;
        QCOMPARE(f.model->setupLine(), QStringLiteral("Choose an agent to get its setup"));
        f.model->chooseAgent(QStringLiteral("code"));
        QCOMPARE(f.enabled, 1);
        QCOMPARE(f.model->setupLine(), QStringLiteral("add code --key ••••••••"));
        f.model->copySetup();
        QCOMPARE(f.copiedTexts, QStringList{"add code\n--key 5ecret"});
        QVERIFY(f.model->copied());
        f.model->chooseAgent(QStringLiteral("cursor"));
        QVERIFY(!f.model->copied());
        QCOMPARE(f.enabled, 1);
        f.model->chooseAgent(QStringLiteral("cursor"));
        QVERIFY(!f.model->agent());
        QCOMPARE(f.h.defaults.value(QStringLiteral("mcpEnabled")), QVariant(true));
        f.model->copySetup();
        QCOMPARE(f.copiedTexts.size(), 1);
    }

    // The done step's four lines follow what setup did.
    void summary_data()
    {
        QTest::addColumn<bool>("tried");
        QTest::addColumn<bool>("accessibility");
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("nothing") << false << false << ""
                                 << QStringList{"set", "off, needs your desktop's accessibility",
                                                "skipped, import any time in Settings › Data",
                                                "off, turn on in Settings › AI & MCP"};
        QTest::newRow("all") << true << true << "code"
                             << QStringList{"tested", "allowed", "skipped, import any time in Settings › Data",
                                            "connected to Claude Code"};
    }
    void summary()
    {
        QFETCH(bool, tried);
        QFETCH(bool, accessibility);
        QFETCH(QString, agent);
        QFETCH(QStringList, values);
        StepsFixture f;
        f.goTo(OnboardingModel::Access);
        f.probes.last().done({{{QStringLiteral("org.mozilla.firefox"), State::Allowed}}, accessibility});
        f.onboarding->setShortcutTried(tried);
        if (!agent.isEmpty())
            f.model->chooseAgent(agent);
        const QList<OnboardingModel::SummaryLine> lines = f.model->summary();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0].title, QStringLiteral("Shortcut Ctrl+D"));
        QStringList shown;
        for (const auto& line : lines)
            shown << line.value;
        QCOMPARE(shown, values);
    }
};

QTEST_MAIN(TestOnboardingModel)
#include "TestOnboardingModel.moc"
