// The whole application starting over a library on disk: from the exec of the brambin program until its tray icon
// is offered to the panel. This program plays the panel on an X server of its own: it owns the tray selection, as
// a tray host does, and waits for the application's request to dock its icon. The application runs with a home
// and data folder of its own and no session bus, so its icon goes to the tray the X way. Beside it, in the same
// run, the store alone reads the same library in this process.
#include "CoreBenchMain.h"
#include "LibraryFixture.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "store/LinkStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

constexpr int kPatienceMs = 60'000;

// Waits up to `ms` for `fd` to be readable.
bool readable(int fd, int ms)
{
    pollfd watched{fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = poll(&watched, 1, ms);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// Ends the process `pid` this program started: asks, then insists.
void endProcess(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(50'000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Starts `program` with `arguments`, its output in `log`, and `environment` as its whole environment; `keepFd` stays
// open in it. Answers its process id.
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment, const std::string& log, int keepFd = -1)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // In the child: only async-signal-safe calls until exec.
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
    }
    if (keepFd >= 0)
        fcntl(keepFd, F_SETFD, 0);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
}

// An X server of this program's own, on a display number it picks itself.
class XServer
{
public:
    explicit XServer(const QString& logDir)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            qFatal("no pipe");
        m_pid = spawn("/usr/bin/Xvfb",
                      {"-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, {},
                      (logDir + QStringLiteral("/xvfb.log")).toStdString(), fds[1]);
        close(fds[1]);
        std::string number;
        char c = 0;
        while (readable(fds[0], kPatienceMs) && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            qFatal("the X server did not start (is Xvfb installed?)");
        m_display = ":" + number;
    }
    ~XServer() { endProcess(m_pid); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// The panel's side of the X tray: owns the screen's tray selection and tells the clients so, then hears their
// requests to dock an icon.
class TrayHost
{
public:
    explicit TrayHost(const std::string& display)
    {
        int screenNumber = 0;
        m_connection = xcb_connect(display.c_str(), &screenNumber);
        if (xcb_connection_has_error(m_connection))
            qFatal("cannot reach the X server %s", display.c_str());
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        const xcb_window_t root = screens.data->root;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
        m_opcode = atom("_NET_SYSTEM_TRAY_OPCODE");
        xcb_set_selection_owner(m_connection, m_window, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = root;
        manager.type = atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection;
        manager.data.data32[2] = m_window;
        xcb_send_event(m_connection, 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&manager));
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
        const bool owned = owner && owner->owner == m_window;
        free(owner);
        if (!owned)
            qFatal("cannot own the tray selection");
    }
    ~TrayHost() { xcb_disconnect(m_connection); }
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    // Waits until a client asks to dock an icon; false when none did within `ms`.
    bool waitForDock(int ms)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                bool dock = false;
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                    dock = message->type == m_opcode && message->data.data32[1] == kRequestDock;
                }
                free(event);
                if (dock)
                    return true;
            }
            const qint64 left = ms - waited.elapsed();
            if (left <= 0 || xcb_connection_has_error(m_connection))
                return false;
            readable(xcb_get_file_descriptor(m_connection), int(left));
        }
    }

private:
    static constexpr quint32 kRequestDock = 0; // SYSTEM_TRAY_REQUEST_DOCK

    xcb_atom_t atom(const std::string& name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.c_str()), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return value;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_opcode = XCB_ATOM_NONE;
};

// A user's home with the library of range(0) links: set up, the application kept in the tray only.
struct Home
{
    QTemporaryDir dir;
    QString data = dir.filePath(QStringLiteral("data"));
    QString config = dir.filePath(QStringLiteral("config"));
    qint64 fileSize = 0;

    explicit Home(int links)
    {
        for (const QString& sub : {QStringLiteral("data"), QStringLiteral("config/brambin"), QStringLiteral("runtime"),
                                   QStringLiteral("share"), QStringLiteral("cache")})
            QDir(dir.path()).mkpath(sub);
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        fileSize = writeMadeUpLibrary(data, links, 0).size();
        durableWrite(config + QStringLiteral("/brambin/com.orvane.brambin.json"),
                     R"({"onboarded": true, "appPresence": "menubar", "aiSorting": false})");
    }
    std::vector<std::string> environment(const std::string& display) const
    {
        const auto path = [this](const char* sub) { return dir.filePath(QString::fromLatin1(sub)).toStdString(); };
        return {"HOME=" + dir.path().toStdString(),
                "XDG_CONFIG_HOME=" + config.toStdString(),
                "XDG_DATA_HOME=" + path("share"),
                "XDG_CACHE_HOME=" + path("cache"),
                "XDG_RUNTIME_DIR=" + path("runtime"),
                "BRAMBIN_DATA_DIR=" + data.toStdString(),
                "QT_QPA_PLATFORM=xcb",
                "DISPLAY=" + display,
                "PATH=/usr/bin:/bin",
                "LANG=C.UTF-8"};
    }
};

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Seconds from the exec of the application until its tray icon is offered to the panel (`tray_ms`), against
// the store alone reading the same library in this process (`store_open_ms`).
void trayIconAfterLaunch(benchmark::State& state)
{
    Home home(int(state.range(0)));
    XServer server(home.dir.path());
    TrayHost host(server.display());
    const std::vector<std::string> environment = home.environment(server.display());
    const std::string log = home.dir.filePath(QStringLiteral("app.log")).toStdString();
    // Another build of the application may be named, to hold two builds against each other.
    const std::string program =
        qEnvironmentVariable("BRAMBIN_BENCH_APP", QStringLiteral(BRAMBIN_APP_PATH)).toStdString();
    double tray = 0;
    double storeOpen = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        {
            SystemClock clock;
            TimerScheduler scheduler;
            Defaults defaults(home.dir.filePath(QStringLiteral("defaults.json")));
            LinkStore::Services services{defaults, clock, scheduler, home.data};
            services.writeInBackground = true;
            timer.start();
            const LinkStore store(services);
            storeOpen += seconds(timer);
        }

        timer.restart();
        const pid_t app = spawn(program, {}, environment, log);
        const bool docked = host.waitForDock(kPatienceMs);
        const double took = seconds(timer);
        endProcess(app);
        if (!docked) {
            state.SkipWithError("the application offered no tray icon");
            break;
        }
        state.SetIterationTime(took);
        tray += took;
    }
    const double runs = double(std::max<qint64>(state.iterations(), 1));
    state.counters["tray_ms"] = tray * 1e3 / runs;
    state.counters["store_open_ms"] = storeOpen * 1e3 / runs;
    state.counters["file_mb"] = double(home.fileSize) / 1e6;
}

} // namespace

BENCHMARK(trayIconAfterLaunch)->Arg(100'000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

BRAMBIN_CORE_BENCHMARK_MAIN()
