/*
 * Encodes a dragged pin as its id text and turns a drop back into a Pins::movePin call. Drops
 * whose first string does not parse as an id are refused.
 */
#include "sidebar/PinReorder.h"

#include "store/Pins.h"
#include "store/SavedLink.h"

QString PinReorder::payload(const SavedLink& link)
{
    return SavedLink::idText(link.id);
}

bool PinReorder::drop(Pins& pins, const QStringList& strings, const SavedLink& target)
{
    if (strings.isEmpty())
        return false;
    const std::optional<QUuid> moving = SavedLink::parseId(strings.first());
    if (!moving)
        return false;
    pins.movePin(*moving, target.id);
    return true;
}
