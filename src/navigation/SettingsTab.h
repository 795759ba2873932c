#pragma once

#include <QString>
#include <array>
#include <optional>

// The tabs of the settings section, in the order of the tab strip. The raw value is the case name.
enum class SettingsTab
{
    General,
    Appearance,
    Data,
    Ai,
    Updates,
};

namespace SettingsTabs {
inline constexpr std::array kAll{SettingsTab::General, SettingsTab::Appearance, SettingsTab::Data, SettingsTab::Ai,
                                 SettingsTab::Updates};
// "general", "appearance", "data", "ai", "updates".
QString raw(SettingsTab tab);
// The tab with exactly this raw value (case counts), or none.
std::optional<SettingsTab> fromRaw(const QString& raw);
QString title(SettingsTab tab);
// The duotone icon of the tab's button.
QString icon(SettingsTab tab);
} // namespace SettingsTabs
