/*
 * Hands http and https addresses that have a host to a browser. openInApplication starts the first
 * program name found on the search path for the browser's table entry, and open goes to the
 * desktop's default handler.
 */
#include "platform/linux/WorkspaceXdg.h"

#include "capture/BrowserTable.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

bool WorkspaceXdg::isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool WorkspaceXdg::openInApplication(const QUrl& url, const QString& appId)
{
    if (!isWebAddress(url))
        return false;
    // The browser table knows the program names each browser installs under here.
    const BrowserTable::Row* browser = BrowserTable::find(appId);
    if (!browser)
        return false;
    for (const QString& name : browser->executables) {
        const QString program = QStandardPaths::findExecutable(name);
        // findExecutable gives an empty string for a name not on the search path, so the loop
        // tries the entry's next name; it is false when none is found or the start fails.
        if (!program.isEmpty())
            return QProcess::startDetached(program, {url.toString(QUrl::FullyEncoded)});
    }
    return false;
}

void WorkspaceXdg::open(const QUrl& url)
{
    if (isWebAddress(url))
        QDesktopServices::openUrl(url);
}
