#include "app/BrambinApp.h"

#include "app/AppShell.h"
#include "app/PopoverBridge.h"
#include "app/ShortcutInOwnWindows.h"
#include "app/TrayItem.h"
#include "app/UnreadableFiles.h"
#include "app/librarywindow/LibraryScreens.h"
#include "app/librarywindow/LibraryView.h"
#include "app/librarywindow/LibraryWindow.h"
#include "base/Prefs.h"
#include "base/RenameMigration.h"
#include "capture/CaptureController.h"
#include "design/Design.h"
#include "feedback/AppInfo.h"
#include "feedback/FeedbackForm.h"
#include "feedback/FeedbackSender.h"
#include "feedback/SystemFacts.h"
#include "feedback/view/FeedbackCenter.h"
#include "feedback/view/ShotImages.h"
#include "importexport/BookmarkImporter.h"
#include "importexport/view/ImportSourcesList.h"
#include "linkactions/OpenTarget.h"
#include "media/SiteIconImages.h"
#include "motion/Motion.h"
#include "onboarding/Onboarding.h"
#include "onboarding/OnboardingView.h"
#include "previews/Previews.h"
#include "previews/SiteIcons.h"
#include "settings/AISettings.h"
#include "settings/FileManager.h"
#include "settings/view/SettingsPane.h"
#include "settings/view/SettingsServices.h"
#include "settings/view/UpdateCard.h"
#include "settings/view/UpdatePrompts.h"
#include "sidebar/view/AppIcon.h"
#include "store/LinkStore.h"
#include "store/Workspace.h"
#include "sync/SyncConnection.h"
#include "sync/SyncEngine.h"
#include "sync/WakeSource.h"
#include "toasts/Compositor.h"
#include "toasts/NoticeModel.h"
#include "toasts/ToastPresenter.h"
#include "toasts/view/NoticeHost.h"
#include "toasts/view/TopPanel.h"
#include "updates/FeedUpdater.h"
#include "updates/UpdateState.h"

#include <QClipboard>
#include <QGuiApplication>

