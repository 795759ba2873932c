#pragma once

#include "app/UnreadableFiles.h"
#include "app/librarywindow/LibraryScreens.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "capture/PageReader.h"
#include "filing/FilingDispatch.h"
#include "filing/LocalModel.h"
#include "filing/LocalModelFinder.h"
#include "filing/LoopbackHttp.h"
#include "importexport/ImportSourcesState.h"
#include "mcp/MCPServer.h"
#include "media/JpegThumbnailer.h"
#include "navigation/LibraryNav.h"
#include "previews/GuardedFetcher.h"
#include "previews/HostResolver.h"
#include "previews/PreviewFetch.h"
#include "settings/PlatformSentences.h"
#include "store/DataFolderLock.h"
#include "store/LinkStore.h"
#include "sync/AppActivity.h"
#include "sync/SyncClock.h"
#include "sync/SyncStatus.h"
#include "toasts/Problems.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QRect>
#include <functional>
#include <future>
#include <memory>
#include <optional>

class AccessibilityStatus;
class AppShell;
class ShortcutInOwnWindows;
class Appearance;
class AppIcon;
class QWidget;
class BrowserPresence;
class CaptureController;
class Compositor;
class Design;
class FeedUpdater;
class FeedbackCenter;
class FileManager;
class FeedbackSender;
class ImagePicker;
class ScreenCapture;
class SystemFacts;
class Motion;
class NoticeModel;
class Onboarding;
class PopoverBridge;
class SiteIconImages;
class SiteIcons;
class ToastPresenter;
class TopPanel;
class UpdatePrompts;
class UpdateState;
class FrontmostApplication;
class ImportSourcesList;
class HotKey;
class LoginItem;
class LinkStore;
class Previews;
class SoundPlayer;
class OnlineAccounts;
class SecretStore;
class SyncConnection;
class SyncEngine;
class TabReader;
class Workspace;
class WakeSource;

// The application state: every long-lived object of the process, made in the order start-up needs. The
// earlier product's data is taken over before anything may touch the data folder, then the previews, sync
// and the one store are made. Made once, after the application object, and kept until the process ends.
class BrambinApp
{
public:
    // The desktop's side, made by the program entry; any of them may be missing (the store does without).
    struct Platform
    {
        HotKey* hotKey = nullptr;
        FrontmostApplication* frontmost = nullptr;
        Workspace* workspace = nullptr;
        TabReader* tabReader = nullptr;
        // Shared with the bookmark importer, whose reads run on a worker thread.
        std::shared_ptr<BrowserPresence> browsers;
        Appearance* appearance = nullptr; // none: no design is installed, and "theme" changes nothing
        SoundPlayer* sounds = nullptr;
        // Synthesises the interface sounds ahead of their first play; part of the toast warm-up.
        std::function<void()> prepareSounds;
        // Waking from sleep, for sync's check on wake.
        WakeSource* wake = nullptr;
        // Starts compiling the viewer's blocker rules, a launch step that does not wait for them.
        std::function<void()> compileBlocker;
        // Whether a compositing manager draws translucent windows; none: assumed, as on most desktops.
        const Compositor* compositor = nullptr;
        // The entry that opens the application at login, for the General settings; none: the switch stays off.
        LoginItem* loginItem = nullptr;
        // The settings' sentences as this desktop words them; none: no settings page is shown.
        std::function<PlatformSentences()> settingsSentences;
        // Makes the built-in viewer of the library window; none: a placeholder names its place.
        LibraryScreens::MakeViewer viewer;
        // Shows the library file for the Data settings; none: the button does nothing.
        FileManager* fileManager = nullptr;
        // What a bug report says about this machine; none: its lines stay empty.
        SystemFacts* systemFacts = nullptr;
        // Picks an area of the screen for a bug report; none: nothing is captured.
        ScreenCapture* screenCapture = nullptr;
        // The desktop's accessibility switch, which the setup window reads and offers to switch on; shared with
        // its worker. None: it reads as unknown.
        std::shared_ptr<AccessibilityStatus> accessibility;
        // Where the desktop's active window lies, in device pixels; none: toasts go to the pointer's screen.
        std::function<std::optional<QRect>()> activeWindowFrame;
        // Sends what the display server is to be told at once, such as the tray icon's request to be shown, rather
        // than when the event loop first runs; none: it goes then.
        std::function<void()> flushDisplay;
        // The desktop's keyring, for sync's passwords; none: a WebDAV password lasts until quit.
        SecretStore* secrets = nullptr;
        // The desktop's Online Accounts, whose Nextcloud and ownCloud accounts the Sync card offers; none: none.
        OnlineAccounts* onlineAccounts = nullptr;
        // Where the compositor's active output lies, in device pixels, asked before the active window's frame;
        // none: the frame decides.
        std::function<std::optional<QRect>()> activeOutputFrame;
    };

