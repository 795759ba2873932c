#include "app/BrambinApp.h"
#include "app/SingleInstance.h"
#include "app/ViewerModule.h"
#include "capture/BrowserTable.h"
#include "capture/CaptureController.h"
#include "design/Fonts.h"
#include "feedback/AppInfo.h"
#include "media/SharedGraphics.h"
#include "motion/SoundBank.h"
#include "platform/linux/AccessibilityStatusAtspi.h"
#include "platform/linux/ActiveOutputKWin.h"
#include "platform/linux/AppearancePortal.h"
#include "platform/linux/BrowserPresenceLinux.h"
#include "platform/linux/CompositorX11.h"
#include "platform/linux/FileManagerDBus.h"
#include "platform/linux/FrontmostApplicationAtspi.h"
#include "platform/linux/FrontmostApplicationX11.h"
#include "platform/linux/GlobalHotKeyPortal.h"
#include "platform/linux/GlobalHotKeyX11.h"
#include "platform/linux/GnomeCustomShortcuts.h"
#include "platform/linux/LinuxProcess.h"
#include "platform/linux/LoginItemXdg.h"
#include "platform/linux/OnlineAccountsGoa.h"
#include "platform/linux/QuitSignals.h"
#include "platform/linux/ScreenCaptureLinux.h"
#include "platform/linux/SecretStoreLibsecret.h"
#include "platform/linux/SentencesLinux.h"
#include "platform/linux/SoundPlayerQtMultimedia.h"
#include "platform/linux/SystemFactsLinux.h"
#include "platform/linux/TabReaderAtspi.h"
#include "platform/linux/WakeSourceLogind.h"
#include "platform/linux/WorkspaceXdg.h"
#include "platform/linux/X11Connection.h"
#include "viewing/Blocker.h"
#include "viewing/FileRuleListStore.h"

#include <QApplication>
#include <QDebug>
#include <QIcon>
#include <QTimer>
#include <malloc.h>
#include <memory>

