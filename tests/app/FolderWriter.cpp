// A Brambin on a data folder as far as the folder sees one: it claims the folder as the application does, reads
// the library, saves links one at a time and says "saved <n>" once each is durable, then "ready"; on a line from
// its input it ends as the application does, folding what it saved into links.json. When another holds the folder
// it says "held <pid>" and ends with 2, having written nothing.
// Usage: FolderWriter <data folder> <links to save> <address prefix>
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "store/DataFolderLock.h"
#include "store/LinkStore.h"
#include "store/NewLinks.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 64;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int count = QByteArray(argv[2]).toInt();
    const QString prefix = QString::fromLocal8Bit(argv[3]);
    DataFolderLock lock(dir);
    if (const std::optional<DataFolderLock::Holder> holder = lock.claim()) {
        std::printf("held %lld\n", static_cast<long long>(holder->pid));
        return 2;
    }
    Defaults defaults;
    SystemClock clock;
    TimerScheduler scheduler;
    LinkStore::Services services{defaults, clock, scheduler, dir};
    services.folderLock = &lock;
    LinkStore store(services);
    for (int i = 0; i < count; ++i) {
        const QString url = prefix + QString::number(i);
        if (!store.newLinks().save({.url = url, .title = url}, {}).written) {
            std::printf("refused %d\n", i);
            return 3;
        }
        std::printf("saved %d\n", i);
        std::fflush(stdout);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
