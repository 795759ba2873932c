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
    MoveToMenu(LinkStore& store, const SavedLink& link, std::function<void()> onNewFolder = {},
               QWidget* parent = nullptr);
};
