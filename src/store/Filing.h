#pragma once

#include "base/Tab.h"
#include "store/SavedLink.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <functional>
#include <optional>

class LinkStore;

// Files links waiting in Inbox into folders, later and one at a time, on the main thread. Each run re-reads
// the stored link before it acts, so a link moved, filed or deleted meanwhile is left alone.
class Filing
{
public:
    virtual ~Filing() = default;
    // Files what the store asks to be filed and writes the summaries it asks for, from now on. The filing
    // must outlive the store.
    void follow(LinkStore& store);
    // Called by follow(): a filing that gathers what it needs from the library may start on it here, so that
    // the first link saved does not wait for it.
    virtual void followed(LinkStore&) {}
    // Starts filing `batch` and returns at once. `allowNew`: a new folder may be made for a link.
    virtual void sort(LinkStore& store, const QList<SavedLink>& batch, bool allowNew) = 0;
    // Files `batch`, links the user sent back through filing (new folders allowed). `from`: the folder each link
    // was in before; a filing that cannot tell where a link belongs may leave it there. Files them as any batch
    // unless overridden.
    virtual void sortAgain(LinkStore& store, const QList<SavedLink>& batch, const QHash<QUuid, QString>& from)
    {
        Q_UNUSED(from);
        sort(store, batch, true);
    }
    // True when one-sentence summaries can be written (the on-device model is available).
    virtual bool canSummarise() const = 0;
    // A summary of the page, or nothing and why (a sentence for the user; empty when there is nothing to say);
    // `done` runs once, later, on the main thread.
    using SummaryDone = std::function<void(std::optional<QString> summary, QString failure)>;
    virtual void summarise(const Tab& tab, SummaryDone done) = 0;
};
