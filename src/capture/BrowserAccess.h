#pragma once

#include <QList>
#include <QString>

class BrowserPresence;

// The browsers the setup window lists with their access state. On macOS each is driven by Apple events
// behind a per-application automation permission; here no such permission exists, so a browser that is
// running may be read and one that is not running is reported as such.
namespace BrowserAccess {

struct Browser
{
    QString id;
    QString name;
};

// The rows of the browser table the setup window lists, in its order.
const QList<Browser>& browsers();
// The rows whose browser is installed, in table order.
QList<Browser> installed(const BrowserPresence& presence);

enum class State
{
    Allowed,
    Ask,
    Denied,
    NotRunning,
};

// The state of a browser on this platform, given whether it runs.
constexpr State stateFor(bool running)
{
    return running ? State::Allowed : State::NotRunning;
}
// The state of one browser here. Nothing is ever asked of the user, so there is no `ask` argument.
State state(const BrowserPresence& presence, const QString& appId);

} // namespace BrowserAccess
