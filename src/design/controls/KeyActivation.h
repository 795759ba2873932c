#pragma once

// The keys every control answers the same way, as on the Qt/KDE and GNOME desktops: Return and Enter press the
// focused button, as Space does, and a control that is not a button answers Return itself; the Menu key and
// Shift+F10 open the focused widget's context menu with the reason Keyboard, at the point its
// inputMethodQuery(Qt::ImCursorRectangle) names, so a widget of several items answers the one the keyboard is on
// there and its handler finds that item by the event's position. Installed once for the application
// (Design::install does it).
#include <QList>

class QWidget;

namespace KeyActivation {

// Starts answering; only the first call does anything.
void install();

// Return inside `area` is the area's own (its default action), even on a focused button there; Space still
// presses the button.
void keepReturn(QWidget* area);

// Gives the controls inside `area` the Tab order of their places: the order of its layouts, top to bottom and
// left to right as they lay them out (a scroll area's content where the area stands), then the children that no
// layout places. Call it whenever the area's controls are made anew.
void orderByLayout(QWidget* area);

// Regions of a window that F6 moves between (the library's sidebar, list and inspector). The focus goes to the
// control that last had it in the region, else to the region's home (the list of a pane, the viewer's page; a
// home needs no Tab stop of its own), else to its first control reached with Tab.
void markHome(QWidget* widget);
// Where the focus goes in `region`, or none when nothing there takes it.
QWidget* focusIn(QWidget* region, QWidget* last);
// The region that `regions` lists after (or before) the one holding `focus`, wrapping round and skipping the
// hidden ones and those where nothing takes the focus; none when there is no such region.
QWidget* nextRegion(const QList<QWidget*>& regions, const QWidget* focus, bool forward);

} // namespace KeyActivation
