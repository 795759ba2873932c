#pragma once

#include "store/SavedLink.h"

#include <QList>

class LinkStore;

// Files links waiting in Inbox into folders, later and one at a time, on the main thread. Each run re-reads
// the stored link before it acts, so a link moved, filed or deleted meanwhile is left alone.
class Filing
{
public:
    virtual ~Filing() = default;
    // Starts filing `batch` and returns at once. `allowNew`: a new folder may be made for a link.
    virtual void sort(LinkStore& store, const QList<SavedLink>& batch, bool allowNew) = 0;
};
