#include "capture/PageReader.h"
#include "capture/UnavailableModel.h"
#include "design/Design.h"
#include "design/Fonts.h"
#include "mcp/MCPServer.h"
#include "media/JpegThumbnailer.h"
#include "motion/Motion.h"
#include "motion/SoundBank.h"
#include "platform/linux/AppearancePortal.h"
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
#include "toasts/NoticeModel.h"
#include "toasts/ToastPresenter.h"
#include "toasts/view/TopPanel.h"

#include <QApplication>
#include <QNetworkAccessManager>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brambin"));
    QApplication::setOrganizationDomain(QStringLiteral("orvane.com"));
    // The application lives in the tray: closing a window never quits it.
    QApplication::setQuitOnLastWindowClosed(false);

    Defaults defaults(Defaults::domainPath(QString::fromLatin1(Defaults::kDomain)));
    // The look comes before any window: the display font, and light or dark as the desktop's portal says
    // unless "theme" names one (the store applies "theme" when it starts).
    Fonts::registerDisplay();
    AppearancePortal desktopLook;
    Design design(defaults, desktopLook);
    design.install();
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
    // Toasts at the top of the screen and the library notice; the store warms the toasts up (sounds included)
    // 1.5 s after it starts, so the first pluck finds everything ready.
    Motion motion(defaults, [&desktopLook] { return desktopLook.reduceMotion(); });
    TopPanel toastPanel(motion, clock, scheduler);
    ToastPresenter toasts({defaults, clock, scheduler, motion, toastPanel, [&sounds] { sounds.prepare(); }});
    NoticeModel notices(motion, scheduler);
    LinkStore::Services services{defaults, clock, scheduler, LinkStore::dataDir()};
    services.sounds = &sounds;
    services.toast = &toasts;
    services.notice = &notices;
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
    services.theme = &design;
    LinkStore store(services);
    design.setFolderColors(&store.folderColors());
    sync.setStore(&store);
    sync.start();

    return app.exec();
}
