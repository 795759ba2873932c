#include "support/XvfbSession.h"

#include <QStandardPaths>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

XvfbSession::XvfbSession(const char* screen)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_problem = QStringLiteral("Xvfb is not installed (scripts/setup installs it)");
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        m_problem = QStringLiteral("no pipe for Xvfb");
        return;
    }
    const std::string program = xvfb.toStdString();
    const std::string fd = std::to_string(fds[1]);
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        // -displayfd: the server chooses a free display and writes its number once it accepts clients.
        execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", screen,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        m_problem = QStringLiteral("cannot start Xvfb");
        return;
    }
    m_pid = pid;

    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, 20'000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (c != '\n' || number.empty()) {
        m_problem = QStringLiteral("Xvfb did not start");
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        return;
    }
    qputenv("DISPLAY", QByteArray(":") + QByteArray::fromStdString(number));
    // With a display and no session bus address, the D-Bus library launches a bus for the display
    // (dbus-launch --autolaunch) the first time anything asks for the session bus, such as Qt's accessibility
    // bridge when a widget first gets a text; that launch has hung a test for minutes. A test that needs a bus
    // starts one of its own; the rest get an address that fails at once.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brambin-test-no-bus");
}

XvfbSession::~XvfbSession()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}
