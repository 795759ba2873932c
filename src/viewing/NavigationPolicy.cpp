#include "viewing/NavigationPolicy.h"

#include <QStringList>

namespace {

bool schemeIn(const QString& scheme, std::initializer_list<const char*> list)
{
    for (const char* entry : list) {
        if (scheme == QLatin1String(entry))
            return true;
    }
    return false;
}

} // namespace

NavigationPolicy::Decision NavigationPolicy::decide(const QUrl& url, Kind kind, bool mainFrame, bool loadingReader,
                                                    bool reader)
{
    Decision decision;
    decision.loadingReader = loadingReader;
    decision.reader = reader;
    const QString scheme = url.scheme().toLower();
    if (!scheme.isEmpty() && !schemeIn(scheme, {"http", "https", "about", "data", "blob"})) {
        decision.accept = false;
        // Only mail and telephone links leave for the desktop, and only when the user clicked one: the desktop
        // opens any registered scheme, and local files, shares and remote logins must not be reached from a
        // page.
        if (kind == Kind::LinkClicked && schemeIn(scheme, {"mailto", "tel"}))
            decision.handOver = url;
        return decision;
    }
    if (!mainFrame)
        return decision;
    // A reader page loads with the page's scripts off; the first other main-frame navigation leaves reader
    // mode.
    decision.pageScripts = !loadingReader;
    if (loadingReader)
        decision.loadingReader = false;
    else
        decision.reader = false;
    return decision;
}
