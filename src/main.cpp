#include "capture/PageReader.h"
#include "capture/UnavailableModel.h"
#include "mcp/MCPServer.h"
#include "media/JpegThumbnailer.h"
#include "platform/linux/BrowserPresenceLinux.h"
#include "platform/linux/FrontmostApplicationX11.h"
#include "platform/linux/GlobalHotKeyX11.h"
#include "platform/linux/TabReaderAtspi.h"
#include "platform/linux/WorkspaceXdg.h"
#include "previews/GuardedFetcher.h"
#include "previews/HostResolver.h"
#include "previews/PreviewFetch.h"
#include "previews/Previews.h"
#include "store/Clock.h"
#include "store/Defaults.h"
#include "store/FilingDispatch.h"
#include "store/LibraryNav.h"
#include "store/LinkStore.h"
#include "store/RenameMigration.h"
#include "store/TimerScheduler.h"
#include "sync/SyncClock.h"
#include "sync/SyncEngine.h"
#include "sync/SyncStatus.h"

#include <QApplication>
#include <QDebug>
#include <QNetworkAccessManager>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brambin"));
    QApplication::setOrganizationDomain(QStringLiteral("orvane.com"));
    // The application lives in the tray: closing a window never quits it.
    QApplication::setQuitOnLastWindowClosed(false);

    Defaults defaults(Defaults::domainPath(QString::fromLatin1(Defaults::kDomain)));
    SystemClock clock;
    TimerScheduler scheduler;
    SyncClock settingsClock(defaults, clock, scheduler);
    // The agent endpoint keeps the store weakly and listens only while "mcpEnabled" is on.
    MCPServer agents(defaults, clock, scheduler);
    GlobalHotKeyX11 hotKey;
    FrontmostApplicationX11 frontmost;
    WorkspaceXdg workspace;
    LibraryNav nav;

    // Filing: no on-device model on this platform, so the keyword rule files and no summaries are written.
    UnavailableModel model;
    QNetworkAccessManager network;
    SystemHostResolver resolver;
    GuardedFetcher fetcher(network, resolver, scheduler);
    PageReader pageReader(fetcher);
    FilingDispatch filing({&model,
                           [&pageReader, &model](const QString& url, std::function<void(std::optional<QString>)> done) {
                               pageReader.fetch(url, &model, std::move(done));
                           }},
                          defaults);

    // Capture: the front tab is read over the desktop's accessibility bus; typed addresses are named by their
    // page title, and every new link gets a preview. No interface sounds exist on this platform yet.
    // The reader is told which window is in front at each press, so it reads that window of that instance.
    TabReaderAtspi::Options readerOptions;
    readerOptions.frontWindow = [&frontmost] { return frontmost.window(); };
    TabReaderAtspi tabReader(readerOptions);
    BrowserPresenceLinux browsers;
    JpegThumbnailer thumbnailer;
    PreviewFetch previewFetch(fetcher, thumbnailer);
    Previews previews(previewFetch, defaults, clock, LinkStore::dataDir());

    // The earlier product's data is taken over first, so that the store's one reading of the defaults and
    // the library files already sees it; the store comes before every other launch step, whatever the
    // presence setting, because the shortcut, the purge and the agent server start with it.
    RenameMigration::run(defaults);
    // Made before the store, which tells it about every write; the data folder is asked for only after the
    // takeover above. This build reaches no cloud container: with "iCloudSync" on, sync only shows why it
    // cannot run.
    SyncStatus syncStatus;
    SyncEngine sync(
        {defaults, clock, scheduler, syncStatus, LinkStore::dataDir() + QStringLiteral("/sync-engine.json")});
    settingsClock.setQueue([&sync] { sync.noteSettingsChanged(); });
    LinkStore::Services services{defaults, clock, scheduler, LinkStore::dataDir()};
    services.settingsClock = &settingsClock;
    services.mcp = &agents;
    services.hotKey = &hotKey;
    services.frontmost = &frontmost;
    services.filing = &filing;
    services.workspace = &workspace;
    services.nav = &nav;
    services.tabReader = &tabReader;
    services.browsers = &browsers;
    services.previews = &previews;
    services.sync = &sync;
    LinkStore store(services);
    // Nothing on screen says yet that this session has no global shortcuts, so say it where it was started.
    if (const auto problem = store.shortcutProblem())
        qWarning().noquote() << "Brambin:" << *problem;
    sync.setStore(&store);
    sync.start();

    return app.exec();
}
