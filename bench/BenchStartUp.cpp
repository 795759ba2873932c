// The whole application starting over a library on disk: from the exec of the brambin program until its tray icon
// is offered to the panel, until the icon shows in the ink it keeps, and until its agent server answers a first
// question; and the memory it holds once started. This program plays the panel on an X server of its own: it owns
// the tray selection, as a tray host does, takes the icon's window into a dark panel of its own and reads the
// panel's pixels. The application runs with a home and data folder of its own and no session bus, so its icon goes
// to the tray the X way and no desktop scheme tells it the panel's colour. Beside it, in the same run, the store
// alone reads the same library in this process.
#include "BenchMeasure.h"
#include "CoreBenchMain.h"
#include "LibraryFixture.h"
#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/TimerScheduler.h"
#include "mcp/MCPServer.h"
#include "store/LinkStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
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

// The ink an icon shows on the panel: none yet, lighter than the panel or darker.
enum class Ink
{
    None,
    Light,
    Dark
};

// The panel's side of the X tray: owns the screen's tray selection and tells the clients so, then hears their
// requests to dock an icon and takes the icon's window into a panel of its own.
class TrayHost
{
public:
    // A dark grey panel: the light ink is the one that reads on it.
    static constexpr quint32 kPanel = 0x303030;
    static constexpr int kSlot = 24;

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
        m_panel = xcb_generate_id(m_connection);
        const quint32 background = kPanel;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_panel, root, 1000, 0, kSlot, kSlot, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &background);
        xcb_map_window(m_connection, m_panel);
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

    // Waits until a client asks to dock an icon; the icon's window, or none when no client asked within `ms`.
    std::optional<xcb_window_t> waitForDock(int ms)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                std::optional<xcb_window_t> icon;
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                    if (message->type == m_opcode && message->data.data32[1] == kRequestDock)
                        icon = message->data.data32[2];
                }
                free(event);
                if (icon)
                    return icon;
            }
            const qint64 left = ms - waited.elapsed();
            if (left <= 0 || xcb_connection_has_error(m_connection))
                return std::nullopt;
            readable(xcb_get_file_descriptor(m_connection), int(left));
        }
    }

    // Takes the icon's window into the panel at the panel's size and shows it, as a tray host does.
    void embed(xcb_window_t icon)
    {
        xcb_reparent_window(m_connection, icon, m_panel, 0, 0);
        const quint32 size[] = {kSlot, kSlot};
        xcb_configure_window(m_connection, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_map_window(m_connection, icon);
        xcb_flush(m_connection);
    }

    // The ink the panel shows now: the side of the panel's colour most of its clearly other pixels lie on.
    Ink ink()
    {
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            m_connection, xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_panel, 0, 0, kSlot, kSlot, ~0u),
            nullptr);
        if (!image)
            return Ink::None;
        const int length = xcb_get_image_data_length(image) / 4;
        const auto* pixels = reinterpret_cast<const quint32*>(xcb_get_image_data(image));
        const auto level = [](quint32 pixel) {
            return int((pixel >> 16) & 0xff) + int((pixel >> 8) & 0xff) + int(pixel & 0xff);
        };
        const int panel = level(kPanel);
        int lighter = 0;
        int darker = 0;
        for (int i = 0; i < length; ++i) {
            const int difference = level(pixels[i]) - panel;
            lighter += difference > kClearly;
            darker += difference < -kClearly;
        }
        free(image);
        if (lighter + darker < kInked)
            return Ink::None;
        return lighter > darker ? Ink::Light : Ink::Dark;
    }

private:
    static constexpr quint32 kRequestDock = 0; // SYSTEM_TRAY_REQUEST_DOCK
    // Pixels differing from the panel by more than this (red, green and blue summed) are ink; a glyph shows
    // when at least kInked pixels are.
    static constexpr int kClearly = 45;
    static constexpr int kInked = 8;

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
    xcb_window_t m_panel = 0;
    xcb_atom_t m_opcode = XCB_ATOM_NONE;
};

// A user's home with the library of range(0) links: set up, the application kept in the tray only, its agent
// server on with the key `agentKey` when one is given.
struct Home
{
    QTemporaryDir dir;
    QString data = dir.filePath(QStringLiteral("data"));
    QString config = dir.filePath(QStringLiteral("config"));
    qint64 fileSize = 0;

