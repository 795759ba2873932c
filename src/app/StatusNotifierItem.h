#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPoint>
#include <QString>
#include <memory>

// One image of an item's icon as the protocol carries it: its size in pixels and its pixels as 32-bit ARGB in
// network byte order, row by row.
struct TrayPixmap
{
    int width = 0;
    int height = 0;
    QByteArray argb;

    static TrayPixmap fromImage(const QImage& image);
};
Q_DECLARE_METATYPE(TrayPixmap)

// An item's tooltip: an icon (by name or images), a title and a text under it.
struct TrayToolTip
{
    QString iconName;
    QList<TrayPixmap> pixmaps;
    QString title;
    QString text;
};
Q_DECLARE_METATYPE(TrayToolTip)

class QDBusArgument;
class QDBusConnection;

QDBusArgument& operator<<(QDBusArgument& argument, const TrayPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, TrayPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const TrayToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& argument, TrayToolTip& tip);

class StatusNotifierObject;

// An item in the desktop's tray through the StatusNotifierItem protocol, which the panels of Wayland desktops
// (and of X11 desktops that host it) speak over the session bus: the item holds a bus name of its own, serves
// its icon, title and tooltip at /StatusNotifierItem, and registers with the session's StatusNotifierWatcher,
// again whenever a watcher comes (back). The host that shows it passes clicks on with the place clicked, in the
// desktop's global coordinates, or (0, 0) where it does not know it.
class StatusNotifierItem : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kInterface = "org.kde.StatusNotifierItem";
    static constexpr auto kPath = "/StatusNotifierItem";
    static constexpr auto kWatcherService = "org.kde.StatusNotifierWatcher";
    static constexpr auto kWatcherPath = "/StatusNotifierWatcher";

    // A watcher runs on the bus: the tray hosts of the session follow it.
    static bool watcherOn(const QDBusConnection& bus);

    // `id` names the application to the hosts, which may keep settings by it.
    StatusNotifierItem(const QDBusConnection& bus, const QString& id, const QString& title, QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // The icon's images, one per size; hosts pick the one closest to their panel's.
    void setIcon(const QList<QImage>& images);
    void setToolTip(const QString& title, const QString& text);
    // Shown, the item holds its name and is registered with the watcher; hidden, the name is given up, and the
    // watcher takes the item off every host.
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    // A tray host has registered with the watcher, so a shown item is on screen.
    bool hostPresent() const;
    // The item's name on the bus while it is shown.
    QString serviceName() const { return m_service; }

signals:
    // A primary click (the host's Activate), a middle click (SecondaryActivate), and a request for the item's
    // menu (ContextMenu), each at the place clicked; null where the host gave (0, 0).
    void activated(const QPoint& at);
    void secondaryActivated(const QPoint& at);
    void contextMenuRequested(const QPoint& at);

private:
    friend class StatusNotifierObject;
    void registerWithWatcher();
    void notify(const char* signal);

    std::unique_ptr<QDBusConnection> m_bus;
    QString m_service;
    QString m_id;
    QString m_title;
    QList<TrayPixmap> m_pixmaps;
    TrayToolTip m_toolTip;
    bool m_visible = false;
    std::unique_ptr<StatusNotifierObject> m_object;
};
