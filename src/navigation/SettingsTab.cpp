/*
 * Maps each settings tab to its raw name, title and icon through one table indexed by the enum's
 * value; fromRaw searches the same table, so each tab's strings live in one row.
 */
#include "navigation/SettingsTab.h"

namespace SettingsTabs {
namespace {

struct Row
{
    SettingsTab tab;
    const char* raw;
    const char* title;
    const char* icon;
};

constexpr std::array kRows{
    Row{SettingsTab::General, "general", "General", "gear-six-duotone"},
    Row{SettingsTab::Appearance, "appearance", "Appearance", "palette-duotone"},
    Row{SettingsTab::Data, "data", "Data", "database-duotone"},
    Row{SettingsTab::Ai, "ai", "AI & MCP", "sparkle-duotone"},
    Row{SettingsTab::Updates, "updates", "Updates", "seal-check-duotone"},
};

const Row& row(SettingsTab tab)
{
    // Indexes by the enumerator's position, so the rows must stay in the enum's declaration order,
    // one row per tab.
    return kRows[size_t(tab)];
}

} // namespace

QString raw(SettingsTab tab)
{
    return QString::fromLatin1(row(tab).raw);
}

std::optional<SettingsTab> fromRaw(const QString& raw)
{
    for (const Row& r : kRows)
        if (raw == QLatin1String(r.raw))
            return r.tab;
    return std::nullopt;
}

QString title(SettingsTab tab)
{
    return QString::fromLatin1(row(tab).title);
}

QString icon(SettingsTab tab)
{
    return QString::fromLatin1(row(tab).icon);
}

} // namespace SettingsTabs
