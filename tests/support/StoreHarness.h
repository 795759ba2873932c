#pragma once

#include "base/Defaults.h"
#include "capture/CaptureController.h"
#include "store/LinkRows.h"
#include "store/LinkStore.h"
#include "support/FakeBrowserPresence.h"
#include "support/FakeClock.h"
#include "support/FakeFrontmostApplication.h"
#include "support/FakeHotKey.h"
#include "support/FakeOnboardingGate.h"
#include "support/FakePreviewSource.h"
#include "support/FakeScheduler.h"
#include "support/FakeTabReader.h"
#include "support/FakeTheme.h"
#include "support/RecordingFiling.h"
#include "support/RecordingNotice.h"
#include "support/RecordingSettingsClock.h"
#include "support/RecordingSoundPlayer.h"
#include "support/RecordingSyncNotifier.h"
#include "support/RecordingToast.h"
#include "support/TestDirs.h"

#include <memory>

// One store in a private data folder with in-memory defaults and a fake for every service it uses, with the
// capture controller over it. Seed the defaults and the library file first, then open() the store.
struct StoreHarness
{
    TestDir dir;
    FakeClock clock{QDateTime::fromSecsSinceEpoch(1769850300, Qt::UTC)}; // 2026-01-31T09:05:00Z
    FakeScheduler scheduler{clock};
    Defaults defaults;
    RecordingSyncNotifier sync;
    FakeTheme theme;
    RecordingSettingsClock settingsClock;
    RecordingNotice notice;
    RecordingToast toast;
    FakeHotKey hotKey;
    FakeFrontmostApplication frontmost;
    FakeOnboardingGate onboarding;
    RecordingFiling filing;
    FakeTabReader tabReader;
    FakeBrowserPresence browsers;
    RecordingSoundPlayer sounds;
    FakePreviewSource previewSource;
    Previews previews{previewSource, defaults, clock, dir.path(), dir.path() + QStringLiteral("/previews")};
    std::unique_ptr<LinkStore> store;
    // Declared after the store, so it goes first.
    std::unique_ptr<CaptureController> capture;

    // Where the store's tables and orders are made (see LinkStore::Services); the pool's threads when missing.
    std::function<void(std::function<void()>)> background;
    LinkStore::Services services();
    // The harness's notice, filing and sync recorder follow `made`, as the application wires its own; the
    // caller then starts it.
    void follow(LinkStore& made);
    CaptureController::Services captureServices();
    // Makes the store, wires and starts it, then makes the capture controller over it.
    LinkStore& open();
    // Makes the capture controller over the store already made.
    CaptureController& openCapture();
    // The capture controller goes, then the store.
    void close();

    // Writes links.json as the store would.
    void writeLinks(const QList<SavedLink>& links) const;

    // A link saved three days before the harness's start, with a fixed address made from `title`.
    static SavedLink link(const QString& title, const QString& folder);
    // A link saved `ageSeconds` before the harness's now.
    SavedLink aged(const QString& title, const QString& url, const QString& folder, qint64 ageSeconds) const;
    static QList<QUuid> ids(const LinkRows& links);
    static QStringList titles(const LinkRows& links);
};
