#pragma once

#include "app/AppLifecycle.h"
#include "app/Presence.h"

#include <QObject>
#include <functional>
#include <memory>

class Clock;
class Defaults;
class LibraryNav;
class LibraryWindow;
class Motion;
class QAction;
class PopoverWindow;
class QWidget;
class Scheduler;
class TrayItem;

// The application's shell on the desktop: the tray item with its popover, the one library window, the
// taskbar presence, the menu commands, the launch sequence and the answer to a second start. The store and
// the services live in the application state; the shell reaches them only through the functions it is given.
class AppShell : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kSetupDoneKey = "onboarded";

    struct Services
    {
        Defaults& defaults;
        const Clock& clock;
        Scheduler& scheduler;
        const Motion& motion;
        LibraryNav& nav;
        std::function<void()> startSync;
        std::function<bool()> syncEntitled;
        // One sync check, as the library window asks each time it comes on screen.
        std::function<void()> syncCheck;
        std::function<void()> compileBlocker;
        // The first-run setup window; nothing yet while there is none.
        std::function<void()> showSetup;
        // Makes the update owner; nothing while this build has none.
        std::function<void()> touchUpdates;
        // Ends the application; none: the application's event loop is told to quit.
        std::function<void()> quit;
        // Waits until the library is read, before anything that shows it opens; none: it always is.
        std::function<void()> awaitLibrary;
    };

    explicit AppShell(Services services, QObject* parent = nullptr);
    ~AppShell() override;

    // The launch sequence, then the windows the launch shows: the library window when the presence setting
    // and a finished setup ask for it, or whenever no tray icon can be seen and nothing else is on screen, so
    // that nobody is left with an invisible program.
    void launch();
    // Another start of the application asked this one to reopen.
    void reopen();

    // Brings an existing library window forward with a taskbar entry; false, changing nothing, when none
    // has been made yet.
    bool showLibrary();
    // Shows the library window, making it on first use.
    void openLibrary();
    // "Settings…": the settings section, in the library window.
    void openSettings();

    // A visible, titled window at the normal level is on screen: the library, setup or feedback window.
    bool titledWindowShown() const;
    static bool isTitledWindow(const QWidget* window);

    bool setupDone() const;
    Presence& presence() { return m_presence; }
    TrayItem& tray() { return *m_tray; }
    PopoverWindow& popover() { return *m_popover; }

signals:
    // The library window was made; the library's screens fill its panes here.
    void libraryWindowMade(LibraryWindow* window);

private:
    void quit();
    void raiseVisibleWindows();
    // Brings unfinished setup forward; false, doing nothing, once setup is done.
    bool setupInFront();
    void awaitLibrary();

    Services m_services;
    Presence m_presence;
    AppLifecycle m_delegate;
    std::unique_ptr<TrayItem> m_tray;
    std::unique_ptr<PopoverWindow> m_popover;
    std::unique_ptr<LibraryWindow> m_library;
    // "Quit Brambin" (Ctrl+Q) in the library window: on a desktop without a tray host the window is the
    // only way to the application's commands.
    QAction* m_quitAction = nullptr;
};
