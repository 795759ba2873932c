#include "capture/Toast.h"
#include "previews/Previews.h"
#include "store/LinkStore.h"
#include "store/OutsideInput.h"
#include "support/StoreHarness.h"

#include <QTest>

namespace {

const QString kFirefox = QStringLiteral("org.mozilla.firefox");
const QString kChrome = QStringLiteral("com.google.Chrome");
const Tab kTab{QStringLiteral("https://example.com/a"), QStringLiteral("An example")};

// A store with Chrome in front and running under its usual name.
struct CaptureHarness : StoreHarness
{
    CaptureHarness()
    {
        frontmost.activate(kChrome);
        browsers.running.insert(kChrome, QStringLiteral("Google Chrome"));
        filing.summaries = true;
    }
    // One press of the shortcut, answered by the reader with `tab`.
    void pluck(const std::optional<Tab>& tab = kTab)
    {
        hotKey.press();
        QVERIFY(tabReader.answer(tab));
    }
};

SavedLink archivedLink(const QString& url)
{
    SavedLink link = StoreHarness::link(QStringLiteral("old"), QStringLiteral("Reading"));
    link.url = url;
    link.archivedAt = link.savedAt.addDays(1);
    return link;
}

// Records the calls the capture road makes to its neighbours, in one list, to check their order.
struct OrderLog
{
    QStringList events;
};

class LoggingToast final : public Toast
{
public:
    explicit LoggingToast(OrderLog& log) : m_log(log) {}
    void show(const ToastContent& content) override
    {
        m_log.events << QStringLiteral("toast ") + content.title;
        undo = content.undo;
    }
    void begin() override { m_log.events << QStringLiteral("bubble"); }
    void warmUp() override {}
    std::function<void()> undo;

private:
    OrderLog& m_log;
};

class LoggingSound final : public SoundPlayer
{
public:
    explicit LoggingSound(OrderLog& log) : m_log(log) {}
    using SoundPlayer::play;
    void play(Sound) override { m_log.events << QStringLiteral("sound"); }

private:
    OrderLog& m_log;
};

class LoggingFiling final : public Filing
{
public:
    explicit LoggingFiling(OrderLog& log) : m_log(log) {}
    void sort(LinkStore&, const QList<SavedLink>&, bool) override { m_log.events << QStringLiteral("filing"); }
    bool canSummarise() const override { return true; }
    void summarise(const Tab&, SummaryDone) override { m_log.events << QStringLiteral("summary"); }

private:
    OrderLog& m_log;
};

class LoggingSync final
{
public:
    explicit LoggingSync(OrderLog& log) : m_log(log) {}
    void follow(const LinkStore& store)
    {
        QObject::connect(&store, &LinkStore::localChanges, &store, [this] { m_log.events << QStringLiteral("write"); });
    }

private:
    OrderLog& m_log;
};

class LoggingPreviewSource final : public Previews::Source
{
public:
    explicit LoggingPreviewSource(OrderLog& log) : m_log(log) {}
    void fetch(const QString&, QObject*, std::function<void(Previews::Outcome)>) override
    {
        m_log.events << QStringLiteral("preview");
    }
    void title(const QString&, QObject*, std::function<void(std::optional<QString>)>) override {}

private:
    OrderLog& m_log;
};

} // namespace

class TestCapture : public QObject
{
    Q_OBJECT
private slots:
    // A new page is saved at the front of the library with its browser, then previewed, summarised (filing
    // alone is told to summarise only when the model both files and sorts), confirmed by sound, counted for
    // the review question, confirmed by a toast and filed, in that order.
    void newLinkRoad()
    {
        CaptureHarness h;
        h.defaults.setValue("aiSorting", false);
        OrderLog log;
        LoggingToast toast(log);
        LoggingSound sound(log);
        LoggingFiling filing(log);
        LoggingSync sync(log);
        LoggingPreviewSource source(log);
        Previews previews(source, h.defaults, h.clock, h.dir.path(), h.dir.path() + QStringLiteral("/thumbs"));
        QObject::connect(&h.defaults, &Defaults::changed, [&log](const QString& key) {
            if (key == QLatin1String("pluckCount"))
                log.events << QStringLiteral("review");
        });
        h.store = std::make_unique<LinkStore>(h.services());
        h.notice.follow(*h.store);
        filing.follow(*h.store);
        sync.follow(*h.store);
        h.store->start();
        CaptureController::Services captureServices = h.captureServices();
        captureServices.toast = &toast;
        captureServices.sounds = &sound;
        captureServices.previews = &previews;
        h.capture = std::make_unique<CaptureController>(captureServices);
        log.events.clear();

        h.pluck();
        h.scheduler.runDue();
        QCOMPARE(log.events,
                 (QStringList{"write", "preview", "summary", "sound", "review", "toast Plucked!", "filing"}));
        const SavedLink& link = h.store->links().first();
        QCOMPARE(link.url, kTab.url);
        QCOMPARE(link.title, kTab.title);
        QCOMPARE(link.folder, SavedLink::kInbox);
        QCOMPARE(link.savedAt, h.clock.now());
        QCOMPARE(link.source, QStringLiteral("Google Chrome"));
        QCOMPARE(link.sourceID, kChrome);
        QVERIFY(!link.archivedAt && !link.summary && !link.note && !link.pin);
        QCOMPARE(h.store->links().size(), 1);
    }

