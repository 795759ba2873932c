#pragma once

#include "store/LinkRows.h"
#include "store/SavedLink.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

class LinkStore;
class Notice;
class Pasteboard;

// What the links pane's bulk bar does to the picked links, and its texts. The bar acts only on the picked
// links the pane shows ("the bar's links"): a pick hidden by the search takes no part, and every count the
// bar, its dialogs and the window's summary column show is of those links. Main thread only.
class BulkActions
{
public:
    // Up to this many links open without asking first.
    static constexpr qsizetype kOpenWithoutAsking = 10;
    static constexpr auto kClearHelp = "Clear the selection (Esc)";
    static constexpr auto kOpenMessage = "Each one opens in its own browser tab.";
    static constexpr auto kCantUndo = "This can't be undone.";
    static constexpr auto kEmptyTitle = "Empty the Archive?";

    enum class Action
    {
        Clear,
        Open,
        Copy,
        Move,
        NewFolder,
        Resort,
        SetRead,
        Archive,
        Restore,
        DeleteForever, // asks first; a confirmed delete takes only the deleted links out of the pick
    };
    // Whether the action empties the pick once done.
    static bool clearsPick(Action action);

    // The links of `sectionList`, in its order, whose id is picked.
    static QList<SavedLink> barLinks(const LinkRows& sectionList, const QSet<QUuid>& picked);
    static QSet<QUuid> ids(const QList<SavedLink>& links);
    // No link is unread (true for none): the bar offers "Mark unread".
    static bool allRead(const QList<SavedLink>& links);
    // `folderNames` in order, without a folder that every one of `links` is in; nothing for no links.
    static QStringList moveTargets(const QStringList& folderNames, const QList<SavedLink>& links);

    static QString countText(qsizetype count); // "3 selected"
    static bool asksBeforeOpening(qsizetype count) { return count > kOpenWithoutAsking; }
    static QString openTitle(qsizetype count);           // "Open 11 links?"
    static QString openAction(qsizetype count);          // "Open 11 Tabs"
    static QString deleteTitle(qsizetype count);         // "Delete this link forever?", "Delete 3 links forever?"
    static QString deleteAction(qsizetype count);        // "Delete Forever", "Delete 3 Links Forever"
    static QString emptyAction(qsizetype archivedCount); // "Delete 1 Link Forever", "Delete 7 Links Forever"
    static QString copiedText(qsizetype count);          // "Copied 3 links", one link included

    BulkActions(LinkStore& store, Pasteboard& pasteboard, Notice& notice);

    // Opens each link in the order given.
    void open(const QList<SavedLink>& links);
    // Puts the addresses on the clipboard, one a line, and says how many.
    void copy(const QList<SavedLink>& links);
    // Deletes those of `ids` that are still archived now (one may have been restored while the question was
    // open) and answers the ids deleted.
    QSet<QUuid> deleteForever(const QSet<QUuid>& ids);
    // Deletes every link archived now, whatever the search shows.
    void emptyArchive();

private:
    LinkStore& m_store;
    Pasteboard& m_pasteboard;
    Notice& m_notice;
};
