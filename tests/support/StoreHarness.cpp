/*
 * Assembles a LinkStore and its CaptureController from the harness's services, the way the
 * application wires them, and supplies helpers that build links and pull titles or ids out of
 * rows. open makes the store, follows it, starts it and then makes the capture controller; close
 * destroys them again.
 */
#include "support/StoreHarness.h"

#include "base/Prefs.h"
#include "store/LibraryCodec.h"

LinkStore::Services StoreHarness::services()
{
    return {defaults, clock, scheduler, dir.path(), &settingsClock, false, background};
}

void StoreHarness::follow(LinkStore& made)
{
    notice.follow(made);
    filing.follow(made);
    sync.follow(made);
}

CaptureController::Services StoreHarness::captureServices()
{
    // Dereferences the store, so this works only after open.
    CaptureController::Services s{*store, defaults, clock, scheduler};
    s.toast = &toast;
    s.sounds = &sounds;
    s.hotKey = &hotKey;
    s.frontmost = &frontmost;
    s.onboarding = &onboarding;
    s.tabReader = &tabReader;
    s.browsers = &browsers;
    s.previews = &previews;
    return s;
}

LinkStore& StoreHarness::open()
{
    // Wired as the application wires them.
    Prefs::applyTheme(defaults, theme);
    store = std::make_unique<LinkStore>(services());
    follow(*store);
    store->start();
    // Clearing everything in the store also clears the previews.
    QObject::connect(store.get(), &LinkStore::clearedAll, &previews, &Previews::clear);
    openCapture();
    return *store;
}

CaptureController& StoreHarness::openCapture()
{
    capture = std::make_unique<CaptureController>(captureServices());
    return *capture;
}

void StoreHarness::close()
{
    // The capture controller was built with a reference to the store, so it goes first.
    capture.reset();
    store.reset();
}

void StoreHarness::writeLinks(const QList<SavedLink>& links) const
{
    dir.write(QStringLiteral("links.json"), LibraryCodec().encodeLinks(links));
}

SavedLink StoreHarness::link(const QString& title, const QString& folder)
{
    // A fixed time, so links made here do not depend on the harness clock.
    const QDateTime saved = QDateTime::fromSecsSinceEpoch(1769850300 - 3 * 86400, Qt::UTC);
    // The URL comes from the title, so two links with the same title get the same URL.
    SavedLink l =
        SavedLink::make(QStringLiteral("https://") + title + QStringLiteral(".example/"), title, folder, saved);
    l.updatedAt = saved;
    return l;
}

SavedLink StoreHarness::aged(const QString& title, const QString& url, const QString& folder, qint64 ageSeconds) const
{
    // Relative to the harness clock: an ageSeconds of 3600 gives a link saved one hour before
    // clock.now().
    SavedLink l = SavedLink::make(url, title, folder, clock.now().addSecs(-ageSeconds));
    l.updatedAt = l.savedAt;
    return l;
}

QStringList StoreHarness::titles(const LinkRows& links)
{
    QStringList out;
    // Titles keep the order of the rows.
    for (const SavedLink& l : links)
        out << l.title;
    return out;
}

QList<QUuid> StoreHarness::ids(const LinkRows& links)
{
    QList<QUuid> out;
    for (const SavedLink& l : links)
        out.append(l.id);
    return out;
}
