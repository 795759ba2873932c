#pragma once

#include <QSet>
#include <QUuid>

class LinkStore;
struct SavedLink;

// How links leave the active library: the Archive (kept, restorable), deletion at once, emptying the
// Archive, and the fresh start that clears links and folders. Every change ends with one write, and the
// notice confirming it comes after the write. Main thread only. A link is taken by value: a reference into
// the store's list would not outlive its first change.
class LinkArchive
{
public:
    using Ids = QSet<QUuid>;

    explicit LinkArchive(LinkStore& store) : m_store(store) {}

    // Marks the link archived now; Undo brings it back.
    void archive(SavedLink link);
    // Marks every link of the set archived at one time (again for links archived already); Undo brings back
    // every link of the set, including those that were archived before.
    void archive(const Ids& ids);
    // Brings the link back to its folder, or to Inbox (to be filed again) when that folder no longer exists.
    void restore(SavedLink link, bool quietly = false);
    void restore(const Ids& ids);
    // Removes the link without a word (the Undo of a capture uses this).
    void deleteLink(SavedLink link);
    void deleteForever(SavedLink link);
    void deleteForever(const Ids& ids);
    // Removes every archived link.
    void emptyArchive();
    // "Fresh start": no links, no folder settings, no picked colours, no previews, the Inbox in view.
    // Preferences and the shortcut stay.
    void clearAll();

private:
    LinkStore& m_store;
};
