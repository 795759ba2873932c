#pragma once

#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "capture/PageReader.h"
#include "filing/FilingDispatch.h"
#include "filing/UnavailableModel.h"
#include "mcp/MCPServer.h"
#include "media/JpegThumbnailer.h"
#include "previews/GuardedFetcher.h"
#include "previews/HostResolver.h"
#include "previews/PreviewFetch.h"
#include "store/LibraryNav.h"
#include "sync/SyncClock.h"
#include "sync/SyncStatus.h"

#include <QNetworkAccessManager>
#include <functional>
#include <memory>

class Appearance;
class BrowserPresence;
class CaptureController;
class Design;
class FeedbackSender;
class Motion;
class NoticeModel;
class ToastPresenter;
class TopPanel;
class FrontmostApplication;
class HotKey;
class LinkStore;
class Previews;
class SoundPlayer;
class SyncEngine;
class TabReader;
class Workspace;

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
        BrowserPresence* browsers = nullptr;
        Appearance* appearance = nullptr; // none: no design is installed, and "theme" changes nothing
        SoundPlayer* sounds = nullptr;
        // Synthesises the interface sounds ahead of their first play; part of the toast warm-up.
        std::function<void()> prepareSounds;
    };

    explicit BrambinApp(const Platform& platform);
    ~BrambinApp();

    LinkStore& store() const { return *m_store; }
    CaptureController& capture() const { return *m_capture; }
    Previews& previews() const { return *m_previews; }
    Defaults& defaults() { return m_defaults; }
    const Motion& motion() const { return *m_motion; }

private:
    Defaults m_defaults;
    SystemClock m_clock;
    TimerScheduler m_scheduler;
    SyncClock m_settingsClock;
    // The agent endpoint keeps the store weakly and listens only while "mcpEnabled" is on.
    MCPServer m_agents;
    LibraryNav m_nav;
    // Filing: no on-device model on this platform, so the keyword rule files and no summaries are written.
    UnavailableModel m_model;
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
    // Made only once the earlier product's data is taken over: each of these reads or creates the data folder.
    std::unique_ptr<Previews> m_previews;
    std::unique_ptr<FeedbackSender> m_feedback;
    SyncStatus m_syncStatus;
    std::unique_ptr<SyncEngine> m_sync;
    std::unique_ptr<LinkStore> m_store;
    // The shortcut and the typed addresses; made after the store, which it changes, and gone before it.
    std::unique_ptr<CaptureController> m_capture;
};