    // Shows the tray icon, then reads the library on a thread of its own while the event loop runs; the store
    // and every part that needs it are made on this thread once it is read (or when one of them is asked for
    // sooner: the asking waits for the reading).
    explicit BrambinApp(const Platform& platform);
    ~BrambinApp();

    // The launch sequence and the windows it shows, once the library is read: called before the event loop
    // runs, it returns at once. When links.json or the settings file could not be read, the window that says
    // so comes first, and the launch goes on once it is closed. When another Brambin holds the data folder, a
    // window says which, and the application quits once it is closed.
    void launch();
    // Whether this application holds its data folder. When another Brambin does, nothing that reads or writes the
    // library is made (no store, capture, sync, agents or tray), and launch() only says who holds it.
    bool holdsLibrary() const { return !m_folderHolder; }
    // Waits for the library to be read and makes the store and what follows it, unless that is done.
    void awaitLibrary();
    // Whether the store is made.
    bool libraryRead() const { return m_store != nullptr; }
    // That window while it is open.
    QWidget* unreadableFiles()
    {
        awaitLibrary();
        return m_unreadableFiles;
    }
    // Another start of the application asked this one to come forward.
    void reopen();

    // The store and the parts made with it wait for the library to be read.
    LinkStore& store()
    {
        awaitLibrary();
        return *m_store;
    }
    AppShell& shell() const { return *m_shell; }
    CaptureController& capture()
    {
        awaitLibrary();
        return *m_capture;
    }
    Previews& previews() const { return *m_previews; }
    Defaults& defaults() { return m_defaults; }
    const Motion& motion() const { return *m_motion; }
    UpdateState& updates()
    {
        awaitLibrary();
        return *m_updates;
    }
    Onboarding& onboarding()
    {
        awaitLibrary();
        return *m_onboarding;
    }
    LoginItem* loginItem() const { return m_loginItem; }
    FeedbackCenter& feedback()
    {
        awaitLibrary();
        return *m_feedbackCenter;
    }

    // The import sources list under `title`, importing into the library with the library window's notices:
    // for the welcome's import sheet, the settings' Data page and the setup window.
    ImportSourcesList* makeImportSources(const QString& title, QWidget* parent);

private:
    // The store over the library as read, and every part that needs it; then the launch when it was asked for.
    void makeStore(LinkStore::Read read);
    // The launch sequence, the store made.
    void launchNow();
    // Shows `files` before anything else; `closed` runs once the window is closed.
    void showStartWindow(const QList<UnreadableFiles::File>& files, std::function<void()> closed);
    // The language model and the page reader, for filing and summaries.
    Sorter::Services filingServices();
    // Reads the installed browsers' bookmark stores off the main thread; nothing without a browser presence.
    ImportSourcesState::Finder bookmarkFinder() const;
    // The library window's settings pane over this application's state; none when a part it needs is missing.
    QWidget* makeSettings();
    // The first-run setup window over this application's state.
    QWidget* makeSetupWindow();
    // Shows a file in the desktop's file manager; none without one.
    std::function<void(const QString& path)> showFile() const;

