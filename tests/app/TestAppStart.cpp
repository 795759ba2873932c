#include "app/AppShell.h"
#include "app/BrambinApp.h"
#include "app/PopoverWindow.h"
#include "app/TrayItem.h"
#include "app/UnreadableFiles.h"
#include "app/librarywindow/LibraryWindow.h"
#include "base/Defaults.h"
#include "capture/CaptureController.h"
#include "design/controls/DSButton.h"
#include "links/view/FirstRunEmpty.h"
#include "onboarding/Onboarding.h"
#include "previews/Previews.h"
#include "settings/FileManager.h"
#include "store/DataFolderLock.h"
#include "store/LibraryCodec.h"
#include "store/LinkStore.h"
#include "support/FakeBrowserPresence.h"
#include "support/FakeFrontmostApplication.h"
#include "support/FakeTabReader.h"
#include "support/FileSizeLimit.h"
#include "support/Part.h"
#include "support/TrayParts.h"
#include "widgets/ProblemStrip.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>

namespace {

// Remembers the files it was asked to show.
class RecordingFileManager final : public FileManager
{
public:
    void showItem(const QString& path) override { shown.append(path); }
    QStringList shown;
};

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Asks `app` for `step` while its library is read: the asking waits for the store, made once, that holds
// `links` links then.
void askWhileRead(BrambinApp& app, const QString& step, FakeTabReader& tabReader, qsizetype links)
{
    std::optional<bool> readWhenMade;
    QObject::connect(&app.shell(), &AppShell::libraryWindowMade, &app.shell(),
                     [&] { readWhenMade = app.libraryRead(); });
    if (step == "pluck") {
        app.capture().captureFrontTab();
        QVERIFY(tabReader.answer(Tab{QStringLiteral("https://plucked.example/"), QStringLiteral("Plucked")}));
    } else {
        trayMenuOf(app.shell().tray())->findChild<QAction*>(step)->trigger();
    }
    QVERIFY(app.libraryRead());
    LinkStore* made = &app.store();
    // The reading's own word that it ended comes after and changes nothing.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(&app.store(), made);
    QTRY_COMPARE(app.store().links().size(), links);
    if (step == "pluck")
        QCOMPARE(std::count_if(app.store().links().cbegin(), app.store().links().cend(),
                               [](const SavedLink& link) { return link.url == "https://plucked.example/"; }),
                 1);
    if (step == "libraryAction")
        QVERIFY(readWhenMade.value_or(false) && topLevel<LibraryWindow>()->isVisible());
    // A popover never opened holds no content over the library; it is made as the popover first opens, and
    // lists the library as read.
    if (step != "popoverAction")
        QVERIFY(!app.shell().popover().findChild<QListView*>("list"));
    if (step == "popoverAction") {
        QVERIFY(app.shell().popover().isVisible());
        const auto* list = app.shell().popover().findChild<QListView*>("list");
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->model()->rowCount(), links);
    }
}

} // namespace

class TestAppStart : public QObject
{
    Q_OBJECT
private slots:
    // Started as the program entry starts it, over a user who only ever ran the earlier product: its data
    // folder is taken over before anything touches Brambin's, so the store shows its links and its settings;
    // the preview index lives in Brambin's own folder, also when BRAMBIN_DATA_DIR moves the library.
    void takesOverTheEarlierProduct()
    {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        const QString config = QFileInfo(Defaults::domainPath(QString::fromLatin1(Defaults::kDomain))).path();
        // The test's private home outlives a run: start from a user who never ran Brambin.
        QDir(data).removeRecursively();
        QDir(config).removeRecursively();
        const QString moved = qEnvironmentVariable("BRAMBIN_DATA_DIR");
        if (!moved.isEmpty())
            QDir(moved).removeRecursively();

        SavedLink earlier = SavedLink::make("https://earlier.example/", "Earlier", "Reading",
                                            QDateTime::fromSecsSinceEpoch(1769850300, Qt::UTC));
        write(data + "/Marrow/links.json", LibraryCodec::encodeLinks({earlier}));
        write(Defaults::domainPath("com.orvane.marrow"), Defaults::encode({{"archiveDays", 30}}));

        BrambinApp app({});

        QVERIFY(!QFileInfo::exists(data + "/Marrow"));
        QVERIFY(QFileInfo::exists(data + "/Brambin/links.json"));
        QCOMPARE(app.previews().indexPath(), data + "/Brambin/previews.json");
        QCOMPARE(Defaults(Defaults::domainPath(QString::fromLatin1(Defaults::kDomain))).value("archiveDays"),
                 QVariant(qint64(30)));
        if (moved.isEmpty()) {
            QCOMPARE(app.store().links().size(), 1);
            QCOMPARE(app.store().links().first().id, earlier.id);
            QCOMPARE(app.store().linksPath(), data + "/Brambin/links.json");
        } else {
            // The moved library is a folder of its own; the taken-over one stays in Brambin's folder.
            QVERIFY(app.store().links().isEmpty());
            QCOMPARE(app.store().linksPath(), QDir(moved).filePath("links.json"));
        }
    }

