#include "SettingsFixture.h"
#include "design/Look.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/DSToggle.h"
#include "design/controls/PlainButton.h"
#include "design/controls/SettingsGroup.h"
#include "design/controls/SettingsRow.h"
#include "filing/LocalModel.h"
#include "filing/LocalModelFinder.h"
#include "mcp/MCPServer.h"
#include "settings/AISettings.h"
#include "settings/view/AISettingsPage.h"
#include "support/Part.h"
#include "support/ScriptedModel.h"
#include "support/ScriptedModelServer.h"
#include "widgets/TokenLabel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The settings fixture with an endpoint on a free port (or on `port`) and a scripted model.
struct AIFixture
{
    SettingsFixture f;
    ScriptedModel model;
    std::unique_ptr<MCPServer> server;

    explicit AIFixture(quint16 port = 0)
    {
        f.h.defaults.setValue("mcpToken", QString(64, u'a'));
        server = std::make_unique<MCPServer>(f.h.defaults, f.h.clock, f.h.scheduler, port);
    }
    std::unique_ptr<AISettingsPage> page()
    {
        SettingsServices services = f.services();
        services.agents = server.get();
        services.model = &model;
        auto made = std::make_unique<AISettingsPage>(services);
        made->resize(772, 1400);
        made->show();
        return made;
    }
};

// The visible rows of a group as "title | subtitle".
QStringList shownRows(const SettingsGroup* group)
{
    QStringList rows;
    for (SettingsRow* row : group->findChildren<SettingsRow*>())
        if (row->isVisibleTo(group))
            rows << row->title() + " | " + row->subtitle();
    return rows;
}