int main(int argc, char* argv[])
{
    // Every thread allocates from the one main heap, which grows in large steps. Otherwise glibc gives each busy
    // thread a heap of its own, grown a page at a time with an mprotect() each: work spread over the pool in a
    // fresh process (a first sync builds and writes a library's worth of records there) then spends longer
    // growing those heaps, each growth holding up the others' page faults, than doing the work.
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
    // On a Wayland session the application's own windows go through XWayland when the session has it: the
    // toast, the popover and the tray place themselves on the screen, which Wayland leaves to the compositor.
    // The shortcut and the front window still come from what the Wayland session offers (below).
    const bool waylandSession = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
                                !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (waylandSession && !qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // The web engine of the viewer shares its GL contexts with the application's, made with the first page
    // shown rather than at start.
    SharedGraphics::defer();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brambin"));
    QApplication::setOrganizationDomain(QStringLiteral("orvane.com"));
    // The launcher it was installed with (its icon and its windows' class) and the icon of every window.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.orvane.brambin"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/brambin.svg")));
    // The application lives in the tray: closing a window never quits it.
    QApplication::setQuitOnLastWindowClosed(false);

    // One application per user: a second start asks the first to come forward and ends. Claimed before
    // anything touches the settings or the library, so two starts never make two stores.
    // `brambin --pluck` is the capture shortcut for desktops that let the user bind a key to a command: it asks
    // the running application to pluck, or starts it and plucks once it runs.
    const bool pluck = QCoreApplication::arguments().contains(QStringLiteral("--pluck"));
    SingleInstance instance(SingleInstance::defaultName());
    if (instance.claim() == SingleInstance::Role::Second) {
        constexpr int kFirstStartWaitMs = 60'000;
        if (instance.ask(pluck ? SingleInstance::Request::Pluck : SingleInstance::Request::Reopen, kFirstStartWaitMs))
            return 0;
        qWarning().noquote() << "Brambin: already running, but it did not answer";
        return 1;
    }

    // The look comes before any window: the display font, and light or dark as the desktop's portal says
    // unless "theme" names one.
    Fonts::registerDisplay();
    AppearancePortal desktopLook;
    // The front tab is read over the desktop's accessibility bus. Interface sounds are synthesised once and
    // played on a thread of their own; no audio device is silence.
    // The shortcut: the X server's key grab on X11; the desktop portal on Wayland, and on X11 where no grab
    // can be taken. Without either it reports why, and `brambin --pluck` stands in.
    // On GNOME without the portal's shortcuts, Brambin offers to bind `brambin --pluck` in GNOME's own custom
    // shortcuts.
    GnomeCustomShortcuts gnomeShortcuts;
    std::unique_ptr<HotKey> hotKey;
    if (!waylandSession && X11Connection::ofApplication()) {
        hotKey = std::make_unique<GlobalHotKeyX11>();
    } else {
        auto portal = std::make_unique<GlobalHotKeyPortal>();
        if (qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':')).contains(QLatin1String("GNOME")) &&
            GnomeCustomShortcuts::available())
            portal->setCommandShortcuts(&gnomeShortcuts);
        hotKey = std::move(portal);
    }
    FrontmostApplicationX11 frontmostX11;
    WorkspaceXdg workspace;
    // The reader is told which window is in front at each press, so it reads that window of that instance.
    std::function<FrontWindow()> frontWindow = [&frontmostX11] { return frontmostX11.window(); };
    TabReaderAtspi::Options readerOptions;
    readerOptions.frontWindow = [&frontWindow] { return frontWindow(); };
    TabReaderAtspi tabReader(readerOptions);
    // Wayland names the active window to no other application: the accessibility frame marked active does,
    // else XWayland's active window.
    FrontmostApplicationAtspi frontmostAtspi(
        {[&tabReader] { return tabReader.activeWindow(); }, [&frontmostX11] { return frontmostX11.window(); },
         [](qint64 pid) { return BrowserTable::identify({}, {}, LinuxProcess::executable(pid)); }});
    FrontmostApplication* frontmost = &frontmostX11;
    if (waylandSession) {
        frontmost = &frontmostAtspi;
        frontWindow = [&frontmostAtspi] { return frontmostAtspi.window(); };
    }
    // One answer to "which browsers are installed", shared with the bookmark importer's worker.
    auto browsers = std::make_shared<BrowserPresenceLinux>();
    SoundBank soundBank;
    SoundPlayerQtMultimedia sounds(soundBank);
    WakeSourceLogind wake;
    // Without a compositing manager the toast panel cuts itself to what it draws.
    CompositorX11 compositor;
    // The viewer's ad and tracker rules are compiled (or found compiled for this version) by a launch step,
    // on a worker thread, so the first page shown need not wait for them.
    FileRuleListStore ruleStore;
    Blocker blocker(&ruleStore, AppInfo::version(), &Blocker::bundledList);
    // The viewer and its web engine are a module beside the program, loaded with the first link viewed. Without
    // it the library window shows the link without a page.
    std::unique_ptr<ViewerModule> viewerModule;
    bool viewerModuleTried = false;
    auto makeViewer = [&](const LibraryScreens::ViewerRequest& request) -> QWidget* {
        if (!viewerModuleTried) {
            viewerModuleTried = true;
            QString error;
            viewerModule =
                ViewerModule::load(QCoreApplication::applicationDirPath() + QLatin1Char('/') + ViewerModule::kFileName,
                                   {blocker, workspace}, &error);
            if (!viewerModule)
                qWarning().noquote() << "Brambin: the viewer could not be loaded:" << error;
        }
        return viewerModule ? viewerModule->viewer(request) : nullptr;
    };
    // Opening at login starts this very program, wherever it was installed.
    LoginItemXdg loginItem(QCoreApplication::applicationFilePath());
    FileManagerDBus fileManager;
    // A bug report names this machine and may carry an area of the screen.
    SystemFactsLinux systemFacts;
    ScreenCaptureLinux screenCapture;
    // Sync's passwords live in the desktop's keyring.
    SecretStoreLibsecret secrets;
    // Nextcloud and ownCloud accounts the desktop knows, offered on the Sync card.
    OnlineAccountsGoa onlineAccounts;
    // On Wayland the X server knows only XWayland's windows: the compositor says which output is active.
    ActiveOutputKWin activeOutput;
    std::function<std::optional<QRect>()> activeOutputFrame;
    if (waylandSession)
        activeOutputFrame = [&activeOutput] { return activeOutput.frame(); };
    BrambinApp state({hotKey.get(),
                      frontmost,
                      &workspace,
                      &tabReader,
                      browsers,
                      &desktopLook,
                      &sounds,
                      [&sounds] { sounds.prepare(); },
                      &wake,
                      [&blocker] { blocker.prepare(); },
                      &compositor,
                      &loginItem,
                      [] { return SentencesLinux::settings(); },
                      makeViewer,
                      &fileManager,
                      &systemFacts,
                      &screenCapture,
                      std::make_shared<AccessibilityStatusAtspi>(),
                      [&frontmostX11] { return frontmostX11.activeWindowFrame(); },
                      [] {
                          if (const auto x11 = X11Connection::ofApplication())
                              x11->flush();
                      },
                      &secrets,
                      &onlineAccounts,
                      activeOutputFrame});

    QObject::connect(&instance, &SingleInstance::reopenAsked, &app, [&state] { state.reopen(); });
    // A logout or kill ends the application as Quit does, so that links.json holds the whole library after it.
    QuitSignals quitSignals([] { QCoreApplication::quit(); });
    // Another Brambin holds the data folder: the launch says which, and nothing is plucked here.
    if (!state.holdsLibrary()) {
        state.launch();
        return app.exec();
    }
    QObject::connect(&instance, &SingleInstance::pluckAsked, &app, [&state] { state.capture().captureFrontTab(); });
    // The launch waits for the library to be read; so does a pluck, which capture() waits for.
    state.launch();
    if (pluck)
        QTimer::singleShot(0, &app, [&state] { state.capture().captureFrontTab(); });
    return app.exec();
}
