#pragma once

#include "design/controls/ControlKit.h"
#include "motion/Tween.h"
#include "navigation/SettingsTab.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class FrameTicker;
class Hover;
class LibraryNav;

// One tab of the strip: the tab's duotone icon (17 points, accent when selected, muted otherwise) and 7
// points after it the title (13 points, semibold ink when selected, medium quiet otherwise), 12 points of
// padding on each side, 40 high. Tabs not selected wash under the pointer.
class SettingsTabButton : public QAbstractButton
{
    Q_OBJECT
public:
    SettingsTabButton(SettingsTab tab, const ControlKit& kit, QWidget* parent = nullptr);

    SettingsTab tab() const { return m_tab; }
    void setSelected(bool selected);
    bool selected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SettingsTab m_tab;
    bool m_selected = false;
    Hover* m_hover;
};

// The strip of the five tabs, 4 points apart after 20 points of padding, with a hairline along its bottom and
// a 2-point accent underline under the selected tab that slides to a newly selected tab on the place spring
// (jumps with motion reduced). A click selects through the navigation state.
class SettingsTabStrip : public QWidget
{
    Q_OBJECT
public:
    SettingsTabStrip(LibraryNav& nav, const ControlKit& kit, QWidget* parent = nullptr);

    SettingsTabButton* button(SettingsTab tab) const { return m_buttons[int(tab)]; }
    // Where the underline is drawn now.
    QRectF underlineRect() const;
    bool sliding() const { return m_slide.moving(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void select(SettingsTab tab);
    QRectF targetRect() const;

    LibraryNav& m_nav;
    const ControlKit m_kit;
    QList<SettingsTabButton*> m_buttons;
    SettingsTab m_tab; // the tab the underline stands under, or heads to
    QRectF m_from;
    Tween m_slide; // 0 at m_from, 1 under the selected tab
    FrameTicker* m_ticker;
};