    Defaults m_defaults;
    SystemClock m_clock;
    TimerScheduler m_scheduler;
    SyncClock m_settingsClock;
    // The agent endpoint keeps the store weakly and listens only while "mcpEnabled" is on.
    MCPServer m_agents;
    LibraryNav m_nav;
    // Filing and summaries by a model served on this computer, when one is found; the keyword rule files and
    // no summaries are written while there is none.
    LoopbackHttp m_loopback;
    LocalModel m_model;
    LocalModelFinder m_modelFinder;
    QNetworkAccessManager m_network;
    SystemHostResolver m_resolver;
    GuardedFetcher m_fetcher;
    PageReader m_pageReader;
    FilingDispatch m_filing;
    JpegThumbnailer m_thumbnailer;
    PreviewFetch m_previewFetch;
    // The look: tokens resolved against the desktop's appearance and the "theme" and "accent" settings.
    std::unique_ptr<Design> m_design;
    // Reduced when the desktop has its animations off or "animations" holds false; widgets take it as they
    // are made.
    std::unique_ptr<Motion> m_motion;
    // Toasts at the top of the screen and the library notice; the store warms the toasts up (sounds included)
    // 1.5 s after it starts, so the first pluck finds everything ready.
    std::unique_ptr<TopPanel> m_toastPanel;
    std::unique_ptr<ToastPresenter> m_toasts;
    std::unique_ptr<NoticeModel> m_notices;
    // Taken once the earlier product's data is taken over, before anything else reads or writes the data folder, and
    // released after everything that writes it has gone; who holds it when another Brambin does.
    std::unique_ptr<DataFolderLock> m_folderLock;
    std::optional<DataFolderLock::Holder> m_folderHolder;
    // Made only once the earlier product's data is taken over: each of these reads or creates the data folder.
    std::unique_ptr<Previews> m_previews;
    std::unique_ptr<FeedbackSender> m_feedback;
    SyncStatus m_syncStatus;
    // What the tray, the popover and the library window tell until it is resolved: a write that failed, and
    // why sync cannot work while it is on.
    Problems m_problems{m_defaults, m_syncStatus};
    // Activation of one of the application's windows, and waking from sleep: sync checks on both.
    AppActivity m_activity;
    std::unique_ptr<SyncEngine> m_sync;
    // The place sync keeps the links, and its container.
    std::unique_ptr<SyncConnection> m_syncConnection;
    std::unique_ptr<LinkStore> m_store;
    // The first-run setup: made before capture, which asks it whether a press is setup's test press.
    std::unique_ptr<Onboarding> m_onboarding;
    // The shortcut and the typed addresses; made after the store, which it changes, and gone before it.
    std::unique_ptr<CaptureController> m_capture;
    // The shortcut pressed in Brambin's own windows, answered rather than dropped; gone before capture.
    std::unique_ptr<ShortcutInOwnWindows> m_ownWindowPresses;
    // The tray item, the popover and library windows, the presence and the launch sequence.
    std::unique_ptr<AppShell> m_shell;
    // Site icons for the lists, fetched through the guarded fetcher and decoded on first use.
    std::unique_ptr<SiteIcons> m_siteIcons;
    std::unique_ptr<SiteIconImages> m_siteIconImages;
    // Installed browsers' icons for the sidebar and the links list.
    std::unique_ptr<AppIcon> m_appIcons;
    // New releases: the feed is read once a day once launched; what a check finds shows in the library's
    // sidebar, the popover's strip and, when it is to be told now, a small dialog.
    std::unique_ptr<FeedUpdater> m_updater;
    std::unique_ptr<UpdateState> m_updates;
    std::unique_ptr<UpdatePrompts> m_updatePrompts;
    LoginItem* m_loginItem;
    FileManager* m_fileManager;
    SoundPlayer* m_sounds;
    std::shared_ptr<const BrowserPresence> m_browsers;
    std::shared_ptr<AccessibilityStatus> m_accessibility;
    std::function<PlatformSentences()> m_settingsSentences;
    // Makes the library window's built-in viewer, from the layer above this one.
    LibraryScreens::MakeViewer m_viewer;
    // The feedback window, opened from the sidebar's pills and the popover's menu and review request.
    std::unique_ptr<ImagePicker> m_imagePicker;
    std::unique_ptr<FeedbackCenter> m_feedbackCenter;
    // The tray popover's content in the shell's popover window.
    std::unique_ptr<PopoverBridge> m_popover;
    Platform m_platform;
    // The library being read, until the store is made of it; the reading's end is told to this thread through
    // `m_readContext`.
    std::future<LinkStore::Read> m_reading;
    std::unique_ptr<QObject> m_readContext;
    bool m_launchAsked = false;
    // Where the settings file found unreadable at start is kept; nothing when it was read.
    std::optional<QString> m_unreadableSettings;
    QPointer<QWidget> m_unreadableFiles;
};
