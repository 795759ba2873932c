/*
 * Builds the gallery's Data, AI, Sync and clear-data pages. Each page is a DataPage: its
 * constructor seeds a link store, sets an endpoint token, creates the MCP server and sync engine,
 * and only then runs a Prepare callback that puts the widgets into a margin-free column. pane,
 * sheet, setup and syncPlace are different Prepare callbacks, and addDataAIPages registers a named
 * factory for each variant. The destructor deletes the widgets before the members they use.
 */
#include "Gallery.h"
#include "design/ScreenStyles.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/PlainButton.h"
#include "design/controls/SettingsGroup.h"
#include "filing/LocalModel.h"
#include "filing/LocalModelFinder.h"
#include "mcp/MCPServer.h"
#include "settings/SettingsFixture.h"
#include "settings/view/AISettingsPage.h"
#include "settings/view/ClearDataSheet.h"
#include "settings/view/SettingsPane.h"
#include "settings/view/SyncSettingsGroup.h"
#include "support/ScriptedModel.h"
#include "support/ScriptedModelServer.h"
#include "sync/OnlineAccounts.h"
#include "sync/SyncConnection.h"
#include "sync/SyncEngine.h"
#include "sync/SyncStatus.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The desktop's Online Accounts holding one Nextcloud account, answering at once.
class OneOnlineAccount final : public OnlineAccounts
{
public:
    // Answers synchronously, so the sync form has its account list before it is first shown.
    void find(std::function<void(QList<OnlineAccount>)> answer) override
    {
        answer({{QStringLiteral("/accounts/1"), QStringLiteral("Nextcloud"), QStringLiteral("bob@cloud.example.com"),
                 QUrl(QStringLiteral("https://cloud.example.com/remote.php/webdav/")), QStringLiteral("bob")}});
    }
    // Any account offered here answers with no password.
    void password(const OnlineAccount&, std::function<void(std::optional<QString>)> answer) override
    {
        answer(std::nullopt);
    }
};

// A library of 12 active links in three folders and, when asked, two archived ones, with an endpoint for the
// agents and the sync card's engine; all of it outlives the widgets of the page.
class DataPage : public QWidget
{
public:
    using Prepare = std::function<void(DataPage&, QVBoxLayout&)>;

