/*
 * Tests BookmarkImporter's discovery of browser stores under a throwaway home folder. Most tests
 * write store files into a TestDir and build an importer for one StoreLayout. A
 * FakeBrowserPresence decides which ids count as installed, and the tests compare listed ids,
 * sorted URLs and summary or problem texts. movedConfigHome instead moves $HOME and
 * $XDG_CONFIG_HOME and uses forThisComputer(). refusedFolder strips a folder's permissions, and
 * readsInBackground checks which thread installedAsync delivers on and how it treats a destroyed
 * receiver.
 */
#include "importexport/BookmarkImporter.h"
#include "support/BookmarkTesting.h"
#include "support/FakeBrowserPresence.h"
#include "support/NoFileOverride.h"
#include "support/PlacesFixture.h"
#include "support/TestDirs.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QThreadPool>

namespace {

// The Mac data folder prefix, relative to the fake home.
const QString kSupport = QStringLiteral("Library/Application Support/");

// The smallest store used here: a single url node named T under the 'other' root, which the tests
// expect to count as one bookmark.
QByteArray chromiumFile(const QString& url)
{
    return QStringLiteral(R"({"roots": {"other": {"children": [{"type": "url", "name": "T", "url": "%1"}]}}})")
        .arg(url)
        .toUtf8();
}

QStringList idsOf(const QList<BookmarkSource>& sources)
{
    QStringList ids;
    for (const BookmarkSource& source : sources)
        ids.append(source.id);
    return ids;
}

// URLs are sorted so the comparisons do not depend on the order in which profiles or folders are
// walked.
QStringList urlsOf(const BookmarkSource& source)
{
    QStringList urls;
    for (const ImportedBookmark& b : source.bookmarks)
        urls.append(b.url);
    urls.sort();
    return urls;
}

// The id set alone decides what is installed; the home path and layout decide where stores are
// looked for.
BookmarkImporter importer(const TestDir& home, StoreLayout layout, QSet<QString> installed)
{
    return BookmarkImporter({home.path(), layout, std::make_shared<FakeBrowserPresence>(std::move(installed))});
}

} // namespace

class TestBookmarkImporter : public QObject
{
    Q_OBJECT
private slots:
    // Only installed browsers are listed, in table order, Safari always; a browser never started is listed
    // empty, a removed one whose data remains is not listed.
    void installedOnMac()
    {
        TestDir home;
        home.write(kSupport + "Google/Chrome/Default/Bookmarks", chromiumFile("https://chrome.example/"));
        // This store's id is left out of the installed set below, so it must not be listed even
        // though its data remains.
        home.write(kSupport + "Microsoft Edge/Default/Bookmarks", chromiumFile("https://edge.example/"));
        const QList<BookmarkSource> sources =
            importer(home, StoreLayout::Mac,
                     {"org.mozilla.firefox", "com.brave.Browser", "com.google.Chrome", "company.thebrowser.Browser"})
                .installed();
        // com.apple.Safari is not in the installed set yet comes second: it is listed always, in
        // table order.
        QCOMPARE(idsOf(sources), QStringList({"company.thebrowser.Browser", "com.apple.Safari", "com.google.Chrome",
                                              "com.brave.Browser", "org.mozilla.firefox"}));
        // com.apple.Safari has no file in this home, so its summary is the access problem text.
        QCOMPARE(sources.at(1).summary(),
                 QStringLiteral("Needs Full Disk Access, or export an .html file from Safari"));
        QCOMPARE(sources.at(2).summary(), QStringLiteral("1 bookmark"));
        // com.brave.Browser is installed but has no store: it is listed as empty, not as a
        // problem.
        QCOMPARE(sources.at(3).summary(), QStringLiteral("No bookmarks found"));
        QVERIFY(!sources.at(3).problem);
    }

