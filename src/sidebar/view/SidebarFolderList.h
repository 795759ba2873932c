#pragma once

#include "motion/Tween.h"
#include "sidebar/SidebarFolderRows.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>

class FrameTicker;
class IconMotion;
class KeyboardFocus;
class LibrarySidebar;
class QMenu;

// The sidebar's folder list: "All folders" and a row per folder, painted from a SidebarFolderRows model, only
// the rows in sight, so fifty thousand folders cost what ten do. Each row looks and answers as the sidebar's
// other navigation rows: a click chooses its section, the pointer hovers it, a folder's context menu edits or
// deletes it, collapsed rows carry their counts in tooltips. For the keyboard the list is a run of rows as the
// buttons around it are: Tab, Shift+Tab and the arrows go from row to row and on out of the list, Return and
// Space choose the row, and the row the keyboard is on wears the focus ring and is brought into sight.
class SidebarFolderList : public QWidget
{
    Q_OBJECT
public:
    SidebarFolderList(LibrarySidebar& sidebar, QWidget* parent = nullptr);
    ~SidebarFolderList() override;

    LibrarySidebar& sidebar() const { return m_sidebar; }
    SidebarFolderRows& model() { return m_model; }
    const SidebarFolderRows& model() const { return m_model; }
    // Where the row `index` lies, in the list's coordinates.
    QRect rowRect(int index) const;
    // The row at `point`, or -1.
    int rowAt(const QPoint& point) const;
    // The row the keyboard is on.
    int current() const { return m_current; }
    // The row of `section` chose it again: its icon plays its beats once for each new count.
    void setBumps(const LibrarySection& section, int bumps);
    // The icon's scale of the row `index` now, as SidebarNavRow::iconScale says.
    double iconScale(int index) const;
    // The sidebar's hover, layout or selection changed.
    void refresh();
    // The context menu of the row `index`, made afresh (the caller owns it); none for "All folders".
    QMenu* makeMenu(int index, QWidget* parent);

    QSize sizeHint() const override;
    // The keyboard's row, for its context menu.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // The row the keyboard went to: `rect`, in the list's coordinates, should be in sight.
    void sightWanted(const QRect& rect);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void rowsReset();
    // Rows `first` to `last` came (`came`) or went: the rows after them move, and the keyboard's and the
    // pointer's rows stay on the rows they were on.
    void rowsMoved(int first, int last, bool came);
    // Drops what was kept for rows that are gone.
    void forgetGone();
    void rowsChanged(const QModelIndex& first, const QModelIndex& last);
    void countChanged(int index, qsizetype before);
    void setCurrent(int index);
    void point(int index);
    void tellFocus();
    bool hoverMoving() const;

    LibrarySidebar& m_sidebar;
    SidebarFolderRows& m_model;
    // The hover strength of rows that are or were hovered lately, by section; settled rows at 0 are dropped.
    QHash<LibrarySection, std::shared_ptr<Tween>> m_hover;
    QHash<LibrarySection, IconMotion*> m_motions;
    FrameTicker* m_ticker;
    KeyboardFocus* m_keyboardFocus;
    QMetaObject::Connection m_focusWatch;
    QPointer<QWidget> m_focusBefore; // the widget that had the focus before the list, or last before now
    int m_current = 0;
    int m_pointed = -1;
    int m_pressed = -1;
    int m_counted = -1; // the row whose count alone changed, drawn already, until its dataChanged
};
