#include "base/Tab.h"

#include <QStringList>

std::optional<Tab> Tab::make(const QString& address, const QString& title)
{
    if (!address.startsWith(QLatin1String("http")))
        return std::nullopt;
    const QString joined = title.split(QLatin1Char('\n')).join(QLatin1Char(' '));
    return Tab{address, joined.isEmpty() ? address : joined};
}

std::optional<Tab> Tab::fromLines(const QString& answer)
{
    QStringList lines = answer.split(QLatin1Char('\n'));
    const QString address = lines.takeFirst();
    return make(address, lines.join(QLatin1Char('\n')));
}
