#pragma once

#include "design/ControlStyles.h"

#include <QPointer>
#include <QProxyStyle>

class QAction;
class QMenu;
class QPainter;
class QScrollBar;

// The application's style: Fusion, with the two stock parts every window shows drawn in the design's look.
//
// Menus (context menus, the sort and move-to menus, the gear and the tray menu wherever Qt draws it) lie on a
// card with a border and corners of 10 points, 5 points inside; an item is 26 points high with 10 points on
// each side, the pointer's item washed with the accent in a rounded rectangle, a check mark in the accent
// for the chosen item of a choice, the key hint after a tab in the muted colour as the key helper names the
// keys, separators as one-point lines, and the items marked destructive in the danger colour. Titles are drawn
// as one isolated line without direction controls, as rows draw a user's names. With no compositing manager
// the corners are cut by a mask instead of drawn over a clear background.
//
// Scroll bars lie over the content they scroll, take none of its width, and show only while it scrolls, while
// the pointer rests on them and for a moment after either (then they fade); the thumb is a thin capsule that
// thickens under the pointer. Fading follows the motion switch; the wait runs on the design's scheduler.
class DesignStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Reads the installed design at every use: with none, menus and scroll bars draw light and nothing fades.
    DesignStyle();

    // Marks a menu item as destructive: its title is drawn in the danger colour.
    static void markDestructive(QAction* action);
    // How much of a scroll bar shows now, from 0 (hidden) to 1.
    static double scrollBarOpacity(const QScrollBar* bar);
    // Shows a scroll bar as a scroll would, for a moment.
    static void flashScrollBar(QScrollBar* bar);
    // Draws a scroll bar's thumb, the capsule `thumb`, at `opacity`: for views that draw their own indicator
    // over their content from a hidden bar (whose opacity follows scrolls the same way).
    static void paintThumb(QPainter& painter, const QRectF& thumb, const class Look& look, double opacity);

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

private:
    void drawMenuItem(const class QStyleOptionMenuItem& item, QPainter& painter, const QWidget* widget) const;
    bool roundedMenus() const;
};
