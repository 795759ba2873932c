#include "app/AppInfo.h"
#include "capture/PageReader.h"
#include "capture/UnavailableModel.h"
#include "mcp/MCPServer.h"
#include "media/JpegThumbnailer.h"
#include "motion/SoundBank.h"
#include "platform/linux/BrowserPresenceLinux.h"
#include "platform/linux/FrontmostApplicationX11.h"
#include "platform/linux/GlobalHotKeyX11.h"
#include "platform/linux/SoundPlayerQtMultimedia.h"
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
#include "viewer/ViewerEngine.h"
#include "viewing/Blocker.h"
#include "viewing/FileRuleListStore.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QTimer>

int main(int argc, char* argv[])
{
    // The web engine of the viewer shares its GL contexts with the application's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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
    // page title, and every new link gets a preview.
    TabReaderAtspi tabReader;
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
    // Interface sounds are synthesised once and played on a thread of their own; no audio device is silence.
    SoundBank soundBank;
    SoundPlayerQtMultimedia sounds(soundBank);
    LinkStore::Services services{defaults, clock, scheduler, LinkStore::dataDir()};
    services.sounds = &sounds;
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
    // The sounds are made 1.5 s after the store starts, with the toast warm-up, so the first pluck finds them
    // ready. TODO: move this into the toast presenter's warmUp() once it exists.
    scheduler.after(std::chrono::milliseconds(1500), [&sounds] { sounds.prepare(); });
    sync.setStore(&store);
    sync.start();

    // The viewer's ad and tracker rules are compiled (or found compiled for this version) right after
    // launch, on a worker thread, so the first page shown need not wait for them.
    FileRuleListStore ruleStore;
    Blocker blocker(&ruleStore, AppInfo::version(), &ViewerEngine::bundledBlocklist);
    QTimer::singleShot(0, &app, [&blocker] { blocker.ruleList([](RuleListHandle) {}); });

    return app.exec();
}
