// A Brambin agent endpoint for client tests: a library in a temporary folder, the access key given as the
// first argument, a free loopback port. Prints "port <n>" and "data <folder>" on standard output once it
// listens, and quits when standard input closes, so it never outlives the test that started it.

#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "mcp/MCPServer.h"
#include "store/LinkStore.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <access key>\n", argv[0]);
        return 2;
    }
    QTemporaryDir dataDir;
    if (!dataDir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }

    Defaults defaults;
    defaults.setValue(QStringLiteral("mcpToken"), QString::fromLocal8Bit(argv[1]));
    defaults.setValue(QStringLiteral("mcpEnabled"), true);
    // One folder to save and move links into.
    defaults.setValue(QStringLiteral("customFolders"), QStringList{QStringLiteral("Reading")});
    SystemClock clock;
    TimerScheduler scheduler;
    LinkStore store({.defaults = defaults, .clock = clock, .scheduler = scheduler, .dataDir = dataDir.path()});
    store.start();
    MCPServer server(defaults, clock, scheduler, 0);
    server.attach(&store);
    if (!server.isRunning()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.problem().value_or(QStringLiteral("not running"))));
        return 1;
    }

    std::printf("port %u\ndata %s\n", unsigned(server.serverPort()), qPrintable(dataDir.path()));
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}