    // The confirmation offers Undo, which removes the new link again and nothing else.
    void undoRemovesTheNewLink()
    {
        CaptureHarness h;
        const SavedLink earlier = StoreHarness::link(QStringLiteral("earlier"), QStringLiteral("Dev"));
        h.writeLinks({earlier});
        h.open();
        h.pluck();
        QCOMPARE(h.store->links().size(), 2);
        const ToastContent plucked = h.toast.shown.last();
        QCOMPARE(plucked.symbol, QStringLiteral("hand-grabbing-duotone"));
        QCOMPARE(plucked.subtitle, kTab.title);
        QVERIFY(plucked.undo);

        plucked.undo();
        QCOMPARE(StoreHarness::ids(h.store->links()), QList<QUuid>{earlier.id});
        QCOMPARE(h.sync.calls.last().deleted.size(), 1);
        h.close();
        plucked.undo(); // the toast may outlive the store
    }

    // A page in the Archive comes back with the capture sound and its own toast.
    void archivedPageComesBack()
    {
        CaptureHarness h;
        h.defaults.setValue("pluckSound", "pop");
        h.writeLinks({archivedLink(kTab.url)});
        h.open();
        h.pluck();

        QVERIFY(!h.store->links().first().archivedAt);
        QCOMPARE(h.sounds.played, QList<Sound>{Sound::Pop});
        QCOMPARE(h.toast.shown.size(), 1);
        QCOMPARE(h.toast.shown[0].title, QStringLiteral("Back from the Archive"));
        QCOMPARE(h.toast.shown[0].subtitle, kTab.title);
        QCOMPARE(h.toast.shown[0].symbol, QStringLiteral("arrow-counter-clockwise-duotone"));
    }

    // A title over the 2 KiB every title taken in meets is stored cut between characters to that limit, so
    // that the link reaches the user's other computers: 1,999 characters of words and bidi marks.
    void longTitleFitsTheLimit()
    {
        CaptureHarness h;
        h.open();
        QString title;
        while (title.size() < 1999)
            title += QStringLiteral("Word\u200Fword \u202BRTL\u202C ");
        title.truncate(1999);
        h.pluck(Tab{QStringLiteral("https://long.example/"), title});
        QCOMPARE(h.store->links().size(), 1);
        const QString stored = h.store->links().first().title;
        QCOMPARE(stored, OutsideInput::fitted(OutsideInput::Field::Title, title));
        QVERIFY(title.startsWith(stored));
        QVERIFY(stored.toUtf8().size() <= OutsideInput::kMaxTitleBytes);
        QVERIFY(stored.toUtf8().size() > OutsideInput::kMaxTitleBytes - 4);
    }

    // Two quick presses on one page give one link: the second read finds the first's link.
    void secondPressIsAlreadyPlucked()
    {
        CaptureHarness h;
        h.open();
        h.hotKey.press();
        h.hotKey.press();
        QCOMPARE(h.tabReader.pending(), 2);
        QCOMPARE(h.toast.begins, 0);
        QVERIFY(h.tabReader.answer(kTab));
        const int writes = h.sync.calls.size();
        QVERIFY(h.tabReader.answer(kTab));

        QCOMPARE(h.store->links().size(), 1);
        QCOMPARE(h.sync.calls.size(), writes); // the library is not touched
        QCOMPARE(h.sounds.played, (QList<Sound>{Sound::Plip, Sound::Tap}));
        const ToastContent& second = h.toast.shown.last();
        QCOMPARE(second.title, QStringLiteral("Already plucked"));
        QCOMPARE(second.symbol, QStringLiteral("check-circle-duotone"));
        QCOMPARE(second.subtitle, kTab.title);
        QVERIFY(!second.undo);
        QCOMPARE(h.defaults.integerValue("pluckCount"), 1);
    }

