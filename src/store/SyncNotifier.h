#pragma once

#include <QList>
#include <QUuid>

// What the library's write step tells the sync engine after every write: the ids of links that are new or
// changed since the last write (in list order) and the ids of links deleted since then. Called on every
// write, also with two empty lists; an engine that is not running ignores it.
class SyncNotifier
{
public:
    virtual ~SyncNotifier() = default;
    virtual void noteLocalChanges(const QList<QUuid>& saved, const QList<QUuid>& deleted) = 0;
};

// Notes changes nowhere: the stand-in until a sync engine is plugged in.
class NoSyncNotifier final : public SyncNotifier
{
public:
    void noteLocalChanges(const QList<QUuid>&, const QList<QUuid>&) override {}
};