void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Sends one authorised ping to the endpoint and answers the status code of the reply.
int ping(quint16 port, const QString& key)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    const QByteArray body = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
    socket.write("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nAuthorization: Bearer " +
                 key.toLatin1() + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray received;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
    // The limit only ends a wait for an answer that does not come: a busy machine under the sanitizers takes
    // seconds where a plain build takes milliseconds.
    if (!QTest::qWaitFor([&] { return received.contains("\r\n"); }, 60'000))
        return 0;
    return received.split(' ').value(1).toInt();
}

} // namespace

Q_DECLARE_METATYPE(LanguageModel::Unavailable)

class TestAISettingsPage : public QObject
{
    Q_OBJECT
private slots:
    // The sorting rows and the footer show by the switches and say what is true: without a model the links go
    // by their site, so "Sort by" shows "Website" chosen (the model's segment unavailable) and explains why, and
    // neither the footer about the model's mistakes nor "Create new folders" shows; the stored choice stands.
    void sortingGroup_data()
    {
        QTest::addColumn<bool>("model");
        QTest::addColumn<bool>("autoSort");
        QTest::addColumn<bool>("aiSorting");
        QTest::addColumn<bool>("newFolders");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("footer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("all on") << true << true << true << true
                                << QStringList{"Auto-sort new links | ", "Sort by | ",
                                               "Create new folders | When none of your folders fits"}
                                << true << "ai";
        QTest::newRow("no new folders")
            << true << true << true << false
            << QStringList{"Auto-sort new links | ", "Sort by | ",
                           "Create new folders | Off: Brambin only uses your folders. Links that fit none wait in "
                           "Inbox"}
            << true << "ai";
        QTest::newRow("no model") << false << true << true << true
                                  << QStringList{"Auto-sort new links | ",
                                                 "Sort by | No local model found — links are sorted by their site"}
                                  << false << "site";
        QTest::newRow("by website") << true << true << false << true
                                    << QStringList{"Auto-sort new links | ", "Sort by | "} << false << "site";
        QTest::newRow("auto-sort off") << false << false << true << true
                                       << QStringList{"Auto-sort new links | Links wait in Inbox for you"} << false
                                       << "site";
    }
    void sortingGroup()
    {
        QFETCH(bool, model);
        QFETCH(bool, autoSort);
        QFETCH(bool, aiSorting);
        QFETCH(bool, newFolders);
        QFETCH(QStringList, rows);
        QFETCH(bool, footer);
        QFETCH(QString, shown);
        AIFixture a;
        a.model.available = model;
        a.f.h.defaults.setValue("autoSort", autoSort);
        a.f.h.defaults.setValue("aiSorting", aiSorting);
        a.f.h.defaults.setValue("aiNewFolders", newFolders);
        auto page = a.page();
        QCOMPARE(shownRows(page->findChild<SettingsGroup*>("sorting")), rows);
        QCOMPARE(!part<QWidget>(page->findChild<SettingsGroup*>("sorting"), "groupFooter")->isHidden(), footer);
        auto* sortBy = page->findChild<DSSegmented*>("sortBy");
        QCOMPARE(sortBy->selection(), shown);
        QCOMPARE(sortBy->item("ai")->isEnabled(), model);
        QCOMPARE(a.f.h.defaults.value("aiSorting"), QVariant(aiSorting));
    }

    // The controls write their settings, and the rows follow at once.
    void sortingControlsWrite()
    {
        AIFixture a;
        a.model.available = false;
        a.model.reason = LanguageModel::Unavailable::NotReady;
        auto page = a.page();
        QCOMPARE(shownRows(page->findChild<SettingsGroup*>("sorting")).value(1),
                 QStringLiteral("Sort by | Looking for a model on this computer · using website for now"));
        click(page->findChild<DSSegmented*>("sortBy")->item("site"));
        QCOMPARE(a.f.h.defaults.value("aiSorting"), QVariant(false));
        QVERIFY(!!part<QWidget>(page->findChild<SettingsGroup*>("sorting"), "groupFooter")->isHidden());
        click(page->findChild<DSToggle*>("autoSortToggle"));
        QCOMPARE(a.f.h.defaults.value("autoSort"), QVariant(false));
        QCOMPARE(shownRows(page->findChild<SettingsGroup*>("sorting")),
                 QStringList{"Auto-sort new links | Links wait in Inbox for you"});
        a.model.available = true;
        a.f.h.defaults.setValue("autoSort", true);
        a.f.h.defaults.setValue("aiSorting", true);
        click(page->findChild<DSToggle*>("newFoldersToggle"));
        QCOMPARE(a.f.h.defaults.value("aiNewFolders"), QVariant(false));
    }

    // Opening the page looks for a model server on this computer: the "Model" row says what was found and picks
    // among its models, and "Sort by" names the model that sorts; with none found it says links go by their site,
    // and while the page shows a server that starts is found within seconds.
    void localModelCard()
    {
        AIFixture a;
        ScriptedModelServer server;
        LoopbackHttp http(a.f.h.scheduler);
        LocalModel model(http);
        LocalModelFinder finder(http, model, a.f.h.defaults, a.f.h.scheduler);
        a.f.h.defaults.setValue(LocalModelFinder::kServerKey, server.url(""));
        SettingsServices services = a.f.services();
        services.model = &model;
        services.localModels = &finder;
        AISettingsPage page(services);
        page.resize(772, 1400);
        page.show();
        auto* row = page.findChild<SettingsRow*>("modelRow");
        QVERIFY(row);
        QCOMPARE(row->subtitle(), QStringLiteral("Looking on this computer…"));
        QVERIFY(QTest::qWaitFor([&] { return model.isAvailable(); }, 20'000));
        QCOMPARE(row->subtitle(), QStringLiteral("Ollama on 127.0.0.1:%1").arg(server.port()));
        auto* picker = page.findChild<QAbstractButton*>("modelPicker");
        QCOMPARE(picker->text(), QStringLiteral("llama3.2"));
        QCOMPARE(shownRows(page.findChild<SettingsGroup*>("sorting")).value(1),
                 QStringLiteral("Sort by | Sorting with llama3.2 on this computer"));

        click(picker);
        auto* menu = page.findChild<QMenu*>("modelMenu");
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions().size(), 2);
        // It opens on the model in use, named for the row, as a screen reader hears it.
        QCOMPARE(menu->activeAction(), menu->actions().at(0));
        QCOMPARE(menu->accessibleName(), QStringLiteral("Model"));
        menu->actions().at(1)->trigger();
        QCOMPARE(a.f.h.defaults.value(LocalModelFinder::kModelKey), QVariant("qwen2.5:3b"));
        QCOMPARE(picker->text(), QStringLiteral("qwen2.5:3b"));
        QCOMPARE(shownRows(page.findChild<SettingsGroup*>("sorting")).value(1),
                 QStringLiteral("Sort by | Sorting with qwen2.5:3b on this computer"));

        // The server goes away: the next look finds nothing.
        server.stop();
        finder.look();
        QVERIFY(QTest::qWaitFor([&] { return !finder.looking(); }, 20'000));
        QVERIFY(!picker->isVisibleTo(&page));
        QVERIFY(row->subtitle().startsWith("None running. Brambin uses Ollama, llama-server or LM Studio"));
        QCOMPARE(shownRows(page.findChild<SettingsGroup*>("sorting")).value(1),
                 QStringLiteral("Sort by | No local model found — links are sorted by their site"));

        // While the page shows, a server that starts again is found within seconds.
        QVERIFY(server.restart());
        a.f.h.scheduler.advance(LocalModelFinder::kLookWhileWaiting);
        QVERIFY(QTest::qWaitFor([&] { return picker->isVisibleTo(&page); }, 20'000));
        QCOMPARE(row->subtitle(), QStringLiteral("Ollama on 127.0.0.1:%1").arg(server.port()));

        // An address off this computer is refused, and the row says why.
        a.f.h.defaults.setValue(LocalModelFinder::kServerKey, "http://192.168.1.9:11434");
        QVERIFY(row->subtitle().startsWith("192.168.1.9 is not on this computer."));
    }

    // Off, the group shows only its switch and the abilities are absent; the switch starts the endpoint with its
    // notice, the status row says it runs with a green dot, and switching off stops it.
    void endpointSwitch()
    {
        AIFixture a;
        auto page = a.page();
        QCOMPARE(shownRows(part<SettingsGroup>(*page, "assistants")),
                 QStringList{"Let AI assistants use Brambin | Claude, Codex, Gemini, Cursor and other MCP apps can "
                             "search, save and organise your links."});
        QVERIFY(!page->findChild<SettingsGroup*>("abilities")->isVisibleTo(page.get()));

        click(page->findChild<DSToggle*>("endpointToggle"));
        QCOMPARE(a.f.h.defaults.value("mcpEnabled"), QVariant(true));
        QVERIFY(a.server->isRunning());
        QCOMPARE(a.f.h.notice.shown.last().icon, QStringLiteral("plug-duotone"));
        QCOMPARE(a.f.h.notice.shown.last().text, QStringLiteral("AI assistants can now use Brambin"));
        QCOMPARE(page->findChild<SettingsRow*>("statusRow")->title(), QStringLiteral("Running"));
        QCOMPARE(page->findChild<SettingsRow*>("statusRow")->subtitle(), QStringLiteral("http://127.0.0.1:52770/mcp"));
        QCOMPARE(page->statusDot(), QColor(0x3F9D6B));
        QVERIFY(page->findChild<SettingsGroup*>("abilities")->isVisibleTo(page.get()));
        QCOMPARE(shownRows(page->findChild<SettingsGroup*>("abilities")).value(5),
                 QStringLiteral("Archive a link | Deleted after 60 days unless you restore it"));
        a.f.h.defaults.setValue("archiveDays", 30);
        QCOMPARE(shownRows(page->findChild<SettingsGroup*>("abilities")).value(5),
                 QStringLiteral("Archive a link | Deleted after 30 days unless you restore it"));

        click(page->findChild<DSToggle*>("endpointToggle"));
        QVERIFY(!a.server->isRunning());
        QCOMPARE(a.f.h.notice.shown.last().text, QStringLiteral("AI assistants are off"));
        QVERIFY(!page->findChild<SettingsRow*>("statusRow")->isVisibleTo(page.get()));
    }

    // An endpoint that cannot start leaves the switch on; the row says "Not running" with the reason and a dot
    // in the danger colour.
    void endpointProblem()
    {
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost));
        AIFixture a(taken.serverPort());
        auto page = a.page();
        click(page->findChild<DSToggle*>("endpointToggle"));
        QVERIFY(page->findChild<DSToggle*>("endpointToggle")->isOn());
        QVERIFY(!a.server->isRunning());
        QCOMPARE(page->findChild<SettingsRow*>("statusRow")->title(), QStringLiteral("Not running"));
        QCOMPARE(page->findChild<SettingsRow*>("statusRow")->subtitle(), *a.server->problem());
        QCOMPARE(page->statusDot(), Look(page.get())(DS::danger));
    }

    // Agents newest first, connected under 1,800 s; the list is worked out again every 30 s, so an agent crosses
    // the limit while the page is open; "Remove" forgets it at once.
    void recentAgents()
    {
        AIFixture a;
        const qint64 now = a.f.h.clock.now().toSecsSinceEpoch();
        a.f.h.defaults.setValue("mcpClients", QVariantMap{{"Codex", now - 1790}, {"Cursor", now - 59}});
        a.f.h.defaults.setValue("mcpEnabled", true);
        a.server = std::make_unique<MCPServer>(a.f.h.defaults, a.f.h.clock, a.f.h.scheduler, 0);
        auto page = a.page();
        const auto rows = [&] {
            QStringList texts;
            // The rows a redraw replaced are gone once the event loop deletes them.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (SettingsRow* row :
                 page->findChild<QWidget*>("agents")->findChildren<SettingsRow*>(Qt::FindDirectChildrenOnly))
                texts << row->title() + " | " + row->subtitle();
            return texts;
        };
        QCOMPARE(rows(),
                 QStringList({"Cursor | Connected · used just now", "Codex | Connected · used 29 minutes ago"}));
        a.f.h.scheduler.advance(30s);
        QCOMPARE(rows(), QStringList({"Cursor | Connected · used 1 minute ago",
                                      "Codex | Not connected · last used 30 minutes ago"}));
        click(page->findChild<QAbstractButton*>("remove:Cursor"));
        QCOMPARE(rows(), QStringList({"Codex | Not connected · last used 30 minutes ago"}));
        click(page->findChild<QAbstractButton*>("remove:Codex"));
        QCOMPARE(rows(), QStringList({"No agent connected yet | Set one up below, then ask it to search your Brambin "
                                      "links."}));
    }

    // A fresh page has Claude Code chosen and the key hidden: the key row and the set-up text show bullets, while
    // both Copy buttons copy the real key. The picker changes the text and its hint.
    void keyAndSetupText()
    {
        AIFixture a;
        a.f.h.defaults.setValue("mcpEnabled", true);
        auto page = a.page();
        const QString key = a.server->token();
        QCOMPARE(part<QAbstractButton>(*page, "pickerButton")->text(), QStringLiteral("Claude Code"));
        QCOMPARE(page->findChild<SettingsRow*>("keyRow")->subtitle(), QString(24, QChar(0x2022)));
        QCOMPARE(part<QLabel>(*page, "setupText")->text(), AISettings::snippet("code", QString(24, QChar(0x2022))));
        click(page->findChild<CopyButton*>("copySnippetButton"));
        QCOMPARE(QGuiApplication::clipboard()->text(), AISettings::snippet("code", key));
        click(page->findChild<CopyButton*>("copyKeyButton"));
        QCOMPARE(QGuiApplication::clipboard()->text(), key);
        QCOMPARE(part<TokenLabel>(*page, "setupHint")->text(), AISettings::hint("code"));

        click(page->findChild<PlainButton*>("showKeyButton"));
        QCOMPARE(page->findChild<SettingsRow*>("keyRow")->subtitle(), key);
        QCOMPARE(page->findChild<PlainButton*>("showKeyButton")->text(), QStringLiteral("Hide"));
        QCOMPARE(part<QLabel>(*page, "setupText")->text(), AISettings::snippet("code", key));

        QCOMPARE(page->findChild<QMenu*>("pickerMenu")->actions().size(), 6);
        page->findChild<QMenu*>("pickerMenu")->actions().at(3)->trigger(); // Codex
        QCOMPARE(part<QAbstractButton>(*page, "pickerButton")->text(), QStringLiteral("Codex"));
        QCOMPARE(part<QLabel>(*page, "setupText")->text(), AISettings::snippet("codex", key));
        QCOMPARE(part<TokenLabel>(*page, "setupHint")->text(),
                 QStringLiteral("Add to ~/.codex/config.toml, then start a new Codex session."));

        click(page->findChild<CopyButton*>("copySnippetButton"));
        QCOMPARE(QGuiApplication::clipboard()->text(), AISettings::snippet("codex", key));
        click(page->findChild<PlainButton*>("showKeyButton"));
        QCOMPARE(page->findChild<SettingsRow*>("keyRow")->subtitle(), QString(24, QChar(0x2022)));
    }

    // "Make a new key": the key row, the set-up text and the stored key follow at once, and the running
    // endpoint refuses the old key.
    void newKeyShutsOutTheOldOne()
    {
        AIFixture a;
        a.f.h.defaults.setValue("mcpEnabled", true);
        auto page = a.page();
        a.server->start();
        QVERIFY(a.server->isRunning());
        const quint16 port = a.server->serverPort();
        const QString old = a.server->token();
        QCOMPARE(ping(port, old), 200);

        click(page->findChild<PlainButton*>("showKeyButton"));
        click(page->findChild<PlainButton*>("newKeyButton"));
        const QString fresh = a.server->token();
        QVERIFY(fresh != old);
        QCOMPARE(a.f.h.defaults.stringValue("mcpToken"), fresh);
        QCOMPARE(page->findChild<SettingsRow*>("keyRow")->subtitle(), fresh);
        QCOMPARE(part<QLabel>(*page, "setupText")->text(), AISettings::snippet("code", fresh));
        QCOMPARE(a.f.h.notice.shown.last().icon, QStringLiteral("key-duotone"));
        QCOMPARE(a.f.h.notice.shown.last().text, QStringLiteral("New key made. Update your assistants with it."));
        QCOMPARE(ping(port, old), 401);
        QCOMPARE(ping(port, fresh), 200);
    }
};

QTEST_MAIN(TestAISettingsPage)
#include "TestAISettingsPage.moc"