    // "showBubble" off hides the bubble and every confirmation but not the sound; "pluckSound" off silences
    // every path, and a chosen sound confirms while a duplicate still taps.
    void bubbleAndSound_data()
    {
        QTest::addColumn<QVariant>("showBubble");
        QTest::addColumn<QVariant>("pluckSound");
        QTest::addColumn<int>("toasts");
        QTest::addColumn<QList<Sound>>("sounds");
        using S = QList<Sound>;
        QTest::newRow("defaults") << QVariant() << QVariant() << 3 << S{Sound::Plip, Sound::Tap, Sound::Plip};
        QTest::newRow("no bubble") << QVariant(false) << QVariant() << 0 << S{Sound::Plip, Sound::Tap, Sound::Plip};
        QTest::newRow("reel") << QVariant() << QVariant("reel") << 3 << S{Sound::Reel, Sound::Tap, Sound::Reel};
        QTest::newRow("silent") << QVariant() << QVariant("off") << 3 << S{};
    }
    void bubbleAndSound()
    {
        QFETCH(QVariant, showBubble);
        QFETCH(QVariant, pluckSound);
        QFETCH(int, toasts);
        QFETCH(QList<Sound>, sounds);
        CaptureHarness h;
        h.defaults.setValue("showBubble", showBubble);
        h.defaults.setValue("pluckSound", pluckSound);
        h.writeLinks({archivedLink(QStringLiteral("https://archived.example/"))});
        h.open();
        h.pluck(); // new
        h.pluck(); // already plucked
        h.pluck(Tab{QStringLiteral("https://archived.example/"), QStringLiteral("Back")});

        QCOMPARE(h.toast.begins, 0);
        QCOMPARE(h.toast.shown.size(), toasts);
        QCOMPARE(h.sounds.played, sounds);
        QCOMPARE(h.store->links().size(), 2);
    }

