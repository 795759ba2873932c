#pragma once

#include "base/Appearance.h"

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class Defaults;
class QAction;
class QDBusConnection;
class QMenu;
class QSystemTrayIcon;
class QWidget;
class StatusNotifierItem;

// The application's item in the desktop's tray: the icon chosen in "menuIcon", present unless "appPresence"
// is exactly "dock". A left click toggles the popover. Its menu opens the popover too, then offers
// "Open Library", "Settings…" and "Quit Brambin". What each of them does is the application's business.
// Where the session bus has a StatusNotifierWatcher (the panels of Wayland desktops, and of X11 desktops that
// host such items) the item is the application's own StatusNotifierItem, whose host says where it was clicked;
// elsewhere it is Qt's tray icon, docked into an X tray host.
class TrayItem : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kIconKey = "menuIcon";
    // The icon's size in points, and the sizes its image is drawn at for the tray hosts' various heights.
    static constexpr int kIconPoints = 18;

    // On the session bus's tray, or on `bus`'s where it has a StatusNotifierWatcher.
    explicit TrayItem(Defaults& defaults, QObject* parent = nullptr);
    TrayItem(Defaults& defaults, const QDBusConnection& bus, QObject* parent = nullptr);
    ~TrayItem() override;

    // The icon is asked for, and a tray host is there to show it.
    bool onScreen() const;
    // The icon is asked for by the presence setting, whether or not a host shows it.
    bool wanted() const;
    QString iconName() const;
    QIcon icon() const;
    // Where the host shows the icon, in global coordinates; empty when the host does not say.
    QRect geometry() const;

    // Draws the tray image of a duotone icon in one colour at the sizes tray hosts ask for, at one and two
    // device pixels per point.
    static QIcon makeIcon(const QString& name, const QColor& color);
    // The icon's ink on the tray's panel: the panel's colour when the tray host showed it, else the desktop's
    // appearance, which the panels follow (not the application's "theme").
    static QColor inkOn(const std::optional<QColor>& panel, ColorScheme desktop);

    // The desktop's own appearance, which its panels follow; none: light.
    void setDesktopScheme(std::function<ColorScheme()> scheme);

    // A problem the user must hear of wherever they are (the library could not be written): while it stands,
    // the icon is the warning glyph, the tooltip and the first line of the menu say it. Nothing: cleared.
    void setProblem(const std::optional<QString>& text);
    std::optional<QString> problem() const { return m_problem; }

public slots:
    // Follows the settings and the appearance: shows or hides the icon, redraws it.
    void refresh();

signals:
    // The popover should open, or close when open, against the icon (or at the pointer; null where unknown).
    void popoverToggled(const QRect& icon, const QPoint& pointer);
    // The popover should open (from the menu).
    void popoverRequested(const QRect& icon, const QPoint& pointer);
    void libraryRequested();
    void settingsRequested();
    void quitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes over the drawing of the window Qt docks into an X tray host, once Qt made it.
    void adoptSlot();
    // Draws the icon in that window at the size the host gave it, on the panel's own background, which is
    // read at the first drawing after the host took the window in.
    void paintSlot();
    // The panel around the icon as it shows now on a composited panel; none while the icon is not shown.
    std::optional<QColor> panelAround() const;
    // Chooses the ink for the panel and the desktop, and gives the tray the icon in it.
    void drawIcon();

    Defaults& m_defaults;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    // The item on the bus, where a watcher is there to take it; Qt's tray icon then stays hidden.
    std::unique_ptr<StatusNotifierItem> m_item;
    // Where a StatusNotifier host last asked for the menu; the popover opened from it opens there.
    QPoint m_menuAt;
    QAction* m_problemAction;
    QAction* m_problemSeparator;
    std::optional<QString> m_problem;
    QAction* m_popoverAction;
    QAction* m_libraryAction;
    QAction* m_settingsAction;
    QAction* m_quitAction;
    QString m_drawnIcon;
    QColor m_drawnColor;
    // The window the X tray host holds, its background as the host set it, and the panel's colour read there.
    QPointer<QWidget> m_slot;
    QPixmap m_slotBackground;
    std::optional<QColor> m_panel;
    QTimer m_panelCheck;
    std::function<ColorScheme()> m_desktopScheme;
};
