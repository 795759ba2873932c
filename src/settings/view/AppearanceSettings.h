#pragma once

#include "settings/view/SettingsServices.h"

#include <QHash>
#include <QWidget>

class AccentPicker;
class AccentSwatches;
class DSButton;
class DSSegmented;
class DSToggle;
class SettingsGroup;

// The Appearance tab: the groups "Look" (theme, accent, tray icon), "Motion" (animations, the pluck
// bubble's style with a preview) and "Library" (folders as grid or list, row size, previews, site icons,
// unread highlighting). Each control writes its setting at once and follows a change made elsewhere; a
// later change of the theme is applied to the whole application, and a new accent is stored a moment after
// its ring has moved.
class AppearanceSettings : public QWidget
{
    Q_OBJECT
public:
    explicit AppearanceSettings(const SettingsServices& services, QWidget* parent = nullptr);

    QList<SettingsGroup*> groups() const { return m_groups; }
    // The segmented control of a setting ("theme", "menuIcon", "toastStyle", "foldersAsGrid", "compactRows").
    DSSegmented* picker(const QString& key) const { return m_pickers.value(key); }
    // The switch of a Boolean setting ("animations", "linkPreviews", "showSiteIcons", "showUnreadDots").
    DSToggle* toggle(const QString& key) const { return m_toggles.value(key); }
    AccentPicker& accent() const { return *m_accent; }

private:
    void refresh(const QString& key);

    SettingsServices m_services;
    AccentPicker* m_accent;
    AccentSwatches* m_swatches;
    DSButton* m_preview;
    QList<SettingsGroup*> m_groups;
    QHash<QString, DSSegmented*> m_pickers;
    QHash<QString, DSToggle*> m_toggles;
};