BrambinApp::BrambinApp(const Platform& platform)
    : m_defaults(Defaults::domainPath(QString::fromLatin1(Defaults::kDomain))),
      m_settingsClock(m_defaults, m_clock, m_scheduler), m_agents(m_defaults, m_clock, m_scheduler),
      m_loopback(m_scheduler), m_model(m_loopback), m_modelFinder(m_loopback, m_model, m_defaults, m_scheduler),
      m_fetcher(m_network, m_resolver, m_scheduler), m_pageReader(m_fetcher),
      m_filing(
          // Links waiting at start are filed once the first look for a model server has ended, not by the keyword
          // rule in the moment before a running server answers.
          [this](const Tab& tab, const Sorter::Context& context, std::function<void(Sorter::Answer)> done) {
              m_modelFinder.whenLooked(&m_filing, [this, tab, context, done = std::move(done)]() mutable {
                  Sorter::folder(tab, context, filingServices(), Prefs::aiSorting(m_defaults), std::move(done));
              });
          },
          filingServices()),
      m_previewFetch(m_fetcher, m_thumbnailer), m_loginItem(platform.loginItem), m_fileManager(platform.fileManager),
      m_sounds(platform.sounds), m_browsers(platform.browsers), m_accessibility(platform.accessibility),
      m_settingsSentences(platform.settingsSentences), m_viewer(platform.viewer), m_platform(platform)
{
    // Set aside before anything else writes the settings (the agent server's new key may have already), so that
    // the launch can say where it is kept.
    m_unreadableSettings = m_defaults.setAsideUnreadable();
    if (m_unreadableSettings)
        qWarning().noquote() << "Brambin: the settings file could not be read; it is kept as" << *m_unreadableSettings;
    if (platform.appearance) {
        m_design = std::make_unique<Design>(m_defaults, *platform.appearance);
        // Menus round their corners over a clear background only where a compositor draws it.
        m_design->setCompositing([compositor = platform.compositor] { return !compositor || compositor->running(); });
        m_design->setScheduler(&m_scheduler);
        m_design->install();
    }
    // Both halves are asked afresh at each animation, so a change applies from the next one on.
    m_motion = std::make_unique<Motion>(m_defaults, [this] { return m_design && m_design->reduceMotion(); });
    m_toastPanel = std::make_unique<TopPanel>(*m_motion, m_clock, m_scheduler);
    if (platform.compositor)
        m_toastPanel->setCompositor(platform.compositor);
    m_toastPanel->setActiveWindow(platform.activeWindowFrame);
    m_toastPanel->setActiveOutput(platform.activeOutputFrame);
    m_toasts = std::make_unique<ToastPresenter>(
        ToastPresenter::Services{m_defaults, m_clock, m_scheduler, *m_motion, *m_toastPanel, platform.prepareSounds});
    m_notices = std::make_unique<NoticeModel>(*m_motion, m_scheduler);

    // The earlier product's data is taken over first, so that the store's one reading of the defaults and
    // the library files already sees it. Nothing above may touch the data folder: a folder already there
    // keeps the earlier one from moving.
    RenameMigration::run(m_defaults);
    // One Brambin writes a data folder at a time; another one that holds it is named at launch, and this one makes
    // nothing that would read or write the folder.
    m_folderLock = std::make_unique<DataFolderLock>(LinkStore::dataDir());
    m_folderHolder = m_folderLock->claim();
    if (m_folderHolder)
        return;

    // Every new link gets a preview; the index stays in the application's own folder even when the library
    // files are moved elsewhere.
    m_previews = std::make_unique<Previews>(m_previewFetch, m_defaults, m_clock, Previews::defaultDataDir());
    // Feedback that could not be sent waits in its outbox (in the application's own folder): resent by the
    // store at start and whenever the network comes back.
    m_feedback = std::make_unique<FeedbackSender>(m_network, m_scheduler);
    m_feedback->followNetwork();
    // Made before the store, whose every write it follows. Its container is the place the user chose (a
    // WebDAV folder or a synced folder), connected when sync starts at launch; without one, sync only shows
    // why it cannot run.
    m_sync = std::make_unique<SyncEngine>(
        SyncEngine::Services{m_defaults, m_clock, m_scheduler, m_syncStatus,
                             LinkStore::dataDir() + QStringLiteral("/sync-engine.json"), nullptr, &m_activity,
                             /*writeInBackground=*/true});
    m_syncConnection = std::make_unique<SyncConnection>(m_defaults, *m_sync, platform.secrets, platform.onlineAccounts);
    m_settingsClock.setQueue([this] { m_sync->noteSettingsChanged(); });

    // The appearance is set before the library is read, as it was stored.
    if (m_design)
        Prefs::applyTheme(m_defaults, *m_design);
    // The tray icon goes to the panel before the library is read, which takes a while for a large library, so
    // the application shows it is there at once. What it opens waits for the store.
    m_shell = std::make_unique<AppShell>(AppShell::Services{
        .defaults = m_defaults,
        .clock = m_clock,
        .scheduler = m_scheduler,
        .motion = *m_motion,
        .nav = m_nav,
        .startSync = [this] { m_syncConnection->restore([this] { m_sync->start(); }); },
        .syncEntitled = [this] { return m_sync->entitled(); },
        .syncCheck = [this] { m_sync->fetchNow(); },
        .compileBlocker = platform.compileBlocker,
        .showSetup = [this] { m_onboarding->show(); },
        .touchUpdates = [this] { m_updater->start(); },
        .quit = {},
        .awaitLibrary = [this] { awaitLibrary(); },
    });
    if (platform.appearance)
        m_shell->tray().setDesktopScheme([desktop = platform.appearance] { return desktop->colorScheme(); });
    if (platform.flushDisplay)
        platform.flushDisplay();
    // The library is read while the event loop shows the icon; the store is made of it here once it is read.
    m_readContext = std::make_unique<QObject>();
    m_reading = std::async(std::launch::async, [dir = LinkStore::dataDir(), context = m_readContext.get(), this] {
        LinkStore::Read read(dir, m_folderLock.get());
        QMetaObject::invokeMethod(
            context, [this] { awaitLibrary(); }, Qt::QueuedConnection);
        return read;
    });
    // Agents reach the server at once; what they ask waits for the store.
    m_agents.listenBefore([this] { awaitLibrary(); });
}

