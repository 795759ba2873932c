/*
 * Returns the compiled-in version macro when it is defined and not empty, or a fixed fallback
 * otherwise.
 */
#include "feedback/AppInfo.h"

namespace AppInfo {

QString version()
{
#ifdef BRAMBIN_VERSION
    static const QString compiled = QStringLiteral(BRAMBIN_VERSION);
    if (!compiled.isEmpty())
        return compiled;
#endif
    return QStringLiteral("1.1");
}

} // namespace AppInfo
