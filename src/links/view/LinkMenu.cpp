/*
 * Builds one link's context menu from actions whose closures capture only what they use. Those are
 * guarded pointers to the store and nav, plain pointers to the pasteboard and notice, and a copy
 * of the link or its id. Pinning and archiving are offered only for links not archived, and
 * restoring and deleting only for archived ones.
 */
#include "links/view/LinkMenu.h"

#include "design/DesignStyle.h"
#include "linkactions/CopyLink.h"
#include "navigation/LibraryNav.h"
#include "store/LinkStore.h"
#include "widgets/MoveToMenu.h"

#include <QPointer>

namespace {

// Text of the user's (a source or folder name) shown in a menu: an ampersand must not become a mnemonic.
QString menuText(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace

QString LinkMenu::openInLabel(const SavedLink& link)
{
    return link.source ? QStringLiteral("Open in ") + *link.source : QStringLiteral("Open in Browser");
}

LinkMenu::LinkMenu(const Services& services, const SavedLink& link, QWidget* parent) : QMenu(parent)
{
    // QPointer becomes null if the store or nav is destroyed while the menu is open, and each
    // action checks for that before acting. The pasteboard and notice are held as plain pointers
    // with no check.
    QPointer<LinkStore> store(&services.store);
    QPointer<LibraryNav> nav(&services.nav);
    Pasteboard* pasteboard = &services.pasteboard;
    Notice* notice = &services.notice;
    const auto add = [this](const QString& label, std::function<void()> action) {
        QAction* item = addAction(label);
        connect(item, &QAction::triggered, this, std::move(action));
        return item;
    };

    add(QStringLiteral("Open"), [nav, id = link.id] {
        if (nav)
            nav->setViewing(id);
    });
    // The link is captured by value, so the action works on the link as it was when the menu was
    // built.
    add(menuText(openInLabel(link)), [store, link] {
        if (store)
            store->edits().open(link);
    });
    add(QStringLiteral("Copy Link"), [link, pasteboard, notice] { copyLink(link, *pasteboard, *notice); });
    if (!link.archivedAt) {
        add(link.pin ? QStringLiteral("Unpin") : QStringLiteral("Pin to Favorites"), [store, link] {
            if (store)
                store->pins().togglePin(link);
        });
    }
    std::function<void()> onNewFolder;
    // The move menu gets a new-folder callback only when the window supplies one. The callback
    // passes a set holding just this link's id.
    if (services.newFolderFor)
        onNewFolder = [newFolderFor = services.newFolderFor, id = link.id] { newFolderFor({id}); };
    addMenu(new MoveToMenu(services.store, link, std::move(onNewFolder), this));
    addSeparator();
    if (!link.archivedAt) {
        DesignStyle::markDestructive(add(QStringLiteral("Move to Archive"), [store, link] {
            if (store)
                store->linkArchive().archive(link);
        }));
    } else {
        add(QStringLiteral("Restore"), [store, link] {
            if (store)
                store->linkArchive().restore(link, false);
        });
        DesignStyle::markDestructive(
            add(QStringLiteral("Delete Forever…"), [deleteForever = services.deleteForever, id = link.id] {
                if (deleteForever)
                    deleteForever({id});
            }));
    }
}