void BrambinApp::awaitLibrary()
{
    if (m_store || !m_reading.valid())
        return;
    makeStore(m_reading.get());
}

void BrambinApp::makeStore(LinkStore::Read read)
{
    const Platform& platform = m_platform;
    // The store comes before every other launch step, whatever the presence setting, because the purge and
    // the agent server start with it, and capture with the shortcut right after it.
    LinkStore::Services storeServices{m_defaults, m_clock, m_scheduler, LinkStore::dataDir(), &m_settingsClock};
    storeServices.writeInBackground = true;
    storeServices.folderLock = m_folderLock.get();
    m_store = std::make_unique<LinkStore>(storeServices, std::move(read));
    // Filing, sync and the notices follow the store before it starts, so that none misses the backlog or the
    // first write.
    m_modelFinder.look();
    m_filing.follow(*m_store);
    m_sync->setStore(m_store.get());
    m_notices->follow(*m_store);
    // A write that failed, or a links.json that could not be replaced, and why sync cannot work, are said at the
    // tray icon too, where they are seen with every window closed, until they are resolved.
    QObject::connect(&m_problems, &Problems::changed, m_shell.get(),
                     [this] { m_shell->tray().setProblem(m_problems.text(QStringLiteral(" "))); });
    m_problems.follow(*m_store);
    m_store->start();
    // Agents are served and waiting feedback is resent once the library is read and its backlog handed out.
    m_agents.attach(m_store.get());
    m_nav.follow(*m_store);
    if (platform.workspace) {
        platform.workspace->follow(*m_store);
        // Every "Open in …" names what the desktop will really open.
        OpenTarget::install(
            m_defaults, [workspace = platform.workspace](const QString& appId) { return workspace->opensIn(appId); });
    }
    m_feedback->flush();
    QObject::connect(m_store.get(), &LinkStore::clearedAll, m_previews.get(), &Previews::clear);
    m_onboarding = std::make_unique<Onboarding>(Onboarding::Services{
        .defaults = m_defaults,
        .toast = *m_toasts,
        .sounds = platform.sounds,
        .syncShortcut =
            [this] {
                if (m_capture)
                    m_capture->syncShortcut();
            },
        .makeWindow = [this] { return makeSetupWindow(); },
        .setRegular = [this] { m_shell->presence().setRegular(); },
        .updateTaskbarPresence = [this] { m_shell->presence().updateTaskbarPresence(); },
        .showLibrary = [this] { return m_shell->showLibrary(); },
        .openLibrary = [this] { m_shell->openLibrary(); },
    });
    // Typed addresses are named by their page title.
    CaptureController::Services capture{*m_store, m_defaults, m_clock, m_scheduler};
    capture.toast = m_toasts.get();
    capture.sounds = platform.sounds;
    capture.hotKey = platform.hotKey;
    capture.frontmost = platform.frontmost;
    capture.tabReader = platform.tabReader;
    capture.browsers = platform.browsers.get();
    capture.previews = m_previews.get();
    capture.onboarding = m_onboarding.get();
    m_capture = std::make_unique<CaptureController>(capture);
    m_ownWindowPresses = std::make_unique<ShortcutInOwnWindows>(*m_capture);
    // Nothing on screen says yet that this session has no global shortcuts, so say it where it was started.
    if (const std::optional<QString> problem = m_capture->shortcutProblem())
        qWarning().noquote() << "Brambin:" << *problem;
    if (m_design)
        m_design->setFolderColors(&m_store->folderColors());

    // Sync checks when one of the application's windows becomes active and when the machine wakes.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &m_activity,
                     [this](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             emit m_activity.becameActive();
                     });
    if (platform.wake)
        QObject::connect(platform.wake, &WakeSource::woke, &m_activity, &AppActivity::didWake);

    m_updater = std::make_unique<FeedUpdater>(
        FeedUpdater::Services{m_defaults, m_clock, m_scheduler, m_network, AppInfo::version()});
    // A release found by a scheduled check is put in a dialog only while one of the windows is active.
    m_updates = std::make_unique<UpdateState>(
        *m_updater, m_defaults, [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; });
    m_updatePrompts = std::make_unique<UpdatePrompts>(*m_updates, AppInfo::version());

    // Each form collects the environment lines afresh: the links' sources, the filing mode, the shortcut.
    SystemFacts* facts = platform.systemFacts;
    m_imagePicker = std::make_unique<FileDialogImagePicker>();
    m_feedbackCenter = std::make_unique<FeedbackCenter>(FeedbackCenter::Services{
        .defaults = m_defaults,
        .kit = ControlKit{*m_motion, m_clock},
        .sender = m_feedback.get(),
        .details =
            [this, facts] {
                if (!facts)
                    return QList<FeedbackForm::Detail>{};
                return FeedbackForm::collectDetails(*m_store, *m_capture, m_defaults, *facts);
            },
        .capture = platform.screenCapture,
        .picker = m_imagePicker.get(),
    });

    // The library notice shows at the bottom of the library window once it is made.
    QObject::connect(m_shell.get(), &AppShell::libraryWindowMade, m_shell.get(), [this](LibraryWindow* window) {
        // The order by title is made as the first window opens, on the store's own threads, so that a sort by title
        // likely finds it made; an application kept in the tray holds none.
        m_store->beginTitleOrder();
        const LibraryScreens::Extras extras{
            .notice = *m_notices,
            .previews = m_previews.get(),
            .siteIcons = m_siteIconImages.get(),
            .appIcons = m_appIcons.get(),
            .makeSettings = [this] { return makeSettings(); },
            .availableUpdate = [this] { return m_updates->available(); },
            .makeUpdateCard = [this](const QString& version, QWidget* parent) -> QWidget* {
                return new UpdateCard(
                    version, AppInfo::version(), [this] { m_updates->install(); }, ControlKit{*m_motion, m_clock},
                    parent);
            },
            .watchUpdate =
                [this](QObject* context, std::function<void()> changed) {
                    QObject::connect(m_updates.get(), &UpdateState::availableChanged, context, std::move(changed));
                },
            .viewer = m_viewer,
            .showFeedback = [this](FeedbackKind kind) { m_feedbackCenter->show(kind); },
            .addLink =
                [capture = m_capture.get()](const QString& text, std::function<void(std::optional<QString>)> done) {
                    if (capture)
                        capture->addLink(text, std::move(done));
                },
            .importList = [this](const QString& title, QWidget* parent) { return makeImportSources(title, parent); },
            .modelAvailable = [this] { return m_model.isAvailable(); },
            .summaryUnavailable = LibraryScreens::kSummaryUnavailable,
            .watchModel =
                [this](QObject* context, std::function<void()> changed) {
                    QObject::connect(&m_model, &LocalModel::availabilityChanged, context, std::move(changed));
                },
            .waitForModel = [this](QObject* box, bool waiting) { m_modelFinder.setWaiting(box, waiting); },
            .showFile = showFile()};
        new LibraryView(*window, {*m_store, m_nav, m_defaults, *m_motion, m_clock, m_scheduler},
                        [extras](const LibraryViews::Services& windowServices, LibraryWindowState& state) {
                            return std::make_unique<LibraryScreens>(windowServices, state, extras);
                        });
        new NoticeHost(window, *m_notices, m_clock);
        window->setProblem(m_problems.text());
        QObject::connect(&m_problems, &Problems::changed, window,
                         [this, window] { window->setProblem(m_problems.text()); });
    });

    m_siteIcons = std::make_unique<SiteIcons>(m_fetcher, m_clock);
    m_siteIconImages = std::make_unique<SiteIconImages>(*m_siteIcons);
    if (platform.browsers)
        m_appIcons = std::make_unique<AppIcon>(*platform.browsers);
    m_popover = std::make_unique<PopoverBridge>(PopoverBridge::Services{
        .store = *m_store,
        .defaults = m_defaults,
        .clock = m_clock,
        .motion = *m_motion,
        .notices = *m_notices,
        .nav = m_nav,
        .shell = *m_shell,
        .capture = m_capture.get(),
        .icons = m_siteIconImages.get(),
        .syncCheck = [this] { m_sync->fetchNow(); },
        .updates = m_updates.get(),
        .problems = &m_problems,
        .showFeedback = [this](FeedbackKind kind) { m_feedbackCenter->show(kind); },
    });
    if (m_launchAsked)
        launchNow();
}

