#pragma once

#include "base/Tab.h"
#include "capture/BrowserReader.h"

#include <QString>
#include <functional>
#include <optional>

// Reads the address and title of the front tab of a running browser. The browser is asked afresh each
// time; the work happens off the main thread, one read at a time.
class TabReader
{
public:
    // What a read found: the tab, or nothing; with nothing, whether the browser runs but cannot be read until
    // it is started again (it started before the desktop's accessibility came on, and such a browser never
    // joins it later).
    struct Result
    {
        std::optional<Tab> tab;
        bool needsRestart = false;
        // Several of the browser's windows are alike in all the desktop says of the one in front, so none was
        // read rather than perhaps the wrong one.
        bool frontUnclear = false;
    };
    using Done = std::function<void(Result)>;

    virtual ~TabReader() = default;

    // Starts reading the front tab of the browser with this application id and calls `done` exactly once,
    // on the main thread and after `read` has returned, with what it found.
    virtual void read(const QString& appId, Done done) = 0;
    // True when this process may read other applications' accessibility trees, which the Firefox family
    // needs; when false, a failed read of such a browser is explained by the missing permission.
    virtual bool accessibilityAllowed() const = 0;
    // True when this browser is read through the accessibility tree, so that a failed read without that
    // permission is explained by it: the Firefox family, and here every browser the platform reads so.
    virtual bool readsThroughAccessibility(const QString& appId) const { return BrowserReader::isGecko(appId); }
    // Where the user grants that permission, as one line for a toast.
    virtual QString accessibilityAdvice() const
    {
        return QStringLiteral("Turn on assistive technologies in your desktop's accessibility settings");
    }
};
