#include "widgets/MoveToMenu.h"

#include "base/ShownText.h"
#include "linkactions/MoveTargets.h"
#include "store/LinkStore.h"

#include <QPointer>

QString MoveToMenu::itemText(const QString& name, const QMenu& menu)
{
    // Without the marks that isolate the name: the menus draw every title isolated, and a screen reader reads the
    // item's text as it is.
    const QString line = ShownText::oneLine(name);
    QString text = QFontMetrics(menu.font()).elidedText(line.mid(1, line.size() - 2), Qt::ElideRight, kNameWidth);
    // Folder names are the user's text: an ampersand must not become a mnemonic.
    return text.replace(u'&', QStringLiteral("&&"));
}

MoveToMenu::MoveToMenu(LinkStore& store, const SavedLink& link, std::function<void()> onNewFolder, QWidget* parent)
    : QMenu(QStringLiteral("Move to"), parent)
{
    QPointer<LinkStore> guarded(&store);
    for (const QString& name : moveTargets(store.folderNames(), link)) {
        QAction* action = addAction(itemText(name, *this));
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
