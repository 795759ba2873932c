#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// The session's requests to end the application: SIGTERM (a logout, a service manager), SIGINT (Ctrl+C in the
// terminal that started it) and SIGHUP (the terminal or session gone). Each is answered as the Quit command
// is, on the event loop's thread, instead of ending the process where it stands: the library's journal is then
// folded into links.json and the settings and window state are saved. A second signal while the first is
// being answered ends the process at once, as the signal would have.
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    // Takes the three signals over for the life of this object; one object at a time.
    explicit QuitSignals(std::function<void()> quit, QObject* parent = nullptr);
    ~QuitSignals() override;

private:
    void received();

    std::function<void()> m_quit;
    QSocketNotifier* m_notifier = nullptr;
};