    // The Prepare callback runs last, after the store, server, engine and column exist, so it may
    // use or replace any of them.
    DataPage(QSize size, bool archived, const Prepare& prepare) : m_size(size)
    {
        QList<SavedLink> links;
        const char* folders[] = {"Inbox", "Reading", "Recipes"};
        // i % 3 cycles through the folders (link0 Inbox, link1 Reading, link2 Recipes, link3
        // Inbox…), so each folder gets four of the twelve links.
        for (int i = 0; i < 12; ++i)
            links << StoreHarness::link(QStringLiteral("link%1").arg(i), QString::fromLatin1(folders[i % 3]));
        if (archived)
            for (int days : {12, 40}) {
                SavedLink link = StoreHarness::link(QStringLiteral("old%1").arg(days), "Inbox");
                // The archived links are dated 12 and 40 days before the fixture clock's now, not
                // the wall clock.
                link.archivedAt = fixture.h.clock.now().addDays(-days);
                links << link;
            }
        // The links are written while the store is closed and then it is reopened, so the open
        // store starts from exactly this list.
        fixture.h.close();
        fixture.h.writeLinks(links);
        fixture.h.open();
        // The token is stored before MCPServer is constructed below, which reads from the same
        // defaults.
        fixture.h.defaults.setValue("mcpToken",
                                    QStringLiteral("3f9c2b7d41e08a65c1d2e3f405162738495a6b7c8d9e0f1a2b3c4d5e6f708192"));
        server = std::make_unique<MCPServer>(fixture.h.defaults, fixture.h.clock, fixture.h.scheduler, 0);
        // status is declared before engine, so it already exists when its reference is handed over
        // here.
        engine = std::make_unique<SyncEngine>(
            SyncEngine::Services{fixture.h.defaults, fixture.h.clock, fixture.h.scheduler, status, QString()});
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        prepare(*this, *column);
    }
    // After this body the members are destroyed in reverse declaration order, so finder goes
    // before local and http, and engine and server before fixture.
    ~DataPage() override
    {
        // The widgets go before the endpoint, the engine and the fixture they work on.
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    }
    // A scripted model server on this computer, found before the page is made.
    void findLocalModel()
    {
        // Created in dependency order: http before local, and both before finder. Reverse
        // declaration order tears them down the other way round.
        modelServer = std::make_unique<ScriptedModelServer>();
        http = std::make_unique<LoopbackHttp>(fixture.h.scheduler);
        local = std::make_unique<LocalModel>(*http);
        finder = std::make_unique<LocalModelFinder>(*http, *local, fixture.h.defaults, fixture.h.scheduler);
        // Points the finder at the scripted server before waiting, so it can discover that server.
        fixture.h.defaults.setValue(LocalModelFinder::kServerKey, modelServer->url(""));
        // Waits up to 20 seconds on the event loop. On timeout it only warns, and the page is
        // still built without a local model.
        if (!QTest::qWaitFor([this] { return local->isAvailable(); }, 20'000))
            qWarning("no local model found for the page");
    }
    QSize sizeHint() const override { return m_size; }

    // Starts from the fixture's services and overrides them. Once findLocalModel has run, the
    // local model replaces the scripted one and the finder is offered too.
    SettingsServices services()
    {
        SettingsServices s = fixture.services();
        s.agents = server.get();
        s.model = &model;
        if (finder) {
            s.model = local.get();
            s.localModels = finder.get();
        }
        s.syncStatus = &status;
        s.syncEngine = engine.get();
        return s;
    }

    SettingsFixture fixture;
    ScriptedModel model;
    SyncStatus status;
    std::unique_ptr<MCPServer> server;
    std::unique_ptr<SyncEngine> engine;
    OneOnlineAccount onlineAccounts;
    std::unique_ptr<SyncConnection> connection;
    std::unique_ptr<ScriptedModelServer> modelServer;
    std::unique_ptr<LoopbackHttp> http;
    std::unique_ptr<LocalModel> local;
    std::unique_ptr<LocalModelFinder> finder;

private:
    QSize m_size;
};

// The seed runs after the scripted model is marked unavailable, so a seed can change that. The tab
// is chosen before SettingsPane is made, so the pane opens on it.
QWidget* pane(SettingsTab tab, QSize size, bool archived, std::function<void(DataPage&)> seed = {})
{
    return new DataPage(size, archived, [tab, seed](DataPage& page, QVBoxLayout& column) {
        page.model.available = false;
        if (seed)
            seed(page);
        page.fixture.nav.setSettingsTab(tab);
        column.addWidget(new SettingsPane(page.services()));
    });
}

QWidget* sheet(bool confirmed)
{
    // Always seeds the two archived links. Its width comes from the sheet's own style.
    return new DataPage({DS::Style::clearDataSheet.width, 560}, true, [confirmed](DataPage& page, QVBoxLayout& column) {
        auto* made = new ClearDataSheet(*page.fixture.h.store, {}, page.fixture.services().kit);
        // Qt::Widget turns the sheet from a window into an ordinary child, so it can sit inside
        // the column.
        made->setWindowFlags(Qt::Widget);
        if (confirmed)
            made->findChild<QLineEdit*>("resetField")->setText(QStringLiteral("reset"));
        column.addWidget(made);
    });
}

// The set-up section of one agent: the AI page with only its assistants group, the endpoint on.
QWidget* setup(int client)
{
    return new DataPage({820, 560}, false, [client](DataPage& page, QVBoxLayout& column) {
        page.fixture.h.defaults.setValue("mcpEnabled", true);
        page.server->start();
        auto* ai = new AISettingsPage(page.services());
        ai->findChild<SettingsGroup*>("sorting")->hide();
        ai->findChild<SettingsGroup*>("abilities")->hide();
        // client indexes the picker menu's actions, so client must be a valid index; triggering
        // the action selects that agent.
        ai->findChild<QMenu*>("pickerMenu")->actions().at(client)->trigger();
        column.setContentsMargins(24, 24, 24, 0);
        column.addWidget(ai);
    });
}

// The Sync card with nowhere to sync to yet: its place form for a WebDAV folder (an Online Accounts account
// offered above) or for a synced folder, as it first shows or after "Use this place" refused what was entered.
QWidget* syncPlace(bool folder, bool refused)
{
    // The folder form is given 340 pixels and the WebDAV form 420.
    return new DataPage({720, folder ? 340 : 420}, false, [folder, refused](DataPage& page, QVBoxLayout& column) {
        page.connection =
            std::make_unique<SyncConnection>(page.fixture.h.defaults, *page.engine, nullptr, &page.onlineAccounts);
        auto* group = new SyncSettingsGroup(page.fixture.h.defaults, page.status, *page.engine,
                                            page.fixture.services().kit, page.connection.get());
        if (folder) {
            group->findChild<DSSegmented*>("syncPlaceKind")->setSelection(QStringLiteral("folder"));
            if (refused)
                group->findChild<QLineEdit*>("syncFolder")->setText(QStringLiteral("/media/backup/Sync"));
        } else if (refused) {
            group->findChild<QLineEdit*>("syncAddress")
                ->setText(QStringLiteral("http://cloud.example.com/remote.php/dav/files/bob/"));
            group->findChild<QLineEdit*>("syncUser")->setText(QStringLiteral("bob"));
            group->findChild<QLineEdit*>("syncPassword")->setText(QStringLiteral("app-password"));
        }
        if (refused)
            group->findChild<QAbstractButton*>("syncUsePlace")->click();
        column.setContentsMargins(24, 24, 24, 24);
        column.addWidget(group);
        column.addStretch();
    });
}

} // namespace

void addDataAIPages(GalleryPages& pages)
{
    pages.append({QStringLiteral("settings-data"), [] { return pane(SettingsTab::Data, {1040, 880}, true); }});
    pages.append({QStringLiteral("settings-data-no-archive"), [] {
                      return pane(SettingsTab::Data, {1040, 880}, false);
                  }});
    pages.append({QStringLiteral("sync-place-webdav"), [] { return syncPlace(false, true); }});
    pages.append({QStringLiteral("sync-place-webdav-fresh"), [] { return syncPlace(false, false); }});
    pages.append({QStringLiteral("sync-place-folder"), [] { return syncPlace(true, true); }});
    pages.append({QStringLiteral("sync-place-folder-fresh"), [] { return syncPlace(true, false); }});
    pages.append({QStringLiteral("clear-data-sheet"), [] { return sheet(false); }});
    pages.append({QStringLiteral("clear-data-sheet-confirmed"), [] { return sheet(true); }});
    pages.append({QStringLiteral("settings-ai-off"), [] { return pane(SettingsTab::Ai, {1040, 720}, false); }});
    pages.append({QStringLiteral("settings-ai-on"), [] {
                      return pane(SettingsTab::Ai, {1040, 1320}, false, [](DataPage& page) {
                          page.fixture.h.defaults.setValue("mcpEnabled", true);
                          page.server->start();
                      });
                  }});
    pages.append({QStringLiteral("settings-ai-local-model"), [] {
                      return pane(SettingsTab::Ai, {1040, 720}, false, [](DataPage& page) { page.findLocalModel(); });
                  }});
    pages.append({QStringLiteral("settings-ai-agents"), [] {
                      // Built directly rather than through pane, because the server is replaced
                      // after mcpClients is stored.
                      return new DataPage({1040, 1400}, false, [](DataPage& page, QVBoxLayout& column) {
                          const qint64 now = page.fixture.h.clock.now().toSecsSinceEpoch();
                          page.model.available = false;
                          page.fixture.h.defaults.setValue("mcpEnabled", true);
                          page.fixture.h.defaults.setValue(
                              "mcpClients", QVariantMap{{"Claude Code", now - 300}, {"Cursor", now - 3 * 86400}});
                          // A new server is constructed after mcpClients is set, replacing the one
                          // the constructor made earlier.
                          page.server = std::make_unique<MCPServer>(page.fixture.h.defaults, page.fixture.h.clock,
                                                                    page.fixture.h.scheduler, 0);
                          page.server->start();
                          page.fixture.nav.setSettingsTab(SettingsTab::Ai);
                          auto* settings = new SettingsPane(page.services());
                          column.addWidget(settings);
                          // The cast relies on the Ai tab having been chosen just above, so page()
                          // is the AI page.
                          auto* ai = static_cast<AISettingsPage*>(settings->page());
                          ai->findChild<PlainButton*>("showKeyButton")->click();
                      });
                  }});
    // Page names run 1 to 6 while setup receives indices 0 to 5.
    for (int i = 0; i < 6; ++i)
        pages.append({QStringLiteral("settings-ai-setup-%1").arg(i + 1), [i] { return setup(i); }});
}
