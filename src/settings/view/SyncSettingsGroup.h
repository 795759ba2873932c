#pragma once

#include "design/controls/ControlKit.h"
#include "design/controls/SettingsGroup.h"

#include <QTimer>

class Defaults;
class DSButton;
class DSToggle;
class SettingsRow;
class SyncConnection;
class SyncEngine;
class SyncStatus;

// The "Sync" card of the settings: one row whose switch is the stored "iCloudSync" setting. Switching it (here
// or anywhere else the setting changes, but not by showing the card) starts or stops sync. While sync is on the
// row reads the status line and offers "Sync now", which is disabled while a check runs. A build that reaches
// no place to sync to shows only why it cannot sync, with the switch off and disabled, whatever the setting says;
// with a connection, the place is chosen in a form below the row.
class SyncSettingsGroup : public SettingsGroup
{
    Q_OBJECT
public:
    SyncSettingsGroup(Defaults& defaults, SyncStatus& status, SyncEngine& engine, const ControlKit& kit,
                      SyncConnection* connection = nullptr, QWidget* parent = nullptr);

private:
    void settingChanged();
    void refresh();

    Defaults& m_defaults;
    SyncStatus& m_status;
    SyncEngine& m_engine;
    const ControlKit m_kit;
    SettingsRow* m_row;
    DSButton* m_syncNow;
    DSToggle* m_toggle;
    bool m_on;
    // The line says "checked 2 minutes ago": it is read again now and then while it shows.
    QTimer m_ticker;
};