    explicit Home(int links, const QString& agentKey = {})
    {
        for (const QString& sub : {QStringLiteral("data"), QStringLiteral("config/brambin"), QStringLiteral("runtime"),
                                   QStringLiteral("share"), QStringLiteral("cache")})
            QDir(dir.path()).mkpath(sub);
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        fileSize = writeMadeUpLibrary(data, links, 0).size();
        QJsonObject settings{{"onboarded", true}, {"appPresence", "menubar"}, {"aiSorting", false}};
        if (!agentKey.isEmpty()) {
            settings.insert(QStringLiteral("mcpEnabled"), true);
            settings.insert(QStringLiteral("mcpToken"), agentKey);
        }
        durableWrite(config + QStringLiteral("/brambin/com.orvane.brambin.json"),
                     QJsonDocument(settings).toJson(QJsonDocument::Compact));
    }
    std::vector<std::string> environment(const std::string& display) const
    {
        const auto path = [this](const char* sub) { return dir.filePath(QString::fromLatin1(sub)).toStdString(); };
        // No session bus, and none started for it: without an address the D-Bus library launches a bus of its own
        // on the X server (and the desktop portal with it), and the application waits for it before its icon.
        const std::string noBus = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + path("runtime") + "/no-bus";
        return {"HOME=" + dir.path().toStdString(),
                "XDG_CONFIG_HOME=" + config.toStdString(),
                "XDG_DATA_HOME=" + path("share"),
                "XDG_CACHE_HOME=" + path("cache"),
                "XDG_RUNTIME_DIR=" + path("runtime"),
                noBus,
                "BRAMBIN_DATA_DIR=" + data.toStdString(),
                "QT_QPA_PLATFORM=xcb",
                "DISPLAY=" + display,
                "PATH=/usr/bin:/bin",
                "LANG=C.UTF-8"};
    }
    // The store alone reading the library, in this process: seconds.
    double storeOpen() const
    {
        SystemClock clock;
        TimerScheduler scheduler;
        Defaults defaults(dir.filePath(QStringLiteral("defaults.json")));
        LinkStore::Services services{defaults, clock, scheduler, data};
        services.writeInBackground = true;
        return ::seconds([&] { const LinkStore store(services); });
    }
};

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// The application's program; another build may be named, to hold two builds against each other.
std::string appProgram()
{
    return qEnvironmentVariable("BRAMBIN_BENCH_APP", QStringLiteral(BRAMBIN_APP_PATH)).toStdString();
}

// The application on a desktop of this program's own: an X server, this program as its tray host, and a home.
struct Desktop
{
    Home home;
    XServer server{home.dir.path()};
    TrayHost host{server.display()};
    std::vector<std::string> environment = home.environment(server.display());
    std::string log = home.dir.filePath(QStringLiteral("app.log")).toStdString();
    std::string program = appProgram();

    explicit Desktop(int links, const QString& agentKey = {}) : home(links, agentKey) {}
    // Starts the application, with `timer` running from its exec.
    pid_t launch(QElapsedTimer& timer) const
    {
        timer.start();
        return spawn(program, {}, environment, log);
    }
};

std::optional<QByteArray> askAgent(quint16 port, const QString& key, int ms);

// How long the panel is watched after a launch: the icon once took three seconds to turn to its right ink.
constexpr int kWatchMs = 5'000;

