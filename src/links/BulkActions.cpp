/*
 * The static helpers work out the bar's state and texts. They take the pane's shown list and the
 * picked ids and turn them into the bar's links, their ids, their read state and their move
 * targets. The instance methods then act on a list of links, usually the one barLinks() produced,
 * through the store, clipboard and notice it was built with. It holds those three as references,
 * so they must outlive it. Counts passed to the text helpers are expected to be the size of the
 * bar's links, not of the whole pick.
 */
#include "links/BulkActions.h"

#include "linkactions/Pasteboard.h"
#include "store/LinkArchive.h"
#include "store/LinkEdits.h"
#include "store/LinkStore.h"
#include "store/Notice.h"

// The listed actions answer true. Open, Copy, SetRead and DeleteForever break out to the final
// false, and so does any enum value the switch does not name.
bool BulkActions::clearsPick(Action action)
{
    switch (action) {
    case Action::Clear:
    case Action::Move:
    case Action::NewFolder:
    case Action::Resort:
    case Action::Archive:
    case Action::Restore:
        return true;
    case Action::Open:
    case Action::Copy:
    case Action::SetRead:
    case Action::DeleteForever:
        break;
    }
    return false;
}

// Iterating the shown list, not the pick, is what drops picks the search hides and keeps the
// list's order.
QList<SavedLink> BulkActions::barLinks(const LinkRows& sectionList, const QSet<QUuid>& picked)
{
    QList<SavedLink> out;
    for (const SavedLink& link : sectionList) {
        if (picked.contains(link.id))
            out.append(link);
    }
    return out;
}

QSet<QUuid> BulkActions::ids(const QList<SavedLink>& links)
{
    QSet<QUuid> out;
    for (const SavedLink& link : links)
        out.insert(link.id);
    return out;
}

bool BulkActions::allRead(const QList<SavedLink>& links)
{
    return std::all_of(links.cbegin(), links.cend(), [](const SavedLink& l) { return l.openedAt.has_value(); });
}

QStringList BulkActions::moveTargets(const QStringList& folderNames, const QList<SavedLink>& links)
{
    // Without this return, all_of over no links would be true for every folder and drop them all.
    if (links.isEmpty())
        return {};
    QStringList out;
    // A folder is dropped only when every link is in it. Links in A and B with folders A, B, C
    // keep all three. Two links both in A give B, C.
    for (const QString& name : folderNames) {
        const bool allIn =
            std::all_of(links.cbegin(), links.cend(), [&](const SavedLink& l) { return l.folder == name; });
        if (!allIn)
            out.append(name);
    }
    return out;
}

QString BulkActions::countText(qsizetype count)
{
    return QStringLiteral("%1 selected").arg(count);
}

QString BulkActions::openTitle(qsizetype count)
{
    return QStringLiteral("Open %1 links?").arg(count);
}

QString BulkActions::openAction(qsizetype count)
{
    return QStringLiteral("Open %1 Tabs").arg(count);
}

QString BulkActions::deleteTitle(qsizetype count)
{
    return count == 1 ? QStringLiteral("Delete this link forever?")
                      : QStringLiteral("Delete %1 links forever?").arg(count);
}

QString BulkActions::deleteAction(qsizetype count)
{
    return count == 1 ? QStringLiteral("Delete Forever") : QStringLiteral("Delete %1 Links Forever").arg(count);
}

QString BulkActions::emptyAction(qsizetype archivedCount)
{
    // The second arg fills the plural suffix: 1 gives "Link", 0 or 7 give "Links".
    return QStringLiteral("Delete %1 Link%2 Forever").arg(archivedCount).arg(archivedCount == 1 ? "" : "s");
}

QString BulkActions::copiedText(qsizetype count)
{
    return QStringLiteral("Copied %1 links").arg(count);
}

BulkActions::BulkActions(LinkStore& store, Pasteboard& pasteboard, Notice& notice)
    : m_store(store), m_pasteboard(pasteboard), m_notice(notice)
{}

void BulkActions::open(const QList<SavedLink>& links)
{
    for (const SavedLink& link : links)
        m_store.edits().open(link);
}

void BulkActions::copy(const QList<SavedLink>& links)
{
    QStringList addresses;
    for (const SavedLink& link : links)
        addresses << link.url;
    // Joined with newlines and no trailing one. An empty list still replaces the clipboard with
    // empty text and shows "Copied 0 links".
    m_pasteboard.setPlainText(addresses.join(QLatin1Char('\n')));
    m_notice.show(QStringLiteral("copy-duotone"), copiedText(links.size()), {});
}

QSet<QUuid> BulkActions::deleteForever(const QSet<QUuid>& ids)
{
    QSet<QUuid> still;
    // Each id is looked up again now. Ids the store no longer finds, or whose link is no longer
    // archived, are left out of both the deletion and the answer.
    for (const QUuid& id : ids) {
        const SavedLink* link = m_store.find(id);
        if (link && link->archivedAt)
            still.insert(id);
    }
    // The archive is not called at all when nothing is left to delete.
    if (!still.isEmpty())
        m_store.linkArchive().deleteForever(still);
    return still;
}

void BulkActions::emptyArchive()
{
    m_store.linkArchive().emptyArchive();
}
