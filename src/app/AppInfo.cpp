/*
 * Answers the display version from a function-local static.
 */
#include "app/AppInfo.h"

#include <QCoreApplication>

QString AppInfo::version()
{
    // Initialised once, so a version set after the first call is never seen.
    static const QString version = [] {
        const QString set = QCoreApplication::applicationVersion();
        return set.isEmpty() ? QStringLiteral("1.1") : set;
    }();
    return version;
}
