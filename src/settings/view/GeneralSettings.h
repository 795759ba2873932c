#pragma once

#include "settings/view/SettingsServices.h"

#include <QWidget>

class DSSegmented;
class DSToggle;
class QAbstractButton;
class QMenu;
class SettingsGroup;
class SettingsRow;
class ShortcutControl;

// The General tab: the groups "Plucking" (the capture shortcut, the bubble, the pluck sound) and "Everyday"
// (where the application shows, open at login, where links open). Every control writes its setting at once
// and follows a change made elsewhere. A new pluck sound plays once; a new presence is applied at once.
class GeneralSettings : public QWidget
{
    Q_OBJECT
public:
    explicit GeneralSettings(const SettingsServices& services, QWidget* parent = nullptr);

private:
    void refresh();

    SettingsServices m_services;
    SettingsGroup* m_plucking;
    SettingsGroup* m_everyday;
    ShortcutControl* m_shortcut = nullptr;
    DSToggle* m_bubble;
    DSSegmented* m_sound;
    DSSegmented* m_presence;
    SettingsRow* m_presenceRow;
    DSToggle* m_login;
    QAbstractButton* m_openLinks;
    QMenu* m_menu;
    QString m_soundShown;
    QString m_presenceShown;
};