    // On Linux the stores are found in the browsers' own folders, native, flatpak and snap alike, Debian's
    // Chromium among them; Opera keeps its profile in the data folder itself; browsers without a Linux build
    // are never listed.
    void installedOnLinux()
    {
        TestDir home;
        home.write(".config/google-chrome/Default/Bookmarks", chromiumFile("https://native.example/"));
        // A numbered profile is read alongside Default. The guest profile is not, as the expected
        // URLs at index 0 show.
        home.write(".config/google-chrome/Profile 3/Bookmarks", chromiumFile("https://profile3.example/"));
        home.write(".config/google-chrome/Guest Profile/Bookmarks", chromiumFile("https://guest.example/"));
        home.write(".var/app/com.google.Chrome/config/google-chrome/Default/Bookmarks",
                   chromiumFile("https://flatpak.example/"));
        // There is no Default folder here; the bookmarks file sits in the data folder itself.
        home.write(".config/opera/Bookmarks", chromiumFile("https://opera.example/"));
        home.write(".config/chromium/Default/Bookmarks", chromiumFile("https://chromium.example/"));
        home.write("snap/chromium/common/chromium/Profile 1/Bookmarks", chromiumFile("https://snap-chromium.example/"));
        QDir().mkpath(home.file(".mozilla/firefox/a1.default-release"));
        QDir().mkpath(home.file("snap/firefox/common/.mozilla/firefox/b2.default"));
        PlacesFixture(home.file(".mozilla/firefox/a1.default-release/places.sqlite"))
            .bookmark(PlacesFixture::kMenu, "https://firefox.example/", "F");
        PlacesFixture(home.file("snap/firefox/common/.mozilla/firefox/b2.default/places.sqlite"))
            .bookmark(PlacesFixture::kMenu, "https://snap.example/", "S");
        // profiles.ini lists no profile, yet both profile folders are read, as index 5's URLs
        // show.
        home.write(".mozilla/firefox/profiles.ini", "[General]\n");

        QSet<QString> everything;
        // Every table id counts as installed, so the expected list also shows which ids the Linux
        // layout leaves out.
        for (const BrowserTable::Row& browser : BrowserTable::all())
            everything.insert(browser.id);
        const QList<BookmarkSource> sources = importer(home, StoreLayout::Linux, everything).installed();
        QCOMPARE(idsOf(sources), QStringList({"com.google.Chrome", "com.brave.Browser", "com.microsoft.edgemac",
                                              "com.vivaldi.Vivaldi", "com.operasoftware.Opera", "org.mozilla.firefox",
                                              "app.zen-browser.zen", "org.chromium.Chromium"}));
        // Index 0 holds native Default, Profile 3 and flatpak; the guest profile is excluded.
        QCOMPARE(urlsOf(sources.at(0)),
                 QStringList({"https://flatpak.example/", "https://native.example/", "https://profile3.example/"}));
        QCOMPARE(urlsOf(sources.at(4)), QStringList({"https://opera.example/"}));
        QCOMPARE(urlsOf(sources.at(5)), QStringList({"https://firefox.example/", "https://snap.example/"}));
        QCOMPARE(urlsOf(sources.at(7)), QStringList({"https://chromium.example/", "https://snap-chromium.example/"}));
        for (const BookmarkSource& source : sources)
            QVERIFY(!source.problem);
    }

