#pragma once

#include <QList>
#include <QUuid>

class LinkStore;
struct SavedLink;

// The user's favourites: up to twelve active links in an order of the user's choosing. Numbers need not be
// contiguous: a new pin goes after the highest number in use (archived links included), unpinning leaves a
// gap, and reordering renumbers from 0. Main thread only.
class Pins
{
public:
    static constexpr qsizetype kPinLimit = 12;

    explicit Pins(LinkStore& store) : m_store(store) {}

    // The active pinned links by number; equal numbers keep library order.
    QList<SavedLink> pinned() const;
    // Pins a link that has no pin (refused with a notice at the limit), unpins one that has. The link is taken
    // by value: a reference into the store's list would not outlive the change.
    void togglePin(SavedLink link);
    // Drag and drop: `moving` takes the place `target` had, and every active pin is renumbered from 0.
    // Nothing happens when the two are the same or either is not pinned.
    void movePin(const QUuid& moving, const QUuid& target);

private:
    LinkStore& m_store;
};
