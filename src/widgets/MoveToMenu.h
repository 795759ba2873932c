#pragma once

#include "store/SavedLink.h"

#include <QMenu>
#include <functional>

class LinkStore;

// The "Move to" menu of a link: one item per folder of the store but the link's own (never Inbox), each
// moving the link there through the store (which confirms with Undo), then, only when the caller gives a
// way to start a new folder, a separator and "New Folder…".
class MoveToMenu : public QMenu
{
    Q_OBJECT
public:
    // The widest a folder's name is drawn in a menu; a longer one ends in an ellipsis.
    static constexpr int kNameWidth = 320;

    MoveToMenu(LinkStore& store, const SavedLink& link, std::function<void()> onNewFolder = {},
               QWidget* parent = nullptr);

    // A folder's name as the title of a menu item of `menu`: one line without direction controls (the menu
    // draws it isolated, as rows draw names), shortened with an ellipsis past kNameWidth, its ampersands shown as
    // they are.
    static QString itemText(const QString& name, const QMenu& menu);
};