    // With $XDG_CONFIG_HOME moved, the browsers keep their profiles there, and that is where they are read;
    // what lies outside the config folder (Firefox's ~/.mozilla, flatpak and snap) stays under home.
    void movedConfigHome()
    {
        TestDir home;
        // Both variables are saved because forThisComputer() reads the real environment, not a
        // TestDir path.
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.file("elsewhere/cfg")));
        home.write("elsewhere/cfg/chromium/Default/Bookmarks", chromiumFile("https://moved.example/"));
        // Once XDG_CONFIG_HOME points elsewhere, this ~/.config copy must be ignored, as the
        // expected URLs show.
        home.write(".config/chromium/Default/Bookmarks", chromiumFile("https://stale.example/"));
        home.write("snap/chromium/common/chromium/Default/Bookmarks", chromiumFile("https://snap.example/"));
        QDir().mkpath(home.file(".mozilla/firefox/a1.default"));
        PlacesFixture(home.file(".mozilla/firefox/a1.default/places.sqlite"))
            .bookmark(PlacesFixture::kMenu, "https://firefox.example/", "F");
        const QList<BookmarkSource> sources =
            BookmarkImporter::forThisComputer(
                std::make_shared<FakeBrowserPresence>(QSet<QString>{"org.chromium.Chromium", "org.mozilla.firefox"}))
                .installed();
        // The environment is restored before any QCOMPARE. A failing QCOMPARE returns at once and
        // would otherwise leave it changed for later tests.
        qputenv("HOME", savedHome);
        // A variable that was unset is unset again, not set to empty.
        if (savedConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig);
        QCOMPARE(idsOf(sources), QStringList({"org.mozilla.firefox", "org.chromium.Chromium"}));
        QCOMPARE(urlsOf(sources.at(0)), QStringList({"https://firefox.example/"}));
        QCOMPARE(urlsOf(sources.at(1)), QStringList({"https://moved.example/", "https://snap.example/"}));
    }

    // A data folder that exists but may not be read gives the permission text; a missing one gives none.
    void refusedFolder_data()
    {
        // The layout is carried as int and cast back to StoreLayout in refusedFolder().
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("problem");
        QTest::newRow("chrome on linux")
            << int(StoreLayout::Linux) << ".config/google-chrome"
            << "com.google.Chrome"
            << "Needs permission to read its data folder, or export an .html file from Chrome";
        QTest::newRow("firefox on linux")
            << int(StoreLayout::Linux) << ".mozilla/firefox"
            << "org.mozilla.firefox"
            << "Needs permission to read its data folder, or export an .html file from Firefox";
        QTest::newRow("chrome on mac") << int(StoreLayout::Mac) << kSupport + "Google/Chrome"
                                       << "com.google.Chrome"
                                       << "Needs Full Disk Access, or export an .html file from Chrome";
        QTest::newRow("zen on mac") << int(StoreLayout::Mac) << kSupport + "Zen/Profiles"
                                    << "app.zen-browser.zen"
                                    << "Needs Full Disk Access, or export an .html file from Zen";
    }
    void refusedFolder()
    {
        QFETCH(int, layout);
        QFETCH(QString, folder);
        QFETCH(QString, id);
        QFETCH(QString, problem);
        TestDir home;
        const BookmarkImporter reader = importer(home, StoreLayout(layout), {id});
        const BrowserTable::Row& browser = *BrowserTable::find(id);
        // Before the folder exists there is no problem; a missing folder means empty.
        QVERIFY(!reader.read(browser).problem);

        QVERIFY(QDir().mkpath(home.file(folder + "/Default")));
        // An empty permission set leaves the folder existing but unreadable.
        QVERIFY(QFile::setPermissions(home.file(folder), {}));
        NoFileOverride unprivileged;
        const BookmarkSource source = reader.read(browser);
        // Permissions are given back before comparing, so even a failing comparison leaves the
        // folder readable again.
        QFile::setPermissions(home.file(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(source.problem, std::optional<QString>(problem));
        QCOMPARE(source.summary(), problem);
    }

    // Reading every store runs off the main thread and the result arrives on it; a receiver that is gone
    // by then gets nothing.
    void readsInBackground()
    {
        TestDir home;
        home.write(".config/google-chrome/Default/Bookmarks", chromiumFile("https://async.example/"));
        const BookmarkImporter reader = importer(home, StoreLayout::Linux, {"com.google.Chrome"});
        QObject receiver;
        QList<BookmarkSource> delivered;
        QThread* deliveredOn = nullptr;
        // The callback records the thread it runs on, so the test can check that delivery comes
        // back to the main thread.
        reader.installedAsync(&receiver, [&](QList<BookmarkSource> sources) {
            delivered = std::move(sources);
            deliveredOn = QThread::currentThread();
        });
        bool lateCall = false;
        auto gone = std::make_unique<QObject>();
        // A second request whose receiver is destroyed before the event loop runs again, so any
        // result for it could only arrive after it is gone.
        reader.installedAsync(gone.get(), [&](QList<BookmarkSource>) { lateCall = true; });
        gone.reset();

        // QTRY_COMPARE spins the event loop until the first result has been delivered.
        QTRY_COMPARE(delivered.size(), 1);
        QCOMPARE(deliveredOn, QThread::currentThread());
        QCOMPARE(urlsOf(delivered.first()), QStringList({"https://async.example/"}));
        // This polls until the pool has no task left. processEvents() then flushes any queued
        // delivery, so a late call would show in the check below.
        QTRY_VERIFY(QThreadPool::globalInstance()->waitForDone(0));
        QCoreApplication::processEvents();
        QVERIFY(!lateCall);
    }
};

// The test runs under a core application, with no GUI.
QTEST_GUILESS_MAIN(TestBookmarkImporter)
#include "TestBookmarkImporter.moc"
