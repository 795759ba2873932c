#pragma once

#include "support/XvfbSession.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPoint>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

// The desktop a person sees the library window on, for the benchmarks that time what the screen shows: a private
// X server at a laptop's screen size, openbox managing its windows, and a session bus of the program's own with the
// desktop's accessibility switched on (so Qt's accessibility bridge joins the accessibility bus, which the bus
// starts on demand as a desktop's does). Qt runs on xcb. Input reaches the application through the X server
// (XTest), as a person's wheel and keys do, and a frame counts as shown once the X server holds its pixels.
//
// Made before the application (the server, the bus and the environment that points Qt at them); start() once the
// application is made. Everything it started stops with it, and with the program if that dies.
class BenchDesktop
{
public:
    BenchDesktop() : m_xvfb("1920x1080x24")
    {
        if (!m_xvfb.running())
            qFatal("no X server for the desktop: %s", qPrintable(m_xvfb.problem()));
        startBus();
        switchAccessibilityOn();
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    ~BenchDesktop()
    {
        if (m_syms)
            xcb_key_symbols_free(m_syms);
        for (const pid_t pid : {m_windowManager, m_bus}) {
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
    }
    BenchDesktop(const BenchDesktop&) = delete;
    BenchDesktop& operator=(const BenchDesktop&) = delete;

    // With the application made: the window manager, until it manages the screen.
    void start()
    {
        const QString ready = m_folder.filePath(QStringLiteral("ready"));
        m_windowManager = spawn({"openbox", "--sm-disable", "--startup", "touch " + ready.toStdString()});
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(ready)) {
            if (waited.elapsed() > 60'000)
                qFatal("openbox did not take the screen");
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            usleep(10'000);
        }
        m_syms = xcb_key_symbols_alloc(connection());
    }

    // Qt's own connection to the X server.
    static xcb_connection_t* connection()
    {
        return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    }
    // Returns once the X server has done everything asked of it so far: the last frame's pixels are in its
    // framebuffer, where a person's screen (or a screenshot) takes them from.
    static void sync()
    {
        xcb_connection_t* c = connection();
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

    // The pointer moved to `global`, as a person's hand does before the wheel turns.
    static void pointAt(QPoint global)
    {
        xcb_connection_t* c = connection();
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, XCB_NONE, int16_t(global.x()),
                            int16_t(global.y()), 0);
        xcb_flush(c);
    }
    // One notch of the wheel where the pointer is, down (`notches` > 0) or up.
    static void wheel(int notches)
    {
        xcb_connection_t* c = connection();
        const uint8_t button = notches > 0 ? 5 : 4;
        for (int i = 0; i < std::abs(notches); ++i) {
            xcb_test_fake_input(c, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            xcb_test_fake_input(c, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        }
        xcb_flush(c);
    }
    // A press and release of the key that types `keysym` unshifted (an X keysym: 'a', 0xff54 for Down), to the
    // window that has the keyboard.
    void key(xcb_keysym_t keysym)
    {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_syms, keysym);
        if (!codes || *codes == XCB_NO_SYMBOL)
            qFatal("no key types the keysym %#x", keysym);
        xcb_connection_t* c = connection();
        xcb_test_fake_input(c, XCB_KEY_PRESS, *codes, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, *codes, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c);
        free(codes);
    }

private:
    static pid_t spawn(const std::vector<std::string>& arguments, int keepFd = -1)
    {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid != 0)
            return pid;
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        if (keepFd >= 0)
            fcntl(keepFd, F_SETFD, 0);
        execvp(argv[0], argv.data());
        _exit(127);
    }

    // The desktop's usual session bus, whose services start on demand: the accessibility bus among them.
    void startBus()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            qFatal("no pipe for the session bus");
        m_bus = spawn({"dbus-daemon", "--session", "--nofork", "--print-address=" + std::to_string(fds[1])}, fds[1]);
        close(fds[1]);
        std::string address;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 20'000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            address += c;
        close(fds[0]);
        if (address.empty())
            qFatal("the session bus did not start (is dbus-daemon installed?)");
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(address));
    }
    // What the desktop's accessibility settings (or a screen reader as it starts) do.
    static void switchAccessibilityOn()
    {
        const pid_t pid = spawn({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                 "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                                 "variant:boolean:true"});
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            qFatal("could not switch the desktop's accessibility on (is at-spi2-core installed?)");
    }

    XvfbSession m_xvfb;
    QTemporaryDir m_folder;
    pid_t m_bus = -1;
    pid_t m_windowManager = -1;
    xcb_key_symbols_t* m_syms = nullptr;
};
