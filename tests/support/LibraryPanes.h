#pragma once

#include "app/librarywindow/LibraryWindow.h"

// The panes a library window shows now, told apart by where the window puts them: the sidebar against its left
// edge, the content after the hairline, and the 290-point inspector, when there is one, against its right edge.
// A pane being replaced is hidden at once, so only the shown ones count; overlays (sheets, notices, the
// cross-fade) and the expand button are not as high as the window or stand elsewhere.
struct LibraryPanes
{
    QWidget* sidebar = nullptr;
    QWidget* content = nullptr;
    QWidget* inspector = nullptr;
};

inline LibraryPanes shownPanes(const LibraryWindow& window)
{
    LibraryPanes panes;
    const int contentLeft = window.sidebarWidth() + 1;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden() || child->isWindow() || child->y() != 0 || child->height() != window.height())
            continue;
        if (child->x() == 0 && child->width() == window.sidebarWidth())
            panes.sidebar = child;
        else if (child->x() == contentLeft)
            panes.content = child;
        else if (child->width() == LibraryWindow::kInspectorWidth && child->geometry().right() == window.width() - 1)
            panes.inspector = child;
    }
    return panes;
}
