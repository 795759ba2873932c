#pragma once

#include "store/SavedLink.h"

#include <QHash>
#include <QList>
#include <functional>

// What one linksChanged() covers, so that whatever is derived from the list can follow the change in a few
// steps instead of being built again from every link. Positions are in the list as it stands when the signal
// comes. A change the store cannot describe (links removed or reordered, a whole list set) is `whole`.
//
// The store's revisions date each description: it covers the edits after revision from() up to to(). A
// follower keeps the revision it reflects and asks step() what to do with each signal, since a follower that
// changes the library while the signal is being sent makes the others hear the later change first.
class LinkChanges
{
public:
    // A link edited in place: where it is and how it was before the first edit this description covers.
    struct Edited
    {
        qsizetype position;
        SavedLink before;
    };

    enum class Step
    {
        Apply,   // follow the additions and edited()
        Rebuild, // derive everything from the list again
        Skip,    // nothing new: a rebuild already took it in
    };

    bool whole() const { return m_whole; }
    // Links this change put at the front of the list (positions 0 to addedFront() - 1) and at its end (the
    // last addedBack() positions). A link that was there before is now addedFront() places further on.
    qsizetype addedFront() const { return m_front; }
    qsizetype addedBack() const { return m_back; }
    // In the order they were first edited; links added by the same change are not among them.
    const QList<Edited>& edited() const { return m_edited; }
    quint64 from() const { return m_from; }
    quint64 to() const { return m_to; }
    // Links were added, or went or moved: whatever holds places in the list must hear of it at once.
    bool movesLinks() const { return m_whole || m_front > 0 || m_back > 0; }
    bool isEmpty() const { return !m_whole && m_front == 0 && m_back == 0 && m_edited.isEmpty(); }

    // What a follower that reflects the list at revision `seen` does with this description; `seen` becomes
    // the revision it reflects once it has done so, `current` being the store's revision now.
    Step step(quint64& seen, quint64 current) const;
    // step() and what follows it: `apply` for a description the follower can follow, `rebuild` when it must
    // derive everything again, also when `apply` answers that it could not follow.
    void take(quint64& seen, quint64 current, const std::function<bool()>& apply,
              const std::function<void()>& rebuild) const;

    // Recording, by the store, as the list changes; `revision` is the store's revision before the edit.
    void begin(quint64 revision);
    void end(quint64 revision) { m_to = revision; }
    // `size` is the list's size after the addition.
    void recordAdded(qsizetype front, qsizetype back, qsizetype size);
    void recordEdited(qsizetype position, const SavedLink& before);
    void recordWhole();
    // Records what turned `before` into `after`: links added at the front and links edited in place, or the
    // whole list when links went or moved.
    void recordDifference(const QList<SavedLink>& before, const QList<SavedLink>& after);

private:
    bool m_whole = false;
    bool m_begun = false;
    qsizetype m_front = 0;
    qsizetype m_back = 0;
    qsizetype m_size = 0; // the list's size after the last addition
    QList<Edited> m_edited;
    QHash<qsizetype, qsizetype> m_editedAt; // position to its place in m_edited
    quint64 m_from = 0;
    quint64 m_to = 0;
};