    // When nothing can be read the user hears the refusal and is told why, with browsers this desktop reads;
    // nothing is saved. A Firefox-family browser that may not be read is named, or called Firefox when it no
    // longer runs; a browser that runs but never joined the accessibility bus is named with the remedy.
    void nothingToPluck_data()
    {
        QTest::addColumn<QString>("front");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<bool>("accessible");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<QString>("runningName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        const QString nothing = QStringLiteral("Nothing to pluck");
        const QString tryThese = QStringLiteral("Try Chrome, Brave, Edge, Firefox, Chromium");
        const QString advice = FakeTabReader().accessibilityAdvice();
        const QString restart = QStringLiteral("It started before accessibility was on, so it can't be read");
        QTest::newRow("no application") << "" << false << true << false << "" << nothing << tryThese;
        QTest::newRow("not a browser") << "org.example.editor" << false << true << false << "" << nothing << tryThese;
        QTest::newRow("read nothing") << kChrome << true << true << false << "" << nothing << tryThese;
        QTest::newRow("firefox readable") << kFirefox << true << true << false << "" << nothing << tryThese;
        QTest::newRow("firefox not accessible") << kFirefox << true << false << false << "Firefox ESR"
                                                << "Allow Accessibility for Firefox ESR" << advice;
        QTest::newRow("zen gone") << "app.zen-browser.zen" << true << false << false << ""
                                  << "Allow Accessibility for Firefox" << advice;
        QTest::newRow("chrome not accessible") << kChrome << true << false << false << "" << nothing << tryThese;
        QTest::newRow("started before accessibility")
            << "org.chromium.Chromium" << true << true << true << "Chromium Web Browser"
            << "Restart Chromium Web Browser" << restart;
        QTest::newRow("started before accessibility, name unknown") << kChrome << true << true << true << ""
                                                                    << "Restart Chrome" << restart;
    }
    void nothingToPluck()
    {
        QFETCH(QString, front);
        QFETCH(bool, reads);
        QFETCH(bool, accessible);
        QFETCH(bool, restart);
        QFETCH(QString, runningName);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        CaptureHarness h;
        h.frontmost.activate(front);
        h.browsers.running.remove(kChrome);
        if (!runningName.isEmpty())
            h.browsers.running.insert(front, runningName);
        h.tabReader.setAccessibilityAllowed(accessible);
        h.open();
        h.capture->captureFrontTab(); // as if the front changed after the press

        QCOMPARE(h.tabReader.pending(), reads ? 1 : 0);
        QCOMPARE(h.toast.begins, 0);
        if (reads)
            QVERIFY(h.tabReader.answer(TabReader::Result{std::nullopt, restart}));

        QCOMPARE(h.sounds.played, QList<Sound>{Sound::Nope});
        QCOMPARE(h.toast.shown.size(), 1);
        QCOMPARE(h.toast.shown[0].symbol, QStringLiteral("warning-circle-duotone"));
        QCOMPARE(h.toast.shown[0].title, title);
        QCOMPARE(h.toast.shown[0].subtitle, subtitle);
        QVERIFY(!h.toast.shown[0].undo);
        QVERIFY(h.store->links().isEmpty());
    }

    // When the reader cannot tell the window in front from its twin, the press saves nothing and says so with
    // what to do, instead of saving the page of a window behind.
    void unclearFrontIsSaid()
    {
        CaptureHarness h;
        h.frontmost.activate(kChrome);
        h.open();
        h.capture->captureFrontTab();
        TabReader::Result unclear;
        unclear.frontUnclear = true;
        QVERIFY(h.tabReader.answer(unclear));

        QCOMPARE(h.sounds.played, QList<Sound>{Sound::Nope});
        QCOMPARE(h.toast.shown.size(), 1);
        QCOMPARE(h.toast.shown[0].title, QStringLiteral("Can't tell which window is in front"));
        QCOMPARE(h.toast.shown[0].subtitle, QStringLiteral("Click the window to pluck, then press again"));
        QVERIFY(h.store->links().isEmpty());
    }

    // Where every browser is read through its accessibility tree, as on this desktop, a Chromium read without
    // that permission is explained like a Firefox one.
    void chromiumWithoutAccessibility()
    {
        const QString chromium = QStringLiteral("org.chromium.Chromium");
        CaptureHarness h;
        h.frontmost.activate(chromium);
        h.browsers.running.insert(chromium, QStringLiteral("Chromium"));
        h.tabReader.setAccessibilityAllowed(false);
        h.tabReader.readsEverythingThroughAccessibility = true;
        h.open();
        h.capture->captureFrontTab();
        QVERIFY(h.tabReader.answer(std::nullopt));

        QCOMPARE(h.sounds.played, QList<Sound>{Sound::Nope});
        QCOMPARE(h.toast.shown.size(), 1);
        QCOMPARE(h.toast.shown[0].title, QStringLiteral("Allow Accessibility for Chromium"));
        QCOMPARE(h.toast.shown[0].subtitle, h.tabReader.accessibilityAdvice());
        QVERIFY(h.store->links().isEmpty());
    }

    // While setup waits for the first press, a press is only reported to it, even with a browser in front.
    void setupOnlyHearsThePress()
    {
        CaptureHarness h;
        h.onboarding.setListening(true);
        h.open();
        h.hotKey.press();
        QCOMPARE(h.onboarding.presses, 1);
        QVERIFY(h.tabReader.asked().isEmpty());
        QCOMPARE(h.toast.begins, 0);
        QVERIFY(h.toast.shown.isEmpty());
        QVERIFY(h.sounds.played.isEmpty());
        QVERIFY(h.store->links().isEmpty());
    }

    // A browser that quit before the link was built leaves the source name out but not its identifier; a
    // store that went away meanwhile takes nothing.
    void browserOrStoreGone()
    {
        CaptureHarness h;
        h.browsers.running.clear();
        h.open();
        h.pluck();
        QVERIFY(!h.store->links().first().source);
        QCOMPARE(h.store->links().first().sourceID, kChrome);

        h.hotKey.press();
        h.close();
        QVERIFY(h.tabReader.answer(Tab{QStringLiteral("https://late.example/"), QStringLiteral("late")}));
        QCOMPARE(h.toast.shown.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestCapture)
#include "TestCapture.moc"