Sorter::Services BrambinApp::filingServices()
{
    return {&m_model, [this](const QString& url, std::function<void(std::optional<QString>)> done) {
                m_pageReader.fetch(url, &m_model, std::move(done));
            }};
}

void BrambinApp::launch()
{
    m_launchAsked = true;
    if (m_folderHolder) {
        qWarning().noquote() << QStringLiteral("Brambin: the library in %1 is in use by Brambin on %2 (process %3); "
                                               "this one changes nothing and quits")
                                    .arg(LinkStore::dataDir(), m_folderHolder->host)
                                    .arg(m_folderHolder->pid);
        showStartWindow({UnreadableFiles::libraryInUse(*m_folderHolder, m_folderLock->path())},
                        [] { QCoreApplication::quit(); });
    } else if (m_store) {
        launchNow();
    }
}

void BrambinApp::launchNow()
{
    QList<UnreadableFiles::File> files;
    if (const std::optional<QString> links = m_store->unreadableLinks())
        files.append(UnreadableFiles::library(*links));
    if (m_unreadableSettings)
        files.append(UnreadableFiles::settings(*m_unreadableSettings));
    if (files.isEmpty()) {
        m_shell->launch();
        return;
    }
    // Before setup, which an unreadable settings file would otherwise show as to a new user, and before the
    // library window, which would only call the library empty.
    showStartWindow(files, [this] { m_shell->launch(); });
}

