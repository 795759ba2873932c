/*
 * Runs the application's desktop shell. The constructor connects the tray item's signals to the
 * popover and the library window, and hands the lifecycle object callbacks into the services it
 * was given. Every tray route except quit first calls setupInFront, so unfinished setup is shown
 * in place of the popover or the library. The library window is made lazily by openLibrary, which
 * first waits for the library to be read and emits libraryWindowMade so listeners can fill it.
 * launch and reopen choose between raising titled windows and opening the library, based on
 * titledWindowShown.
 */
#include "app/AppShell.h"

#include "app/PopoverWindow.h"
#include "app/TrayItem.h"
#include "app/librarywindow/LibraryWindow.h"
#include "base/Defaults.h"
#include "navigation/LibraryNav.h"
#include "widgets/BringForward.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

AppShell::AppShell(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)),
      m_presence(m_services.defaults, m_services.scheduler, [this] { return titledWindowShown(); }),
      m_delegate({
          .updateTaskbarPresence = [this] { m_presence.updateTaskbarPresence(); },
          .touchUpdates =
              [this] {
                  // The optional services are checked before being called, because calling an
                  // empty std::function throws std::bad_function_call.
                  if (m_services.touchUpdates)
                      m_services.touchUpdates();
              },
          .startSync = [this] { m_services.startSync(); },
          .syncEntitled = [this] { return m_services.syncEntitled(); },
          // This build has no push service: there is nothing to register with, and nothing to say about it.
          .registerForPushes = [] {},
          .setupDone = [this] { return setupDone(); },
          .showSetup =
              [this] {
                  if (m_services.showSetup)
                      m_services.showSetup();
              },
          .compileBlocker =
              [this] {
                  if (m_services.compileBlocker)
                      m_services.compileBlocker();
              },
          .showLibrary = [this] { return showLibrary(); },
      }),
      m_tray(std::make_unique<TrayItem>(m_services.defaults)),
      m_popover(std::make_unique<PopoverWindow>(m_services.clock))
{
    // A click while the library is still being read waits for it: the popover shows the library.
    connect(m_tray.get(), &TrayItem::popoverToggled, m_popover.get(), [this](const QRect& icon, const QPoint& at) {
        // A true result means setup was brought forward instead, and the click is consumed without
        // touching the popover.
        if (setupInFront())
            return;
        awaitLibrary();
        m_popover->toggle(icon, at);
    });
    connect(m_tray.get(), &TrayItem::popoverRequested, m_popover.get(), [this](const QRect& icon, const QPoint& at) {
        if (setupInFront())
            return;
        awaitLibrary();
        m_popover->showAt(icon, at);
    });
    connect(m_tray.get(), &TrayItem::libraryRequested, this, [this] {
        if (!setupInFront())
            openLibrary();
    });
    connect(m_tray.get(), &TrayItem::settingsRequested, this, [this] {
        if (!setupInFront())
            openSettings();
    });
    connect(m_tray.get(), &TrayItem::quitRequested, this, &AppShell::quit);
}

AppShell::~AppShell() = default;

bool AppShell::setupDone() const
{
    return m_services.defaults.boolValue(QLatin1String(kSetupDoneKey));
}

void AppShell::launch()
{
    m_delegate.startUp();
    const bool asked = Presence::libraryAtLaunch(m_presence.presence(), setupDone());
    // Even when the setting does not ask for the library, it opens if the tray icon is not on
    // screen and no titled window is visible.
    if (asked || (!m_tray->onScreen() && !titledWindowShown()))
        openLibrary();
}

void AppShell::reopen()
{
    if (!m_delegate.reopen(titledWindowShown()))
        return;
    // What the desktop does for an application opened again: its windows come forward, or, with none on
    // screen, its main window opens.
    if (titledWindowShown())
        raiseVisibleWindows();
    else
        openLibrary();
    // Over them all, setup while it is unfinished.
    setupInFront();
}

bool AppShell::setupInFront()
{
    // Until setup is done, every way into the application leads back to it, out of its minimised state and
    // in front: the library and the popover would show an application that is not ready.
    if (setupDone() || !m_services.showSetup)
        return false;
    m_services.showSetup();
    return true;
}

bool AppShell::showLibrary()
{
    // This method never creates the window; only openLibrary does.
    if (!m_library)
        return false;
    m_presence.setRegular();
    bringForward(m_library.get());
    return true;
}

void AppShell::awaitLibrary()
{
    if (m_services.awaitLibrary)
        m_services.awaitLibrary();
}

void AppShell::openLibrary()
{
    awaitLibrary();
    // The window, its connections and its quit action are made once, so reopening never duplicates
    // the connections.
    if (!m_library) {
        m_library = std::make_unique<LibraryWindow>(m_services.defaults, m_services.motion, m_services.clock);
        LibraryWindow* window = m_library.get();
        connect(window, &LibraryWindow::visibilityChanged, this, [this](bool visible) {
            m_presence.updateTaskbarPresence();
            if (visible && m_services.syncCheck)
                m_services.syncCheck();
        });
        connect(window->settingsAction(), &QAction::triggered, this, &AppShell::openSettings);
        // The action is parented to the window and goes with it. Qt::WindowShortcut makes Ctrl+Q
        // act only while the library window is active.
        m_quitAction = new QAction(QStringLiteral("Quit Brambin"), window);
        m_quitAction->setObjectName(QStringLiteral("quitAction"));
        m_quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        m_quitAction->setShortcutContext(Qt::WindowShortcut);
        window->addAction(m_quitAction);
        connect(m_quitAction, &QAction::triggered, this, &AppShell::quit);
        // This is emitted after the window's connections exist and before bringForward, so
        // listeners fill its panes before it is first shown.
        emit libraryWindowMade(window);
    }
    bringForward(m_library.get());
}

void AppShell::openSettings()
{
    // The section is chosen before the window opens, so a new window starts on settings.
    m_services.nav.setSection(LibrarySection::fixed(LibrarySection::Kind::Settings));
    openLibrary();
}

void AppShell::quit()
{
    if (m_services.quit)
        m_services.quit();
    else
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool AppShell::isTitledWindow(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    const Qt::WindowFlags flags = window->windowFlags();
    // A frameless or always-on-top window does not count, even when visible.
    return !flags.testFlag(Qt::FramelessWindowHint) && !flags.testFlag(Qt::WindowStaysOnTopHint);
}

bool AppShell::titledWindowShown() const
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* window) { return window->isVisible() && isTitledWindow(window); });
}

void AppShell::raiseVisibleWindows()
{
    QWidget* front = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !isTitledWindow(window))
            continue;
        // Only the minimised bit is cleared, so a maximised or full-screen state is kept.
        if (window->windowState().testFlag(Qt::WindowMinimized))
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->raise();
        // The first qualifying window takes focus unless the library window is among them. For
        // example, with setup listed before the library, front ends as the library; with the
        // library first, it stays the library.
        if (!front || window == m_library.get())
            front = window;
    }
    if (front)
        front->activateWindow();
}
