/*
 * Turns an application id into its installed application's icon. The browser presence names the
 * icon, the lookup draws it, and only non-null icons are cached.
 */
#include "sidebar/view/AppIcon.h"

#include "capture/BrowserPresence.h"

#include <QFileInfo>

namespace {

QIcon themeIcon(const QString& name)
{
    if (QFileInfo(name).isAbsolute())
        return QFileInfo::exists(name) ? QIcon(name) : QIcon();
    return QIcon::fromTheme(name);
}

} // namespace

AppIcon::AppIcon(const BrowserPresence& browsers, ThemeLookup lookup)
    : m_browsers(browsers), m_lookup(lookup ? std::move(lookup) : ThemeLookup(themeIcon))
{}

QIcon AppIcon::image(const std::optional<QString>& appId)
{
    if (!appId)
        return {};
    const auto cached = m_cache.constFind(*appId);
    if (cached != m_cache.cend())
        return *cached;
    // Counted before the presence is asked, so a miss that finds nothing still counts.
    ++m_lookups;
    const std::optional<QString> name = m_browsers.iconName(*appId);
    if (!name || name->isEmpty())
        return {};
    QIcon icon = m_lookup(*name);
    if (icon.isNull())
        return {};
    m_cache.insert(*appId, icon);
    return icon;
}
