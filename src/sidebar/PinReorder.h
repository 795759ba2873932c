#pragma once

#include <QString>
#include <QStringList>

class Pins;
struct SavedLink;

// Reordering pinned links by dragging one onto another. The drag carries only the dragged link's id as plain
// text, so anything that can drop text can drop onto a pin; the rule below decides what a drop does. Used by
// every view that lists pinned links in pin order.
class PinReorder
{
public:
    PinReorder() = delete;

    // What a drag of `link` carries: its id in the canonical upper-case UUID text.
    static QString payload(const SavedLink& link);

    // A drop of `strings` onto the pinned link `target`. Refused (false, nothing changes) when there is no
    // string or the first is not a UUID; otherwise the link with that id takes the target's place in pin
    // order and the drop is accepted (true), also when the store ignores it because either link is not pinned.
    static bool drop(Pins& pins, const QStringList& strings, const SavedLink& target);
};