    // A first start shows the setup window and no library window; a reopen while it is closed brings the same
    // window back; finishing stores "onboarded" and hands over to the library window, which a reopen then fronts.
    void firstStartShowsSetupUntilDone()
    {
        QDir(QFileInfo(Defaults::domainPath(QString::fromLatin1(Defaults::kDomain))).path()).removeRecursively();
        BrambinApp app({});
        app.launch();
        QWidget* setup = app.onboarding().window();
        QVERIFY(setup && setup->isVisible());
        QCOMPARE(setup->windowTitle(), QStringLiteral("Welcome to Brambin"));
        QVERIFY(!topLevel<LibraryWindow>());
        setup->close();
        app.reopen();
        QCOMPARE(app.onboarding().window(), setup);
        QVERIFY(setup->isVisible());

        app.onboarding().finish();
        QVERIFY(!app.onboarding().window());
        QVERIFY(app.defaults().boolValue(QStringLiteral("onboarded")));
        QVERIFY(topLevel<LibraryWindow>() && topLevel<LibraryWindow>()->isVisible());
        topLevel<LibraryWindow>()->close();
        app.reopen();
        QVERIFY(!app.onboarding().window());
        QVERIFY(topLevel<LibraryWindow>()->isVisible());
    }

    // The tray icon is made and sent to the display before the library is read, so a large library does not keep
    // it off the panel: when the display is told, the tray's menu exists and the library file is still unread
    // (a file put in its place then is the one the store shows).
    void trayIconGoesOutBeforeTheLibraryIsRead()
    {
        const auto link = [](const char* url) {
            return SavedLink::make(url, "Title", "Reading", QDateTime::fromSecsSinceEpoch(1769850300, Qt::UTC));
        };
        const QString path = LinkStore::dataDir() + "/links.json";
        write(path, LibraryCodec::encodeLinks({link("https://before.example/")}));
        const SavedLink later = link("https://later.example/");
        bool trayMade = false;
        BrambinApp::Platform platform;
        platform.flushDisplay = [&] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            trayMade = std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* window) {
                const QList<QAction*> actions = window->actions();
                return std::any_of(actions.cbegin(), actions.cend(),
                                   [](const QAction* action) { return action->text() == "Quit Brambin"; });
            });
            write(path, LibraryCodec::encodeLinks({later}));
        };
        BrambinApp app(platform);
        QVERIFY(trayMade);
        QCOMPARE(app.store().links().size(), 1);
        QCOMPARE(app.store().links().first().id, later.id);
    }

    // The library is read while the tray icon shows; what is asked for meanwhile waits for it and finds the
    // library as read: a pluck lands once beside the links read, the library window and the popover open over
    // the store, and a quit before the reading ends leaves the file as it was.
    void askedForWhileTheLibraryIsRead_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<qsizetype>("links");
        QTest::newRow("pluck") << "pluck" << qsizetype(4);
        QTest::newRow("Open Library") << "libraryAction" << qsizetype(3);
        QTest::newRow("Open Brambin") << "popoverAction" << qsizetype(3);
        QTest::newRow("quit") << "quit" << qsizetype(3);
    }
    void askedForWhileTheLibraryIsRead()
    {
        QFETCH(QString, step);
        QFETCH(qsizetype, links);
        QDir(LinkStore::dataDir()).removeRecursively();
        QList<SavedLink> earlier;
        for (const char* url : {"https://one.example/", "https://two.example/", "https://three.example/"})
            earlier.append(
                SavedLink::make(url, "Title", "Reading", QDateTime::fromSecsSinceEpoch(1769850300, Qt::UTC)));
        const QByteArray file = LibraryCodec::encodeLinks(earlier);
        write(LinkStore::dataDir() + "/links.json", file);
        FakeFrontmostApplication frontmost;
        frontmost.activate(QStringLiteral("com.google.Chrome"));
        auto browsers = std::make_shared<FakeBrowserPresence>();
        browsers->running.insert(QStringLiteral("com.google.Chrome"), QStringLiteral("Google Chrome"));
        FakeTabReader tabReader;
        BrambinApp::Platform platform;
        platform.frontmost = &frontmost;
        platform.tabReader = &tabReader;
        platform.browsers = browsers;
        {
            BrambinApp app(platform);
            QVERIFY(!app.libraryRead());
            if (step != "quit")
                askWhileRead(app, step, tabReader, links);
        }
        if (step == "quit")
            QCOMPARE(read(LinkStore::dataDir() + "/links.json"), file);
    }
    // An unreadable links.json and settings file are said before anything else, setup included: the window
    // names where each is kept (set aside, never lost) and shows it in the file manager; setup comes once it
    // is closed; the library window says it instead of calling the library empty.
    void unreadableFilesToldFirst()
    {
        const QString settings = Defaults::domainPath(QString::fromLatin1(Defaults::kDomain));
        QDir(QFileInfo(settings).path()).removeRecursively();
        QDir(LinkStore::dataDir()).removeRecursively();
        write(LinkStore::dataDir() + "/links.json", "[{\"torn");
        write(settings, "{\"onboarded\": tr");
        RecordingFileManager files;
        BrambinApp::Platform platform;
        platform.fileManager = &files;
        BrambinApp app(platform);
        app.launch();

        QWidget* told = app.unreadableFiles();
        QVERIFY(told && told->isVisible());
        QVERIFY(!app.onboarding().window());
        QVERIFY(!topLevel<LibraryWindow>());
        const std::optional<QString> links = app.store().unreadableLinks();
        QVERIFY(links && links->startsWith(LinkStore::dataDir() + "/links.json.unreadable-"));
        QCOMPARE(read(*links), QByteArray("[{\"torn"));
        QVERIFY(!QFileInfo::exists(LinkStore::dataDir() + "/links.json"));
        const QString keptSettings = told->findChild<QLabel*>("text1")->text();
        QVERIFY2(keptSettings.contains(QFileInfo(settings).fileName() + ".unreadable-"), qPrintable(keptSettings));
        QCOMPARE(told->findChild<QLabel*>("text0")->text(), UnreadableFiles::library(*links).text);
        QVERIFY(told->findChild<DSButton*>("show0")->isVisible());
        told->findChild<DSButton*>("show0")->click();
        QCOMPARE(files.shown, QStringList{*links});

        told->findChild<DSButton*>("okButton")->click();
        QTRY_VERIFY(!app.unreadableFiles());
        QVERIFY(app.onboarding().window() && app.onboarding().window()->isVisible());

        app.onboarding().finish();
        auto* empty = topLevel<LibraryWindow>()->findChild<FirstRunEmpty*>();
        QVERIFY(empty);
        QCOMPARE(empty->title(), QString::fromUtf8(FirstRunEmpty::kUnreadableTitle));
        QVERIFY(empty->text().contains(QFileInfo(*links).fileName()));
        auto* show = empty->findChild<DSButton*>("showFileButton");
        QVERIFY(show->isVisible());
        show->click();
        QCOMPARE(files.shown, (QStringList{*links, *links}));
        QDir(QFileInfo(settings).path()).removeRecursively();
    }

    // Another Brambin holds the data folder: the launch shows only the window that names it (its process and
    // the folder), with the lock file to show in the file manager; no store, tray or setup is made, nothing is
    // read or written in the folder, and the window's OK closes it.
    void anotherBrambinHoldsTheFolder()
    {
        QDir(LinkStore::dataDir()).removeRecursively();
        write(LinkStore::dataDir() + "/links.journal", "another Brambin's journal");
        write(LinkStore::dataDir() + "/links.json.brambin-writing-aB3dE9xQ0zK7", "another Brambin's write");
        DataFolderLock other(LinkStore::dataDir());
        QVERIFY(!other.claim());
        const QStringList before = QDir(LinkStore::dataDir()).entryList(QDir::Files | QDir::Hidden);
        RecordingFileManager files;
        BrambinApp::Platform platform;
        platform.fileManager = &files;
        BrambinApp app(platform);
        QVERIFY(!app.holdsLibrary());
        app.launch();

        QWidget* told = app.unreadableFiles();
        QVERIFY(told && told->isVisible());
        QCOMPARE(told->windowTitle(), QStringLiteral("Brambin is open in another session"));
        QCOMPARE(told->findChild<QLabel*>("text0")->text(),
                 QStringLiteral("Brambin in another session on this computer (process %1) is using the library in "
                                "%2. Quit Brambin there, then open it here again. This Brambin closes without "
                                "changing the library.")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QDir::toNativeSeparators(LinkStore::dataDir())));
        told->findChild<DSButton*>("show0")->click();
        QCOMPARE(files.shown, QStringList{other.path()});
        QVERIFY(!app.libraryRead());
        const QWidgetList windows = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(windows.cbegin(), windows.cend(), [](const QWidget* window) {
            const QList<QAction*> actions = window->actions();
            return std::any_of(actions.cbegin(), actions.cend(),
                               [](const QAction* action) { return action->text() == "Quit Brambin"; });
        }));
        QCOMPARE(QDir(LinkStore::dataDir()).entryList(QDir::Files | QDir::Hidden), before);
        QCOMPARE(read(LinkStore::dataDir() + "/links.journal"), QByteArray("another Brambin's journal"));
        told->findChild<DSButton*>("okButton")->click();
        QTRY_VERIFY(!app.unreadableFiles());
    }

    // A write that fails while no window is open is shown at the tray icon, in its tooltip and the first line
    // of its menu, and over the library window's content when it opens, until a write succeeds.
    void failedWriteShownAtTheTrayAndInTheWindow()
    {
        // Setup is done: until it is, every way into the library brings setup to the front instead.
        const QString settings = Defaults::domainPath(QString::fromLatin1(Defaults::kDomain));
        QDir(QFileInfo(settings).path()).removeRecursively();
        write(settings, "{\"onboarded\": true}");
        BrambinApp app({});
        TrayItem& tray = app.shell().tray();
        auto* problem = trayMenuOf(tray)->findChild<QAction*>(QStringLiteral("problemAction"));
        QVERIFY(problem);
        QVERIFY(!problem->isVisible());
        const auto save = [&app](const char* url, const QString& title = QStringLiteral("Title")) {
            app.store().change([url, title](LibraryEdit& edit) {
                edit.prepend(SavedLink::make(url, title, "Reading", QDateTime::currentDateTimeUtc()));
            });
        };
        const QString folder = QFileInfo(app.store().linksPath()).path();
        QDir().mkpath(folder);
        {
            // A full disk: no file may grow past what is written now. An open journal takes appends in place,
            // whatever its folder allows, into room it made ahead; a title longer than that room must grow it.
            qint64 largest = 1;
            for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
                largest = std::max(largest, file.size());
            FileSizeLimit full(rlim_t(largest + 1));
            save("https://unsaved.example/", QString(int(largest) + 1, u'x'));
            QTRY_VERIFY(problem->isVisible());
            QCOMPARE(problem->text(), LinkStore::kUnsavedNotice);
            QCOMPARE(trayIconOf(tray)->toolTip(), "Brambin: " + LinkStore::kUnsavedNotice);
            // The library window opened while the writes fail says so over its content.
            trayMenuOf(tray)->findChild<QAction*>(QStringLiteral("libraryAction"))->trigger();
            QTRY_VERIFY(topLevel<LibraryWindow>() && topLevel<LibraryWindow>()->isVisible());
            const auto* strip = part<ProblemStrip>(*topLevel<LibraryWindow>(), "problemStrip");
            QVERIFY(strip->isVisible());
            QCOMPARE(strip->text(), LinkStore::kUnsavedNotice);
        }
        save("https://saved.example/");
        QTRY_VERIFY(!problem->isVisible());
        QCOMPARE(trayIconOf(tray)->toolTip(), QStringLiteral("Brambin"));
        QVERIFY(!part<ProblemStrip>(*topLevel<LibraryWindow>(), "problemStrip")->isVisible());
    }
};

QTEST_MAIN(TestAppStart)
#include "TestAppStart.moc"
