/*
 * Turns a browser's raw address and title into a Tab, or nothing for addresses not starting
 * "http".
 */
#include "base/Tab.h"

#include <QStringList>

std::optional<Tab> Tab::make(const QString& address, const QString& title)
{
    if (!address.startsWith(QLatin1String("http")))
        return std::nullopt;
    const QString joined = title.split(QLatin1Char('\n')).join(QLatin1Char(' '));
    return Tab{address, joined.isEmpty() ? address : joined};
}
