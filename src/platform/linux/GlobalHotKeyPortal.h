#pragma once

#include "capture/HotKey.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QObject>
#include <QStringList>
#include <optional>

class GnomeCustomShortcuts;
class QDBusMessage;

// The capture shortcut through the desktop portal's GlobalShortcuts interface, for Wayland sessions and X11
// sessions without a key grab. The stored combination is only the preferred trigger: the desktop assigns
// the combination (its own settings may already hold another) and keeps it for as long as the session is
// open, so registering opens a session and binds the one shortcut, and releasing only stops presses from
// acting. A new combination opens a new session. Every call to the portal is asynchronous; what the desktop
// assigned arrives later and is announced through the assignment handler. Without the interface, or where the
// back end serving it cannot receive keys under this compositor, every registration reports Unavailable.
class GlobalHotKeyPortal final : public QObject, public HotKey
{
    Q_OBJECT
public:
    explicit GlobalHotKeyPortal(const QDBusConnection& bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~GlobalHotKeyPortal() override;

    // The version of the interface the desktop's portal offers on this bus; nothing without it.
    static std::optional<uint> offeredVersion(const QDBusConnection& bus);

    void setAction(Action action) override;
    Outcome registerKey(quint32 keyCode, quint32 modifiers) override;
    void unregisterKey() override;
    bool isRegistered() const override { return m_armed && m_trigger.has_value(); }
    QString unavailableAdvice() const override;

    bool desktopAssigns() const override { return true; }
    QStringList assignedKeys() const override { return m_assigned; }
    bool canConfigure() const override;
    void configure() override;
    void setAssignmentHandler(std::function<void()> handler) override;

    // GNOME's custom shortcuts, where Brambin binds its command when the user asks and the portal offers no
    // shortcuts; none: nothing is offered.
    void setCommandShortcuts(GnomeCustomShortcuts* shortcuts) { m_commandShortcuts = shortcuts; }
    bool canBindCommand(const QString& command) const override;
    bool bindCommand(const QString& command) override;
    QStringList commandKeys(const QString& command) const override;

private slots:
    void sessionCreated(const QDBusMessage& response);
    void shortcutsBound(const QDBusMessage& response);
    void activated(const QDBusMessage& signal);
    void shortcutsChanged(const QDBusMessage& signal);

private:
    // Listens for the Response of the request made with `token`, then makes the call.
    QString nextToken();
    bool await(const QString& token, const char* slot);
    void forget(const QString& token, const char* slot);
    // Releases what earlier starts left in KDE's shortcut service, then opens the session.
    void openSession();
    // Runs `then` once every call has been answered (at the next turn of the event loop for none).
    void afterAll(const QList<QDBusPendingCall>& calls, const std::function<void()>& then);
    void sessionMayOpen();
    void createSession();
    // Closes the open session, if any; the call to the portal when one was open.
    std::optional<QDBusPendingCall> closeSession();
    void listShortcuts();
    void assign(const QStringList& keys);

    QDBusConnection m_bus;
    std::optional<uint> m_version;
    Action m_action;
    std::function<void()> m_assignmentHandler;
    std::optional<QString> m_trigger; // the combination asked for
    bool m_armed = false;
    QString m_session; // the open session's object path; empty while none is open
    QString m_pendingToken;
    bool m_opening = false;       // a session is about to be made once the old one is gone
    bool m_leftoversDone = false; // entries of earlier starts were looked for
    int m_tokens = 0;
    QStringList m_assigned;
    GnomeCustomShortcuts* m_commandShortcuts = nullptr;
    // The combination last asked for while the portal offers no shortcuts, for the command's binding.
    std::optional<QString> m_commandTrigger;
};
