#pragma once

#include <QString>
#include <sys/types.h>

// A private X server (Xvfb) for tests that need X: it picks a free display itself and points DISPLAY at it,
// so the tests never send keys to the user's own desktop, and parallel tests never share a server. Made
// before the application object; stopped when destroyed (and by the kernel if the test dies).
class XvfbSession
{
public:
    // `screen`: the screen's size and depth, as Xvfb's -screen takes it.
    explicit XvfbSession(const char* screen = "800x600x24");
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    bool running() const { return m_pid > 0; }
    // Why no server runs, for a test's skip message.
    QString problem() const { return m_problem; }

private:
    pid_t m_pid = -1;
    QString m_problem;
};
