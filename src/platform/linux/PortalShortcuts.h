#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// What the desktop portal's global shortcuts interface needs of the stored shortcut, and what its answers
// mean, without D-Bus: the adapter around it (GlobalHotKeyPortal) only moves these values.
namespace PortalShortcuts {

// The id Brambin binds its one shortcut under.
inline constexpr auto kPluckId = "pluck";

// The token of Brambin's shortcut session, the same on every start. KDE's portal names the shortcut's entry in
// the desktop's shortcut service after the session's token when it cannot tell the application's id, and the
// service keeps an entry's keys after its session ends: a start under a token of its own would make a second
// entry, which gets no keys while the first one keeps them.
inline constexpr auto kSessionToken = "brambin";

// Whether an entry of KDE's shortcut service was made by an earlier Brambin that named its session after its
// process ("brambin1234_1", "token_brambin1234_1" where the portal marks it a token): such an entry holds keys
// that no running Brambin receives.
bool leftByEarlierStart(const QString& componentName);

// A back end of the desktop portal as its description file (a ".portal" file) lists it.
struct Backend
{
    QString name; // the file's name without ".portal", "kde" for KDE's
    QStringList interfaces;
};
Backend backend(const QString& name, const QByteArray& description);

// Whether the portal's shortcuts can reach a key pressed under this compositor. KDE's back end holds its keys
// in KDE's shortcut service, which on Wayland receives keys only inside KWin; the portal falls back to KDE's
// back end where the desktop has none of its own, so on another compositor (sway) its shortcuts never fire.
// With another back end offering shortcuts (which one serves cannot be told) or none described, the portal is
// trusted.
bool holdsKeys(const QList<Backend>& backends, bool kwinRunning);

// The combination as the XDG shortcuts standard writes a trigger: modifiers among CTRL, ALT, SHIFT and
// LOGO, then the xkbcommon name of the key, joined by "+" ("CTRL+SHIFT+d"). Command becomes CTRL, Control
// LOGO and Option ALT, as for the X grab. Nothing for a key or modifier without an equivalent.
std::optional<QString> trigger(quint32 macKeyCode, quint32 carbonMask);

// Where the portal announces the answer to a request this connection made with `token`: its unique bus
// name without the colon and with dots as underscores, under the portal's request folder.
QString requestPath(const QString& uniqueName, const QString& token);

// One shortcut as the portal lists it: its id and the desktop's description of the trigger it assigned.
struct Bound
{
    QString id;
    QString triggerDescription;
};

// The keys the desktop assigned to `id`, from its description: the first of several triggers ("Ctrl+Shift+D,
// Meta+P" or with "; "), split at "+" with a "+" key kept ("Ctrl++"). Empty when the shortcut is missing or has none.
QStringList assignedKeys(const QList<Bound>& shortcuts, const QString& id);

// How the portal ended a request: 0 answered, 1 cancelled by the user, anything else failed.
enum class Response
{
    Success,
    Cancelled,
    Failed,
};
Response response(uint code);

} // namespace PortalShortcuts
