#include "support/StoreHarness.h"

#include "store/LibraryCodec.h"

LinkStore::Services StoreHarness::services()
{
    LinkStore::Services s{defaults, clock, scheduler, dir.path(), &sync, &theme};
    s.settingsClock = &settingsClock;
    s.notice = &notice;
    s.toast = &toast;
    s.hotKey = &hotKey;
    s.frontmost = &frontmost;
    s.onboarding = &onboarding;
    s.mcp = &mcp;
    s.outbox = &outbox;
    s.filing = &filing;
    s.tabReader = &tabReader;
    s.browsers = &browsers;
    s.sounds = &sounds;
    s.previews = &previews;
    return s;
}

LinkStore& StoreHarness::open()
{
    store = std::make_unique<LinkStore>(services());
    return *store;
}

void StoreHarness::writeLinks(const QList<SavedLink>& links) const
{
    dir.write(QStringLiteral("links.json"), LibraryCodec().encodeLinks(links));
}

SavedLink StoreHarness::link(const QString& title, const QString& folder)
{
    const QDateTime saved = QDateTime::fromSecsSinceEpoch(1769850300 - 3 * 86400, Qt::UTC);
    SavedLink l =
        SavedLink::make(QStringLiteral("https://") + title + QStringLiteral(".example/"), title, folder, saved);
    l.updatedAt = saved;
    return l;
}

QList<QUuid> StoreHarness::ids(const QList<SavedLink>& links)
{
    QList<QUuid> out;
    for (const SavedLink& l : links)
        out.append(l.id);
    return out;
}
