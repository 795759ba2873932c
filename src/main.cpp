#include "mcp/MCPServer.h"
#include "store/Clock.h"
#include "store/Defaults.h"
#include "store/LinkStore.h"
#include "store/TimerScheduler.h"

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
    LinkStore store({.defaults = defaults, .clock = clock, .scheduler = scheduler, .dataDir = LinkStore::dataDir()});
    // The agent endpoint keeps the store weakly and listens only while "mcpEnabled" is on.
    MCPServer agents(defaults, clock, scheduler);
    static_cast<McpHost&>(agents).attach(&store);
    qInfo("Brambin: %lld links in %s", static_cast<long long>(store.links().size()), qPrintable(store.linksPath()));

    return app.exec();
}
