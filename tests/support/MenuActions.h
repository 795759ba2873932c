#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>

// A menu as a test reads it, without showing it.
namespace MenuActions {

// The items' texts in order, a separator as "—"; a submenu by its title.
inline QStringList texts(const QMenu& menu)
{
    QStringList out;
    for (const QAction* action : menu.actions())
        out << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return out;
}

// The first item with exactly this text, looked for in submenus too; nothing when there is none.
inline QAction* find(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
        if (action->menu()) {
            if (QAction* inner = find(*action->menu(), text))
                return inner;
        }
    }
    return nullptr;
}

} // namespace MenuActions
