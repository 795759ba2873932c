#include "capture/BrowserReader.h"
#include "platform/X11TestMain.h"
#include "platform/linux/FrontmostApplicationX11.h"
#include "support/ProgramUnderName.h"

#include <QRect>
#include <QSignalSpy>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

// Plays the window manager and the applications: makes windows with a class and a process id, and names
// the active one on the root window as a window manager does.
class Desktop
{
public:
    Desktop() : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_active = atom("_NET_ACTIVE_WINDOW");
        m_pid = atom("_NET_WM_PID");
    }
    ~Desktop() { xcb_disconnect(m_connection); }

    // A window with WM_CLASS instance and class (none when both are empty) and, when given, a _NET_WM_PID,
    // at `place` inside `parent` (the root window when none).
    xcb_window_t window(const QByteArray& instance, const QByteArray& windowClass, uint32_t pid = 0,
                        QRect place = QRect(0, 0, 10, 10), xcb_window_t parent = XCB_NONE)
    {
        const xcb_window_t id = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, id, parent == XCB_NONE ? m_root : parent,
                          int16_t(place.x()), int16_t(place.y()), uint16_t(place.width()), uint16_t(place.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        if (!instance.isEmpty() || !windowClass.isEmpty()) {
            const QByteArray value = instance + '\0' + windowClass + '\0';
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                                value.size(), value.constData());
        }
        if (pid)
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, m_pid, XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_flush(m_connection);
        return id;
    }
    void activate(xcb_window_t window)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, m_active, XCB_ATOM_WINDOW, 32, 1, &window);
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    xcb_atom_t m_active;
    xcb_atom_t m_pid;
};

} // namespace

class TestFrontmostApplicationX11 : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        if (const QString why = missingX11(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }

    // The active window's class names the application in front; a change of application is announced on
    // the main thread, a change of window within one application is not.
    void followsActiveWindow()
    {
        Desktop desktop;
        const xcb_window_t firefox = desktop.window("Navigator", "firefox");
        const xcb_window_t secondFirefox = desktop.window("Navigator", "Firefox-esr");
        const xcb_window_t terminal = desktop.window("xterm", "XTerm");

        FrontmostApplicationX11 front;
        QCOMPARE(front.appId(), QString());
        QList<QString> seen;
        connect(&front, &FrontmostApplication::changed, this, [&] {
            QCOMPARE(QThread::currentThread(), qApp->thread());
            seen << front.appId();
        });

        desktop.activate(firefox);
        QTRY_COMPARE(seen, QList<QString>{"org.mozilla.firefox"});
        desktop.activate(secondFirefox);
        desktop.activate(terminal);
        QTRY_COMPARE(seen, (QList<QString>{"org.mozilla.firefox", "XTerm"}));
        QVERIFY(!BrowserReader::supports(front.appId()));
        desktop.activate(XCB_NONE);
        QTRY_COMPARE(seen.size(), 3);
        QCOMPARE(front.appId(), QString());
    }

    // The front window's place is told in screen coordinates, also when the window manager has put the window
    // inside a frame of its own, so it can be held against where a browser says its windows are.
    void frontWindowPlace()
    {
        Desktop desktop;
        const xcb_window_t frame = desktop.window({}, {}, 0, QRect(30, 40, 400, 320));
        const xcb_window_t browser = desktop.window("chromium", "Chromium", 4242, QRect(0, 19, 400, 300), frame);
        desktop.activate(browser);
        FrontmostApplicationX11 front;
        QTRY_COMPARE(front.appId(), QStringLiteral("org.chromium.Chromium"));
        const FrontWindow window = front.window();
        QCOMPARE(window.pid, qint64(4242));
        QCOMPARE(window.geometry, QRect(30, 59, 400, 300));
    }

    // A window without a class is named by the executable of its process (here a copy of a harmless
    // program under the Debian Firefox's name).
    void fallsBackToExecutable()
    {
        ProgramUnderName firefox("firefox-esr");
        QVERIFY(firefox.pid() > 0);
        Desktop desktop;
        const xcb_window_t window = desktop.window({}, {}, uint32_t(firefox.pid()));
        FrontmostApplicationX11 front;
        QSignalSpy changed(&front, &FrontmostApplication::changed);
        desktop.activate(window);
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(front.appId(), QStringLiteral("org.mozilla.firefox"));
    }
};

BRAMBIN_X11_TEST_MAIN(TestFrontmostApplicationX11)
#include "TestFrontmostApplicationX11.moc"
