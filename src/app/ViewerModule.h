#pragma once

#include "app/librarywindow/LibraryScreens.h"

#include <QString>
#include <QtPlugin>
#include <memory>

class Blocker;
class Workspace;

// The built-in viewer with its web engine, in a module of its own beside the program (kFileName), loaded the
// first time a link is viewed: a tray application that never shows a page maps none of the engine's libraries.
// The module takes everything else from the program, which exports it. Main thread only.
class ViewerModule
{
public:
    // What the viewers share for the rest of the run.
    struct Services
    {
        Blocker& blocker;
        Workspace& workspace;
    };

    virtual ~ViewerModule() = default;
    // A viewer of the request's link; the first one starts the web engine.
    virtual QWidget* viewer(const LibraryScreens::ViewerRequest& request) = 0;

    static const QString kFileName;
    // Loads the module at `path` and starts it with `services`; nothing, with the reason in `error`, when it
    // cannot be loaded. A module once loaded stays for the rest of the run.
    static std::unique_ptr<ViewerModule> load(const QString& path, const Services& services, QString* error);
};

// The module's plugin object: what starts the viewers.
class ViewerModuleEntry
{
public:
    virtual ~ViewerModuleEntry() = default;
    virtual std::unique_ptr<ViewerModule> start(const ViewerModule::Services& services) = 0;
};

#define BRAMBIN_VIEWER_MODULE_IID "com.orvane.brambin.ViewerModule/1"
Q_DECLARE_INTERFACE(ViewerModuleEntry, BRAMBIN_VIEWER_MODULE_IID)
