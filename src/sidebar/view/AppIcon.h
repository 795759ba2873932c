#pragma once

#include <QHash>
#include <QIcon>
#include <QString>
#include <functional>
#include <optional>

class BrowserPresence;

// The icons of installed applications by application id, for the sidebar's browser rows and the links'
// From labels. The browser presence names the icon; the desktop's icon theme draws it. An icon found is
// kept for the life of this object; an identifier with no icon is asked again at every call, so an
// application installed later shows on the next redraw. Main thread only.
class AppIcon
{
public:
    // How an icon name becomes an icon: the icon theme by default; a path names a file.
    using ThemeLookup = std::function<QIcon(const QString& name)>;

    explicit AppIcon(const BrowserPresence& browsers, ThemeLookup lookup = {});

    // The installed application's icon, or a null icon when there is no identifier, no such application or
    // no icon of that name.
    QIcon image(const std::optional<QString>& appId);

    // Lookups that went to the browser presence so far, for tests of the cache.
    int lookups() const { return m_lookups; }

private:
    const BrowserPresence& m_browsers;
    ThemeLookup m_lookup;
    QHash<QString, QIcon> m_cache;
    int m_lookups = 0;
};
