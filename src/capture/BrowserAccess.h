#pragma once

#include <QList>
#include <QString>

// The browsers the setup window lists with their access state. On macOS each is driven by Apple events
// behind a per-application automation permission; here no such permission exists, so a browser that is
// running may be read and one that is not running is reported as such.
namespace BrowserAccess {

struct Browser
{
    QString id;
    QString name;
};

// The fixed table, in the order the setup window shows it.
const QList<Browser>& browsers();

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

} // namespace BrowserAccess
