#include "app/BrambinApp.h"

#include "base/RenameMigration.h"
#include "capture/CaptureController.h"
#include "design/Design.h"
#include "feedback/FeedbackSender.h"
#include "motion/Motion.h"
#include "previews/Previews.h"
#include "store/LinkStore.h"
#include "sync/SyncEngine.h"
#include "toasts/NoticeModel.h"
#include "toasts/ToastPresenter.h"
#include "toasts/view/TopPanel.h"

BrambinApp::BrambinApp(const Platform& platform)
    : m_defaults(Defaults::domainPath(QString::fromLatin1(Defaults::kDomain))),
      m_settingsClock(m_defaults, m_clock, m_scheduler), m_agents(m_defaults, m_clock, m_scheduler),
      m_fetcher(m_network, m_resolver, m_scheduler), m_pageReader(m_fetcher),
      m_filing({&m_model,
                [this](const QString& url, std::function<void(std::optional<QString>)> done) {
                    m_pageReader.fetch(url, &m_model, std::move(done));
                }},
               m_defaults),
      m_previewFetch(m_fetcher, m_thumbnailer)
{
    if (platform.appearance) {
        m_design = std::make_unique<Design>(m_defaults, *platform.appearance);
        m_design->install();
    }
    // Both halves are asked afresh at each animation, so a change applies from the next one on.
    m_motion = std::make_unique<Motion>(m_defaults, [this] { return m_design && m_design->reduceMotion(); });
    m_toastPanel = std::make_unique<TopPanel>(*m_motion, m_clock, m_scheduler);
    m_toasts = std::make_unique<ToastPresenter>(
        ToastPresenter::Services{m_defaults, m_clock, m_scheduler, *m_motion, *m_toastPanel, platform.prepareSounds});
    m_notices = std::make_unique<NoticeModel>(*m_motion, m_scheduler);

    // The earlier product's data is taken over first, so that the store's one reading of the defaults and
    // the library files already sees it. Nothing above may touch the data folder: a folder already there
    // keeps the earlier one from moving.
    RenameMigration::run(m_defaults);

    // Every new link gets a preview; the index stays in the application's own folder even when the library
    // files are moved elsewhere.
    m_previews = std::make_unique<Previews>(m_previewFetch, m_defaults, m_clock, Previews::defaultDataDir());
    // Feedback that could not be sent waits in its outbox (in the application's own folder): resent by the
    // store at start and whenever the network comes back.
    m_feedback = std::make_unique<FeedbackSender>(m_network, m_scheduler);
    m_feedback->followNetwork();
    // Made before the store, which tells it about every write. This build reaches no cloud container: with
    // "iCloudSync" on, sync only shows why it cannot run.
    m_sync = std::make_unique<SyncEngine>(SyncEngine::Services{
        m_defaults, m_clock, m_scheduler, m_syncStatus, LinkStore::dataDir() + QStringLiteral("/sync-engine.json")});
    m_settingsClock.setQueue([this] { m_sync->noteSettingsChanged(); });

    // The store comes before every other launch step, whatever the presence setting, because the purge and
    // the agent server start with it, and capture with the shortcut right after it.
    LinkStore::Services services{m_defaults, m_clock, m_scheduler, LinkStore::dataDir()};
    services.settingsClock = &m_settingsClock;
    services.mcp = &m_agents;
    services.notice = m_notices.get();
    services.outbox = m_feedback.get();
    services.filing = &m_filing;
    services.workspace = platform.workspace;
    services.nav = &m_nav;
    services.sync = m_sync.get();
    services.theme = m_design.get();
    m_store = std::make_unique<LinkStore>(services);
    QObject::connect(m_store.get(), &LinkStore::clearedAll, m_previews.get(), &Previews::clear);
    // Typed addresses are named by their page title.
    CaptureController::Services capture{*m_store, m_defaults, m_clock, m_scheduler};
    capture.toast = m_toasts.get();
    capture.sounds = platform.sounds;
    capture.hotKey = platform.hotKey;
    capture.frontmost = platform.frontmost;
    capture.tabReader = platform.tabReader;
    capture.browsers = platform.browsers;
    capture.previews = m_previews.get();
    m_capture = std::make_unique<CaptureController>(capture);
    if (m_design)
        m_design->setFolderColors(&m_store->folderColors());
    m_sync->setStore(m_store.get());
    m_sync->start();
}

// The store goes first: it reports to sync and asks for previews until it is gone.
BrambinApp::~BrambinApp()
{
    m_capture.reset();
    m_store.reset();
    if (m_design)
        m_design->setFolderColors(nullptr);
    m_sync.reset();
    m_previews.reset();
    m_feedback.reset();
}
