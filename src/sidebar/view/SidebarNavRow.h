#pragma once

#include "design/Metrics.h"
#include "motion/Tween.h"
#include "sidebar/SidebarModel.h"

#include <QAbstractButton>
#include <QIcon>
#include <QTransform>
#include <optional>

class FrameTicker;
class Look;
class QPainter;
class IconMotion;
class LibrarySidebar;
class QMenu;

// One navigation row of the library sidebar, 36 points high: the section's icon (or its application's
// image) and, expanded, its title and count. The gliding selection highlight and the hover state belong to
// the sidebar, which every row asks as it paints; the row plays its icon's beats when the sidebar bumps it.
class SidebarNavRow : public QAbstractButton
{
    Q_OBJECT
public:
    // How a row stands as it is drawn: the sidebar's layout, selection, hover and highlight, and its icon's motion.
    struct Paint
    {
        bool collapsed = false;
        bool selected = false;
        bool hovered = false;            // the sidebar's hovered row
        double hover = 0;                // the hover background's strength, 0 to 1
        double iconScale = 1;            // see iconScale()
        QTransform iconMotion;           // the beats' transform of the icon, in the row's coordinates
        std::optional<QRectF> highlight; // the selection highlight's part in the row's coordinates
        double highlightOpacity = 0.15;
        QIcon appImage; // the application's image that stands in for the icon, if any
    };

    SidebarNavRow(LibrarySidebar& sidebar, const SidebarRow& row, QWidget* parent = nullptr);

    // Draws `row` in `bounds` (its top left at the origin): the one drawing of every navigation row, those of
    // widgets and those a list paints alike.
    static void paint(QPainter& painter, const Look& look, const QRectF& bounds, const SidebarRow& row,
                      const Paint& how);
    static QRectF iconRectIn(const QRectF& bounds, bool collapsed);
    // The part of a row in `bounds` to draw again when it changes from `before` to `now`: nothing when it did not
    // change, where its count stands before and after when only the count changed and the title is drawn whole
    // beside both, else the whole row. `selected` as the row is drawn, which sets the title's weight.
    static QRect changedArea(const QRectF& bounds, const SidebarRow& before, const SidebarRow& now, bool collapsed,
                             bool selected);
    // The icon's scale for a row, as iconScale() says.
    static double iconScaleOf(bool selected, bool reducedMotion, double hover);
    // The context menu of a folder row, made afresh (the caller owns it); none for other rows.
    static QMenu* makeMenu(const SidebarRow& row, LibrarySidebar& sidebar, QWidget* parent);

    const SidebarRow& row() const { return m_row; }
    void setRow(const SidebarRow& row);
    // The sidebar's layout or hover changed.
    void refresh();
    // The number of times the row's section was chosen; each change plays the icon's beats once.
    void setBumps(int bumps);
    const IconMotion& iconMotion() const { return *m_motion; }
    // The icon's scale now: 1.06 while hovered and not selected, unless motion is reduced.
    double iconScale() const;
    // The context menu of a folder row, made afresh (the caller owns it); none for other rows.
    QMenu* makeMenu(QWidget* parent);

    QSize sizeHint() const override;
    // Where the icon is drawn, in the row's coordinates.
    QRectF iconRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Where an expanded row's count stands (empty when it shows none) and the room left to its title.
    struct TextPlaces
    {
        QRectF count;
        QRectF title;
    };
    static TextPlaces textPlaces(const QRectF& bounds, const SidebarRow& row, bool collapsed);
    static QFont titleFont(bool selected);

    LibrarySidebar& m_sidebar;
    SidebarRow m_row;
    IconMotion* m_motion;
    Tween m_hover; // 0 at rest, 1 hovered
    FrameTicker* m_ticker;
};
