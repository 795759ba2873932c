#pragma once

#include "app/TrayItem.h"
#include "support/Part.h"

#include <QMenu>
#include <QSystemTrayIcon>

// The tray item's icon as the desktop sees it, and the menu that icon carries.
inline QSystemTrayIcon* trayIconOf(const TrayItem& tray)
{
    return part<QSystemTrayIcon>(tray, QStringLiteral("trayIcon"));
}

inline QMenu* trayMenuOf(const TrayItem& tray)
{
    return trayIconOf(tray)->contextMenu();
}