// From the exec of the application: seconds until its tray icon is offered to the panel (`dock_ms`) and until the
// panel shows the icon in the ink it then keeps (`ink_ms`, the time measured), against the store alone reading
// the same library in this process (`store_open_ms`). `first_ink_right`: the share of starts whose first ink was
// the light one the dark panel needs. Once the watch is over and the agent server has answered (the library is
// read then), the application's resident memory (`rss_mb`) and that against the size of links.json (`rss_ratio`).
void trayIconAfterLaunch(benchmark::State& state)
{
    const QString key(64, u'k');
    Desktop desktop(int(state.range(0)), key);
    TrayHost& host = desktop.host;
    double dock = 0;
    double inked = 0;
    double storeOpen = 0;
    double resident = 0;
    int right = 0;
    for (auto _ : state) {
        storeOpen += desktop.home.storeOpen();
        QElapsedTimer timer;
        const pid_t app = desktop.launch(timer);
        const std::optional<xcb_window_t> icon = host.waitForDock(kPatienceMs);
        const double docked = seconds(timer);
        Ink first = Ink::None;
        Ink last = Ink::None;
        double settled = 0;
        if (icon) {
            host.embed(*icon);
            while (timer.elapsed() < kWatchMs || (last == Ink::None && timer.elapsed() < kPatienceMs)) {
                const Ink now = host.ink();
                if (now != last) {
                    first = first == Ink::None ? now : first;
                    last = now;
                    settled = seconds(timer);
                }
                usleep(5'000);
            }
        }
        const bool started = icon && askAgent(MCPServer::kPort, key, kPatienceMs).has_value();
        const double rss = residentBytes(QString::number(app));
        endProcess(app);
        if (!icon || last == Ink::None || !started) {
            state.SkipWithError(!icon               ? "the application offered no tray icon"
                                : last == Ink::None ? "the panel never showed the icon"
                                                    : "the agent server gave no answer");
            break;
        }
        state.SetIterationTime(settled);
        dock += docked;
        inked += settled;
        resident += rss;
        right += first == Ink::Light && last == Ink::Light;
    }
    const double runs = double(std::max<qint64>(state.iterations(), 1));
    state.counters["dock_ms"] = dock * 1e3 / runs;
    state.counters["ink_ms"] = inked * 1e3 / runs;
    state.counters["first_ink_right"] = right / runs;
    state.counters["store_open_ms"] = storeOpen * 1e3 / runs;
    const double file = double(desktop.home.fileSize);
    state.counters["file_mb"] = file / 1e6;
    state.counters["rss_mb"] = resident / runs / 1e6;
    state.counters["rss_ratio"] = file > 0 ? resident / runs / file : 0;
}

// Asks the agent server on this machine's `port` one question with `key`, trying again while nothing listens
// there yet (for `ms` at most); the whole answer, or nothing.
std::optional<QByteArray> askAgent(quint16 port, const QString& key, int ms)
{
    const QByteArray body =
        QJsonDocument(QJsonObject{{"jsonrpc", "2.0"},
                                  {"id", 1},
                                  {"method", "tools/call"},
                                  {"params", QJsonObject{{"name", "list_folders"}, {"arguments", QJsonObject{}}}}})
            .toJson(QJsonDocument::Compact);
    const QByteArray request = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + key.toLatin1() +
                               "\r\nContent-Type: application/json\r\nAccept: application/json, text/event-stream"
                               "\r\nContent-Length: " +
                               QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return std::nullopt;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            if (waited.elapsed() > ms)
                return std::nullopt;
            usleep(2'000);
            continue;
        }
        QByteArray answer;
        if (write(fd, request.constData(), size_t(request.size())) == request.size()) {
            char buffer[4096];
            ssize_t got = 0;
            while (readable(fd, ms) && (got = read(fd, buffer, sizeof buffer)) > 0)
                answer.append(buffer, got);
        }
        close(fd);
        return answer;
    }
}

// From the exec of the application until its agent server has answered a first question (list_folders), against
// the store alone reading the same library in this process (`store_open_ms`; `ratio`: the one against the other).
void agentAnswerAfterLaunch(benchmark::State& state)
{
    const QString key(64, u'k');
    const Desktop desktop(int(state.range(0)), key);
    if (askAgent(MCPServer::kPort, key, 0)) {
        state.SkipWithError("another program answers on the agent server's port");
        return;
    }
    double answered = 0;
    double storeOpen = 0;
    for (auto _ : state) {
        storeOpen += desktop.home.storeOpen();
        QElapsedTimer timer;
        const pid_t app = desktop.launch(timer);
        const std::optional<QByteArray> answer = askAgent(MCPServer::kPort, key, kPatienceMs);
        const double took = seconds(timer);
        endProcess(app);
        if (!answer || !answer->startsWith("HTTP/1.1 200") || !answer->contains("\"result\"")) {
            state.SkipWithError("the agent server gave no answer");
            break;
        }
        state.SetIterationTime(took);
        answered += took;
    }
    const double runs = double(std::max<qint64>(state.iterations(), 1));
    state.counters["store_open_ms"] = storeOpen * 1e3 / runs;
    state.counters["ratio"] = storeOpen > 0 ? answered / storeOpen : 0;
    state.counters["file_mb"] = double(desktop.home.fileSize) / 1e6;
}

} // namespace

BENCHMARK(trayIconAfterLaunch)->Arg(0)->Arg(100'000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(agentAnswerAfterLaunch)->Arg(100'000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

BRAMBIN_CORE_BENCHMARK_MAIN()
