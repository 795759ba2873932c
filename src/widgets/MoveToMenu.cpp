#include "widgets/MoveToMenu.h"

#include "linkactions/MoveTargets.h"
#include "store/LinkStore.h"

#include <QPointer>

MoveToMenu::MoveToMenu(LinkStore& store, const SavedLink& link, std::function<void()> onNewFolder, QWidget* parent)
    : QMenu(QStringLiteral("Move to"), parent)
{
    QPointer<LinkStore> guarded(&store);
    for (const QString& name : moveTargets(store.folderNames(), link)) {
        // Folder names are the user's text: an ampersand must not become a mnemonic.
        QAction* action = addAction(QString(name).replace(u'&', QStringLiteral("&&")));
        connect(action, &QAction::triggered, this, [guarded, link, name] {
            if (guarded)
                guarded->edits().move(link, name);
        });
    }
    if (onNewFolder) {
        addSeparator();
        QAction* action = addAction(QStringLiteral("New Folder…"));
        connect(action, &QAction::triggered, this, [onNewFolder = std::move(onNewFolder)] { onNewFolder(); });
    }
}
