#pragma once

#include "capture/Shortcut.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class BrowserPresence;
class Clock;
class Defaults;
class FrontmostApplication;
class HotKey;
class LinkStore;
class OnboardingGate;
class Previews;
class Scheduler;
class SoundPlayer;
struct Tab;
class TabReader;
class Toast;

// Brings new links into the library from the user's hands: the capture shortcut, held only while it may fire,
// the road from one press of it to a saved link, and addresses the user types. It changes the library only
// through the store, which never calls back. Main thread only; made after the store and gone before it.
class CaptureController : public QObject
{
    Q_OBJECT
public:
    // What capture works with; each of the optional ones may be missing while its subsystem is not there.
    struct Services
    {
        LinkStore& store;
        Defaults& defaults;
        Clock& clock;
        Scheduler& scheduler;
        Toast* toast = nullptr;                    // nothing is shown
        SoundPlayer* sounds = nullptr;             // silence
        HotKey* hotKey = nullptr;                  // no capture shortcut
        FrontmostApplication* frontmost = nullptr; // nothing in front is a browser
        OnboardingGate* onboarding = nullptr;
        TabReader* tabReader = nullptr;      // no tab can be read: every capture finds nothing
        BrowserPresence* browsers = nullptr; // captured links name no browser
        Previews* previews = nullptr;        // no previews, and typed links are named by their host
    };

    // Reads the shortcut, registers it when it may fire and follows the front application and onboarding from
    // then on; schedules the toast warm-up. Work that outlives the controller holds it weakly.
    explicit CaptureController(const Services& services, QObject* parent = nullptr);
    ~CaptureController() override;

    // The capture shortcut: read at start, replaced by setShortcut().
    const Shortcut& shortcut() const { return m_shortcut; }
    // Registers the shortcut while it may fire and releases it otherwise: it is held while a supported
    // browser is in front or onboarding waits for a press, and never while paused.
    void syncShortcut();
    // Releases the shortcut until resumeShortcut(), so it cannot fire while a new one is being recorded.
    void pauseShortcut();
    void resumeShortcut();
    // Tries a new combination (stored forms: key code, modifier mask, key cap label). When it can be
    // registered it becomes the shortcut, is stored, and the pause ends; otherwise the current combination
    // is registered again, nothing is stored, and the answer is false.
    bool setShortcut(quint32 code, quint32 modifiers, const QString& key);
    // Why the capture shortcut cannot work in this session at all (one without global shortcuts, such as
    // Wayland), in the platform's words; nothing while it can.
    std::optional<QString> shortcutProblem() const { return m_shortcutProblem; }
    // The shortcut for display, modifiers in the order Control, Option, Shift, Command, under this desktop's
    // names ("Ctrl", "D"; "Super+Alt+K"). Where the desktop assigns it, the keys it assigned in its words, and
    // nothing while it assigned none.
    QStringList shortcutKeys() const;
    QString shortcutSymbols() const;
    // Whether the desktop decides the combination (the stored one is only asked for), so that only the
    // desktop can change it; shortcutChanged() follows what it assigns.
    bool shortcutSetByDesktop() const;
    // Whether the desktop has a dialog for changing it, and opening that dialog.
    bool desktopCanChangeShortcut() const;
    void changeShortcutOnDesktop();
    // What the user does about the shortcut where Brambin cannot set it, as one sentence: bind a key to the
    // pluck command where the session has no global shortcuts, change it in the desktop where the desktop
    // assigns it; empty where Brambin sets it.
    QString shortcutAdvice() const;
    // The command that plucks the front tab, for desktops where the user binds a key to a command.
    static QString pluckCommand() { return QStringLiteral("brambin --pluck"); }
    // Where the session has no global shortcuts, whether Brambin can bind that command to the stored
    // combination in the desktop's own keyboard settings, and doing so when the user asks. Announced through
    // shortcutChanged(); false when the desktop's settings were not changed.
    bool canBindPluckCommand() const;
    bool bindPluckCommand();
    // Where the session has no global shortcuts, the keys the desktop's own settings run the pluck command on;
    // empty while nothing binds it there, and wherever Brambin or the desktop holds a shortcut.
    QStringList pluckCommandKeys() const;
    // The offer's button, and what is said after it was pressed.
    static QString bindPluckCommandOffer() { return QStringLiteral("Add to GNOME Shortcuts"); }
    static QString pluckCommandBound() { return QStringLiteral("Added to your GNOME keyboard shortcuts"); }
    static QString pluckCommandNotBound() { return QStringLiteral("GNOME's keyboard shortcuts could not be changed"); }

    // What a press of the shortcut does.
    void captureFrontTab();

    // Saves an address the user typed: trimmed, "https://" put in front when it names no scheme, and refused
    // unless it is an http(s) address whose host has a dot or is saved already (an archived copy comes back
    // instead). The page's title names the link. `done` runs once: with the message to show, at once, or
    // with nothing once the link is saved.
    void addLink(const QString& text, std::function<void(std::optional<QString>)> done);

signals:
    void shortcutChanged();
    void shortcutProblemChanged();

private:
    // Saves what the reader found: brings an archived copy back, refuses a second copy, or saves a new link
    // and starts its preview, summary, sound, review count, confirmation and filing.
    void finishCapture(const Tab& tab, const QString& appId);
    void nothingToPluck();
    // The refusal sound (unless sounds are off) and a warning toast with this text.
    void refuse(const QString& title, const QString& subtitle);
    void unsavedPluck(const Tab& tab);
    // Registers the combination and acts on the answer: a session without global shortcuts becomes the
    // shortcut problem, and a combination another program holds is tried again shortly.
    bool registerShortcut(quint32 code, quint32 modifiers);
    // The name of the running browser; empty when it does not run.
    QString runningBrowserName(const QString& appId) const;
    // What queues a new link's preview; nothing without previews.
    std::function<void(const QString&)> previewer() const;
    void addTitledLink(const QString& address, const std::optional<QString>& title,
                       const std::function<void(std::optional<QString>)>& done);

    LinkStore& m_store;
    Defaults& m_defaults;
    Clock& m_clock;
    Scheduler& m_scheduler;
    Toast& m_toast;
    SoundPlayer& m_sounds;
    HotKey* m_hotKey;
    FrontmostApplication* m_frontmost;
    OnboardingGate* m_onboarding;
    TabReader* m_tabReader;
    BrowserPresence* m_browsers;
    Previews* m_previews;
    Shortcut m_shortcut;
    bool m_shortcutPaused = false;
    bool m_shortcutRetrying = false; // a retry of a registration another program refused is scheduled
    std::optional<QString> m_shortcutProblem;
};
