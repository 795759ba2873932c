#pragma once

#include <QString>
#include <optional>

// Which browsers this machine has and runs, asked by application id. It is the one answer to "is this
// browser installed" for everyone: the setup window lists the installed browsers with their access state,
// the import list shows a browser's bookmarks only when it is installed (whatever data folders remain) with
// its icon beside it, and a capture names its source after the running browser. The importer asks from a
// worker thread, so implementations answer from any thread.
class BrowserPresence
{
public:
    virtual ~BrowserPresence() = default;
    // True when the browser with this application id is installed.
    virtual bool isInstalled(const QString& appId) const = 0;
    // The name of the browser's icon in the desktop's icon theme; nothing when it is not installed or
    // names no icon.
    virtual std::optional<QString> iconName(const QString& appId) const = 0;
    // The name of the running browser with this application id; empty when none runs.
    virtual QString runningName(const QString& appId) const = 0;
};