void BrambinApp::showStartWindow(const QList<UnreadableFiles::File>& files, std::function<void()> closed)
{
    auto* window = new UnreadableFiles(files, showFile(), ControlKit{*m_motion, m_clock});
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(window, &QDialog::finished, window, std::move(closed));
    m_unreadableFiles = window;
    window->show();
    window->raise();
    window->activateWindow();
}

std::function<void(const QString&)> BrambinApp::showFile() const
{
    if (!m_fileManager)
        return {};
    return [files = m_fileManager](const QString& path) { files->showItem(path); };
}

void BrambinApp::reopen()
{
    if (m_folderHolder) {
        if (m_unreadableFiles) {
            m_unreadableFiles->raise();
            m_unreadableFiles->activateWindow();
        }
        return;
    }
    awaitLibrary();
    m_shell->reopen();
}

ImportSourcesState::Finder BrambinApp::bookmarkFinder() const
{
    if (!m_browsers)
        return {};
    // The browsers' stores are read on a worker thread; the presence is shared with it.
    return [importer = BookmarkImporter::forThisComputer(m_browsers)](QObject* context,
                                                                      std::function<void(QList<BookmarkSource>)> done) {
        importer.installedAsync(context, std::move(done));
    };
}

ImportSourcesList* BrambinApp::makeImportSources(const QString& title, QWidget* parent)
{
    ImportSourcesList::Services services{*m_store, *m_notices, ControlKit{*m_motion, m_clock}, bookmarkFinder()};
    if (m_appIcons)
        services.appIcon = [icons = m_appIcons.get()](const QString& appId) { return icons->image(appId); };
    return new ImportSourcesList(services, title, parent);
}

