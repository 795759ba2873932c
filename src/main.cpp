#include "mcp/MCPServer.h"
#include "platform/linux/FrontmostApplicationX11.h"
#include "platform/linux/GlobalHotKeyX11.h"
#include "store/Clock.h"
#include "store/Defaults.h"
#include "store/LinkStore.h"
#include "store/RenameMigration.h"
#include "store/TimerScheduler.h"
#include "sync/SyncClock.h"

#include <QApplication>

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

    // The earlier product's data is taken over first, so that the store's one reading of the defaults and
    // the library files already sees it; the store comes before every other launch step, whatever the
    // presence setting, because the shortcut, the purge and the agent server start with it.
    RenameMigration::run(defaults);
    LinkStore::Services services{defaults, clock, scheduler, LinkStore::dataDir()};
    services.settingsClock = &settingsClock;
    services.mcp = &agents;
    services.hotKey = &hotKey;
    services.frontmost = &frontmost;
    LinkStore store(services);
    qInfo("Brambin: %lld links in %s", static_cast<long long>(store.links().size()), qPrintable(store.linksPath()));

    return app.exec();
}
