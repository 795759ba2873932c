#pragma once

#include "store/SavedLink.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <set>
#include <vector>

class LinkChanges;

// How many of a list's links nap (unopened, not archived, saved long ago), kept as the library changes: each
// change costs the links it touched, not a walk of the list. Links fall asleep as time passes; those still
// awake are kept by the time they were saved, so a later count takes in those that fell asleep since.
class NapTally
{
public:
    // Whether a link belongs to the list counted.
    using Member = std::function<bool(const SavedLink&)>;

    // Counts afresh the links of `links` at `positions`.
    void recount(const QList<SavedLink>& links, const std::vector<qsizetype>& positions, const QDateTime& now);
    // Takes in one change of `links` that can be followed (not a whole one): links added and links edited,
    // each counted out as it was and in as it is, when `member` says it belongs to the list.
    void follow(const QList<SavedLink>& links, const LinkChanges& changes, const Member& member);
    // The napping links at `now`.
    qsizetype count(const QDateTime& now);

private:
    void take(const SavedLink& link, int by);

    qsizetype m_napping = 0;
    QDateTime m_now;
    // When each unopened, unarchived link of the list that did not nap at m_now was saved.
    std::multiset<QDateTime> m_awake;
};
