#pragma once

#include <QHash>
#include <QList>
#include <QUuid>

class LinkStore;
struct SavedLink;

// Where each link sits in the store's list, by id: made once and kept while the list stands, so sync looks a
// received or sent record's link up without scanning, batch after batch. It tells a stale table by the
// store's revision; an edit that keeps every link where it was says so with kept().
class SyncLinkIndex
{
public:
    // The position of the first link with `id` in the store's list, or -1.
    qsizetype position(const LinkStore& store, const QUuid& id);
    // The first link with `id`, or nothing; valid until the list next changes.
    const SavedLink* find(const LinkStore& store, const QUuid& id);
    // An edit in place took the list from revision `before` to the store's revision now: every position
    // still holds, if it held before.
    void kept(const LinkStore& store, quint64 before);

private:
    QHash<QUuid, qsizetype> m_positions;
    quint64 m_revision = 0;
    bool m_made = false;
    bool m_unique = false; // no two links share an id
    qsizetype m_last = -1; // the position found last
};