QWidget* BrambinApp::makeSettings()
{
    if (!m_sounds || !m_design || !m_settingsSentences)
        return nullptr;
    return new SettingsPane(SettingsServices{
        .defaults = m_defaults,
        .nav = m_nav,
        .kit = ControlKit{*m_motion, m_clock},
        .scheduler = m_scheduler,
        .notice = *m_notices,
        .toast = *m_toasts,
        .sounds = *m_sounds,
        .theme = *m_design,
        .sentences = m_settingsSentences(),
        .appVersion = AppInfo::version(),
        .store = m_store.get(),
        .capture = m_capture.get(),
        .loginItem = m_loginItem,
        .updates = m_updates.get(),
        .updateTaskbarPresence = [this] { m_shell->presence().updateTaskbarPresence(); },
        .headerLead = nullptr,
        .agents = &m_agents,
        .model = &m_model,
        .localModels = &m_modelFinder,
        .syncStatus = &m_syncStatus,
        .syncEngine = m_sync.get(),
        .syncConnection = m_syncConnection.get(),
        .files = m_fileManager,
        .savePanel = nullptr,
        .makeImportList =
            [this](QWidget* parent) { return makeImportSources(QStringLiteral("Import bookmarks"), parent); }});
}

QWidget* BrambinApp::makeSetupWindow()
{
    OnboardingModel::Services model{
        .store = *m_store,
        .onboarding = *m_onboarding,
        .defaults = m_defaults,
        .shortcutSymbols = [this] { return m_capture->shortcutSymbols(); },
        .installedBrowsers =
            [this] {
                return m_browsers ? OnboardingModel::readableBrowsers(*m_browsers) : QList<BrowserAccess::Browser>{};
            },
        .probe = m_browsers ? OnboardingModel::probeOnWorker(m_browsers, m_accessibility) : OnboardingModel::Probe{},
        .loadSources = bookmarkFinder(),
        .enableAgents = [this] { m_agents.setEnabled(true); },
        .setupText = [this](const QString& id) { return AISettings::snippet(id, m_agents.token()); },
        .accessKey = [this] { return m_agents.token(); },
        .copy = [](const QString& text) { QGuiApplication::clipboard()->setText(text); },
    };
    return new OnboardingView(
        {.model = model,
         .capture = *m_capture,
         .notice = *m_notices,
         .motion = *m_motion,
         .clock = m_clock,
         .appIcon = [this](const QString& id) { return m_appIcons ? m_appIcons->image(id) : QIcon(); }});
}

// The windows go first, then the store: it reports to sync and asks for previews until it is gone.
BrambinApp::~BrambinApp()
{
    // A quit while the library is read: the reading ends first, and nothing was made of it.
    if (m_reading.valid())
        m_reading.wait();
    m_readContext.reset();
    if (m_unreadableFiles) {
        // Closed with the application, it launches nothing.
        m_unreadableFiles->disconnect();
        delete m_unreadableFiles;
    }
    OpenTarget::uninstall();
    m_popover.reset();
    // The setup window records shortcuts through capture and draws the application's icons: it goes first.
    if (m_onboarding)
        delete m_onboarding->window();
    m_feedbackCenter.reset();
    m_shell.reset();
    m_appIcons.reset();
    m_updatePrompts.reset();
    m_updates.reset();
    m_updater.reset();
    m_siteIconImages.reset();
    m_siteIcons.reset();
    m_ownWindowPresses.reset();
    m_capture.reset();
    m_onboarding.reset();
    m_store.reset();
    if (m_design)
        m_design->setFolderColors(nullptr);
    m_syncConnection.reset();
    m_sync.reset();
    m_previews.reset();
    m_feedback.reset();
}
