#pragma once

#include "design/AccessibleFactory.h"

#include <QWidget>

// An item of a list that its owner paints itself: an invisible child laid over the item's place, which takes no
// clicks and no focus and reads as a list item named by what the item shows, so a screen reader finds each
// item of the painted list in the tree.
class ListItemMark final : public QWidget
{
    Q_OBJECT
public:
    explicit ListItemMark(QWidget* list) : QWidget(list)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        installAccessibleFactory<ListItemMark, RoleAccessible<QAccessible::ListItem>>();
    }
};
