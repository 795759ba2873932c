#pragma once

#include "store/SavedLink.h"

#include <QMenu>
#include <QSet>
#include <functional>

class LibraryNav;
class LinkStore;
class Notice;
class Pasteboard;

// The menu of one link in the links list and grid: open in the viewer or a browser, copy, pin, move to a
// folder (or a new one), and archive, or for an archived link restore or delete for good. It acts on this
// link alone, whatever is selected or picked, and changes neither. "Delete Forever…" only asks: the pane
// confirms before anything is deleted.
class LinkMenu : public QMenu
{
    Q_OBJECT
public:
    struct Services
    {
        LinkStore& store;
        LibraryNav& nav;
        Pasteboard& pasteboard;
        Notice& notice;
        std::function<void(const QSet<QUuid>&)> newFolderFor;  // the window's sheet for a new folder
        std::function<void(const QSet<QUuid>&)> deleteForever; // the pane's confirmation
    };

    LinkMenu(const Services& services, const SavedLink& link, QWidget* parent = nullptr);

    // "Open in Firefox", or "Open in Browser" for a link with no source; the source's text as stored.
    static QString openInLabel(const SavedLink& link);
};
