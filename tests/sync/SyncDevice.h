#pragma once

#include "base/Defaults.h"
#include "store/LinkStore.h"
#include "support/FakeScheduler.h"
#include "support/SimCloud.h"
#include "support/TestDirs.h"
#include "sync/AppActivity.h"
#include "sync/SyncClock.h"
#include "sync/SyncEngine.h"
#include "sync/SyncStatus.h"

#include <QFile>
#include <memory>

// The store with its list edits and write step in reach, standing in for the operations that edit links.
class OpenStore : public LinkStore
{
public:
    using LinkStore::editLink;
    using LinkStore::editLinks;
    using LinkStore::LinkStore;
    using LinkStore::persist;
};

// One machine: its own data folder, defaults, clock and scheduler, a store and a sync engine on a sync
// container. quit() and launch() again is a relaunch over the same folder and defaults.
struct SyncMachine
{
    static inline const QDateTime kStart = QDateTime::fromString("2026-02-01T10:00:00Z", Qt::ISODate);

    SyncContainer& container;
    TestDir dir;
    FakeClock clock{kStart};
    FakeScheduler scheduler{clock};
    Defaults defaults;
    SyncClock syncClock{defaults, clock, scheduler};
    SyncStatus status;
    AppActivity activity;
    std::unique_ptr<SyncEngine> engine;
    std::unique_ptr<OpenStore> store;
    // The engine writes its state file on a thread of its own, as the application has it.
    bool writeInBackground = false;
    // The store writes the library on a thread of its own, as the application has it.
    bool storeWritesInBackground = false;

    explicit SyncMachine(SyncContainer& syncContainer, bool syncOn = true) : container(syncContainer)
    {
        defaults.setValue(SyncEngine::kSettingKey, syncOn);
    }
    ~SyncMachine() { quit(); }

    QString metaPath() const { return dir.file("sync-engine.json"); }
    QByteArray metaFile() const { return dir.read("sync-engine.json"); }

    // Makes the engine and the store and starts sync, as the application does at launch; runs what start
    // set going (the first check).
    void launch(bool entitled = true)
    {
        engine = std::make_unique<SyncEngine>(SyncEngine::Services{defaults, clock, scheduler, status, metaPath(),
                                                                   entitled ? &container : nullptr, &activity,
                                                                   writeInBackground});
        store = std::make_unique<OpenStore>(
            LinkStore::Services{defaults, clock, scheduler, dir.path(), &syncClock, storeWritesInBackground});
        engine->setStore(store.get());
        store->start();
        syncClock.setQueue([e = QPointer<SyncEngine>(engine.get())] {
            if (e)
                e->noteSettingsChanged();
        });
        engine->start();
        scheduler.runDue();
    }
    void quit()
    {
        store.reset();
        engine.reset();
    }

    // One whole check, as a trigger would start it.
    void sync()
    {
        engine->fetchNow();
        scheduler.runDue();
    }
    void wait(std::chrono::milliseconds time) { scheduler.advance(time); }

    SavedLink add(const QString& title, const QString& folder = QStringLiteral("Inbox"))
    {
        SavedLink link = SavedLink::make("https://" + title + ".example/", title, folder, clock.now());
        store->editLinks([&](QList<SavedLink>& links) {
            links.prepend(link);
            return true;
        });
        store->persist();
        scheduler.runDue();
        return link;
    }
    void edit(const QUuid& id, const std::function<void(SavedLink&)>& change)
    {
        store->editLink(id, change);
        store->persist();
        scheduler.runDue();
    }
    void remove(const QUuid& id)
    {
        store->editLinks([&](QList<SavedLink>& links) { return links.removeIf([&](auto& l) { return l.id == id; }); });
        store->persist();
        scheduler.runDue();
    }
    std::optional<SavedLink> find(const QUuid& id) const
    {
        for (const SavedLink& l : store->links()) {
            if (l.id == id)
                return l;
        }
        return std::nullopt;
    }
};

// A machine on a device of the simulated cloud.
struct SyncDevice : SyncMachine
{
    SimCloud::Device& cloud;

    explicit SyncDevice(SimCloud::Device& device, bool syncOn = true) : SyncMachine(device, syncOn), cloud(device) {}

    QList<PendingRecordZoneChange> pending() const
    {
        auto backend = cloud.engine();
        return backend ? backend->pendingRecordZoneChanges() : QList<PendingRecordZoneChange>();
    }
};
