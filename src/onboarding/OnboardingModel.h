#pragma once

#include "capture/BrowserAccess.h"
#include "importexport/BookmarkSource.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AccessibilityStatus;
class BrowserPresence;
class Defaults;
class LinkStore;
class Onboarding;

// The state of one setup window's walk through its six steps, and everything the steps do, without a
// screen: which step shows, what its header and footer say, the browsers' access, the import sources and the
// import, the chosen agent, and the done step's summary. The window draws it and forwards the user's
// presses. Main thread only; the access probes and the reading of the sources run elsewhere and come back
// here.
class OnboardingModel : public QObject
{
    Q_OBJECT
public:
    enum Step
    {
        Welcome,
        Shortcut,
        Access,
        Import,
        Agents,
        Done,
    };
    static constexpr int kSteps = 6;

    // What the footer's primary button does on the current step.
    enum class Action
    {
        Advance,
        AskAccess,
        Import,
        Finish,
    };

    struct Agent
    {
        QString id;
        QString name;
        QString icon; // the duotone icon drawn in place of a logo
    };

    struct SummaryLine
    {
        QString title;
        QString value;
        friend bool operator==(const SummaryLine&, const SummaryLine&) = default;
    };

    using AccessMap = QHash<QString, BrowserAccess::State>;
    // What one probe found: which browsers run, whether the desktop's accessibility is on (nothing: it could
    // not be asked), and whether this probe switched it on.
    struct AccessReport
    {
        AccessMap access;
        std::optional<bool> accessibility;
        bool switchedOn = false;
    };
    // Asks each browser in order, off the main thread, after switching the desktop's accessibility on when
    // `ask` is true and it is off; `done` receives the report on the main thread.
    using Probe = std::function<void(const QStringList& ids, bool ask, std::function<void(AccessReport)> done)>;
    // Reads the import sources off the main thread; `done` receives them on the main thread unless `context`
    // is gone by then.
    using SourceLoader = std::function<void(QObject* context, std::function<void(QList<BookmarkSource>)> done)>;

    struct Services
    {
        LinkStore& store;
        Onboarding& onboarding;
        Defaults& defaults;
        // The capture shortcut for display ("Ctrl+D").
        std::function<QString()> shortcutSymbols = {};
        // The supported browsers installed here, in the table's order.
        std::function<QList<BrowserAccess::Browser>()> installedBrowsers = {};
        Probe probe = {};
        SourceLoader loadSources = {};
        // Switches the agent endpoint on: stores "mcpEnabled" and starts listening.
        std::function<void()> enableAgents = {};
        // An agent's set-up text, carrying the endpoint and the access key; empty for an unknown agent.
        std::function<QString(const QString& agentId)> setupText = {};
        // The access key that text carries, masked where the text is shown.
        std::function<QString()> accessKey = {};
        // Puts a text on the clipboard as plain text, replacing what was there.
        std::function<void(const QString&)> copy = {};
    };

    // Probes each browser on a worker thread through this desktop's presence and accessibility switch (which
    // answer from any thread); the worker shares both, so a probe still running at quit never reads a
    // destroyed one.
    static Probe probeOnWorker(std::shared_ptr<const BrowserPresence> presence,
                               std::shared_ptr<AccessibilityStatus> accessibility);
    // The browsers this build reads that are installed here, in the browser table's order: on this desktop
    // every browser with a Linux build is read through accessibility.
    static QList<BrowserAccess::Browser> readableBrowsers(const BrowserPresence& presence);

    // Starts on `step` (the welcome step for a new window).

    explicit OnboardingModel(Services services, int step = Welcome, QObject* parent = nullptr);

    static const QStringList& labels();
    static const QList<Agent>& agents();

    int step() const { return m_step; }
    QString label() const { return labels().value(m_step); }

    bool backShown() const { return m_step >= Shortcut && m_step <= Agents; }
    bool skipShown() const { return m_step == Import || m_step == Agents; }
    QString primaryTitle() const;
    bool primaryEnabled() const;
    Action primaryAction() const;

    void back();
    void skip();
    void primary();
    // The step's entry effects: listening for the test press on the shortcut step only, the sources read on
    // the import step while none are known, the access probed on the browser step. Run at every change of
    // step and each time the window comes on screen.
    void enterStep();
    // The window left the screen: the shortcut is no longer held for a test.
    void hidden();

    // Browser access.
    bool asking() const { return m_asking; }
    // Each probe replaces the access as a whole; one that ends after a newer one started changes nothing.
    void refreshAccess(bool ask);
    QList<BrowserAccess::Browser> browsers() const;
    BrowserAccess::State stateOf(const QString& id) const
    {
        return m_access.value(id, BrowserAccess::State::NotRunning);
    }
    // The desktop's accessibility: on, off, or not known (before the first probe, or no desktop to ask).
    bool accessibilityOn() const { return m_accessibility.value_or(false); }
    // Switching it on was tried and it stayed off.
    bool enableFailed() const { return m_enableFailed; }
    // How a listed browser can be read now.
    enum class Reading
    {
        Readable,   // accessibility is on and the browser runs
        Restart,    // it was running when accessibility was switched on, so it must start again
        WhenOpened, // accessibility is on and the browser is not running
        Off,        // accessibility is off
    };
    Reading readingOf(const QString& id) const;
    // The listed browsers that must start again, by name.
    QStringList toRestart() const;

    // Import.
    const QList<BookmarkSource>& sources() const { return m_sources; }
    const QSet<QString>& picked() const { return m_picked; }
    std::optional<int> imported() const { return m_imported; }
    void loadSources();
    void togglePick(const QString& id);
    // The bookmarks of the ticked sources.
    qsizetype pickedCount() const;
    // Imports every ticked source once, folders kept, and records how many links were new.
    void importPicked();
    // The library's largest folders after an import: at most five, Inbox and archived links left out, larger
    // first, then by name.
    QList<QPair<QString, int>> topFolders() const;

    // Agents.
    std::optional<QString> agent() const { return m_agent; }
    bool copied() const { return m_copied; }
    void chooseAgent(const QString& id);
    // The chosen agent's set-up text on one line with the access key masked, for the dark bar; the prompt
    // when none is chosen. Copying takes the text as it is.
    QString setupLine() const;
    void copySetup();

    // The done step's four lines.
    QList<SummaryLine> summary() const;

    // For the sources read elsewhere, and for tests.
    void setSources(QList<BookmarkSource> sources);

signals:
    void stepChanged();
    // Anything else the window draws changed.
    void changed();

private:
    void setStep(int step);

    Services m_services;
    int m_step = Welcome;
    AccessMap m_access;
    std::optional<bool> m_accessibility;
    bool m_enableFailed = false;
    QSet<QString> m_restart;
    bool m_asking = false;
    quint64 m_probes = 0; // numbers the probes; only the newest may write
    QList<BookmarkSource> m_sources;
    QSet<QString> m_picked;
    std::optional<int> m_imported;
    bool m_loading = false;
    std::optional<QString> m_agent;
    bool m_copied = false;
};
