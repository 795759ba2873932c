#pragma once

#include <QWidget>

// Shows which control the keyboard is on, for every control that draws no ring of its own: while the focus came
// by Tab or Shift+Tab, a ring lies over the focused control (a click leaves none). Controls that draw their own
// ring (those that keep a KeyboardFocus), text fields, which show their caret, and lists, which show their
// selection, get none. The ring is a child of the control, so it moves, scrolls, clips and hides with it; it
// takes no clicks and no focus.
class FocusRing : public QWidget
{
    Q_OBJECT
public:
    // Starts following the application's focus; only the first call does anything.
    static void install();

    explicit FocusRing(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
