#pragma once

#include <QList>

// Gives `list` a buffer of its own with room at its front, as its first prepend would, so that items later
// put at its front cost a step each instead of a copy of the list. Done at a quiet moment, it spares that copy
// to whatever is waited for.
template <typename T> void makeFrontRoom(QList<T>& list)
{
    if (list.isEmpty())
        return;
    // A list grows at the end it is added at; taking the first item out again keeps the room it made.
    list.prepend(T());
    list.removeFirst();
}
