/*
 * Drives the setup window's six steps: setStep clamps the step and runs enterStep, whose effects
 * (shortcut listening, loading import sources, probing browser access) feed the state the window
 * reads back through the getters. Probes and source loading go to injected callbacks that answer
 * later on the main thread. Each answer is guarded by a QPointer, and probe answers also by a
 * running number, so answers for a destroyed model or stale probes are dropped. Visible changes
 * are announced through changed(), and step moves also through stepChanged().
 */
#include "onboarding/OnboardingModel.h"

#include "base/Defaults.h"
#include "base/Prefs.h"
#include "capture/AccessibilityStatus.h"
#include "capture/BrowserPresence.h"
#include "capture/BrowserTable.h"
#include "importexport/ImportMerge.h"
#include "onboarding/Onboarding.h"
#include "store/LinkStore.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>

OnboardingModel::OnboardingModel(Services services, int step, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_step(std::clamp(step, int(Welcome), int(Done)))
{
    connect(&m_services.onboarding, &Onboarding::shortcutTriedChanged, this, &OnboardingModel::changed);
    // Store changes only matter to the window after an import, when topFolders reads the store.
    connect(&m_services.store, &LinkStore::linksChanged, this, [this] {
        if (m_imported)
            emit changed();
    });
}

OnboardingModel::Probe OnboardingModel::probeOnWorker(std::shared_ptr<const BrowserPresence> presence,
                                                      std::shared_ptr<AccessibilityStatus> accessibility)
{
    return [presence, accessibility](const QStringList& ids, bool ask, std::function<void(AccessReport)> done) {
        // Each worker task holds copies of both shared pointers, so presence and accessibility
        // outlive any task still running.
        QThreadPool::globalInstance()->start([presence, accessibility, ids, ask, done = std::move(done)] {
            AccessReport report;
            if (accessibility) {
                report.accessibility = accessibility->enabled();
                if (ask && !report.accessibility.value_or(false)) {
                    report.switchedOn = accessibility->enable();
                    report.accessibility = accessibility->enabled();
                }
            }
            // Read after the switch: a browser running now started before it.
            for (const QString& id : ids)
                report.access.insert(id, BrowserAccess::state(*presence, id));
            // The report is copied into a lambda queued on the application object, so done runs
            // from the main thread's event loop, not on the worker.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [done, report] { done(report); }, Qt::QueuedConnection);
        });
    };
}

QList<BrowserAccess::Browser> OnboardingModel::readableBrowsers(const BrowserPresence& presence)
{
    QList<BrowserAccess::Browser> browsers;
    for (const BrowserTable::Row& row : BrowserTable::all()) {
        // A row without window classes is left out even when installed.
        if (!row.windowClasses.isEmpty() && presence.isInstalled(row.id))
            browsers.append({row.id, row.name});
    }
    return browsers;
}

const QStringList& OnboardingModel::labels()
{
    static const QStringList kLabels{QStringLiteral("Welcome"),
                                     QStringLiteral("Step 1 · Shortcut"),
                                     QStringLiteral("Step 2 · Browser access"),
                                     QStringLiteral("Step 3 · Import"),
                                     QStringLiteral("Optional · AI agents"),
                                     QStringLiteral("Done")};
    return kLabels;
}

const QList<OnboardingModel::Agent>& OnboardingModel::agents()
{
    static const QList<Agent> kAgents{
        {QStringLiteral("code"), QStringLiteral("Claude Code"), QStringLiteral("sparkle-duotone")},
        {QStringLiteral("codex"), QStringLiteral("Codex"), QStringLiteral("brain-duotone")},
        {QStringLiteral("cursor"), QStringLiteral("Cursor"), QStringLiteral("app-window-duotone")},
    };
    return kAgents;
}

QString OnboardingModel::primaryTitle() const
{
    switch (m_step) {
    case Welcome:
        return QStringLiteral("Get started");
    case Access:
        return primaryAction() == Action::AskAccess && !m_asking ? QStringLiteral("Allow access")
                                                                 : QStringLiteral("Continue");
    case Import:
        // The word stays plural for one bookmark too.
        if (!m_imported && pickedCount() > 0)
            return QStringLiteral("Import %1 bookmarks").arg(pickedCount());
        return QStringLiteral("Continue");
    case Done:
        return QStringLiteral("Open Brambin");
    default:
        return QStringLiteral("Continue");
    }
}

bool OnboardingModel::primaryEnabled() const
{
    if (m_asking)
        return false;
    // On the shortcut step the button waits for a test press, so shortcutTried gates advancing.
    return m_step != Shortcut || m_services.onboarding.shortcutTried();
}

OnboardingModel::Action OnboardingModel::primaryAction() const
{
    // Offered until accessibility is on or switching it on failed, once the first probe has answered.
    if (m_step == Access && m_accessibility && !*m_accessibility && !m_enableFailed)
        return Action::AskAccess;
    if (m_step == Import && !m_imported && !m_picked.isEmpty())
        return Action::Import;
    if (m_step >= Done)
        return Action::Finish;
    return Action::Advance;
}

void OnboardingModel::back()
{
    if (backShown())
        setStep(m_step - 1);
}

void OnboardingModel::skip()
{
    if (skipShown())
        setStep(m_step + 1);
}

void OnboardingModel::primary()
{
    // Presses are ignored while a request runs or before the test press on the shortcut step.
    if (!primaryEnabled())
        return;
    switch (primaryAction()) {
    case Action::AskAccess:
        refreshAccess(true);
        return;
    case Action::Import:
        importPicked();
        return;
    case Action::Finish:
        m_services.onboarding.finish();
        return;
    case Action::Advance:
        setStep(std::min(m_step + 1, int(Done)));
        return;
    }
}

void OnboardingModel::setStep(int step)
{
    step = std::clamp(step, int(Welcome), int(Done));
    // An unchanged step returns early, so enterStep's effects and the signals run only on a real
    // move.
    if (step == m_step)
        return;
    m_step = step;
    enterStep();
    emit stepChanged();
    emit changed();
}

void OnboardingModel::enterStep()
{
    // Set on every entry, also off the shortcut step, so leaving it releases the test press;
    // Onboarding syncs the shortcut each time.
    m_services.onboarding.setListeningForShortcut(m_step == Shortcut);
    // An empty result leaves m_sources empty, so the next entry to the import step tries loading
    // again.
    if (m_step == Import && m_sources.isEmpty())
        loadSources();
    if (m_step == Access)
        refreshAccess(false);
}

void OnboardingModel::hidden()
{
    m_services.onboarding.setListeningForShortcut(false);
}

QList<BrowserAccess::Browser> OnboardingModel::browsers() const
{
    return m_services.installedBrowsers ? m_services.installedBrowsers() : QList<BrowserAccess::Browser>{};
}

void OnboardingModel::refreshAccess(bool ask)
{
    m_asking = ask;
    // The number is taken before the callback is bound; the answer compares it with m_probes to
    // tell whether a newer probe started since.
    const quint64 number = ++m_probes;
    emit changed();
    QStringList ids;
    for (const BrowserAccess::Browser& browser : browsers())
        ids << browser.id;
    // Without a probe service the request ends at once with nothing read, so m_asking is cleared
    // and the access stays as it was.
    if (!m_services.probe) {
        m_asking = false;
        emit changed();
        return;
    }
    const QPointer<OnboardingModel> self(this);
    m_services.probe(ids, ask, [self, number, ask](AccessReport report) {
        // An older probe may end after a newer one: its answers are older too, unless it switched accessibility
        // on, which holds whatever was read before.
        const bool newest = self && number == self->m_probes;
        // Example: probes 3 and 4 run and 4 answers first; 3 then arrives and is dropped if
        // switchedOn is false, or applied if it is true, though it leaves clearing m_asking to
        // probe 4.
        if (!self || (!newest && !report.switchedOn))
            return;
        self->m_access = std::move(report.access);
        self->m_accessibility = report.accessibility;
        // Any asked probe that ends with accessibility off or unknown marks the switch failed,
        // which stops primaryAction from offering it again.
        if (ask && !self->accessibilityOn())
            self->m_enableFailed = true;
        if (report.switchedOn) {
            // Browsers read whether accessibility is on when they start: those running now must start again.
            self->m_restart.clear();
            // Every browser found Allowed at the switch is marked; later probes only shrink this
            // set.
            for (auto it = self->m_access.cbegin(); it != self->m_access.cend(); ++it)
                if (it.value() == BrowserAccess::State::Allowed)
                    self->m_restart.insert(it.key());
        } else {
            // One that is no longer running reads the switch when it next starts.
            self->m_restart.removeIf(
                [&](const QString& id) { return self->m_access.value(id) != BrowserAccess::State::Allowed; });
        }
        // Only the newest probe ends the request, so a stale one cannot enable the button while a
        // newer one runs.
        if (newest)
            self->m_asking = false;
        emit self->changed();
    });
}

OnboardingModel::Reading OnboardingModel::readingOf(const QString& id) const
{
    // Accessibility off or unknown outranks everything, then a pending restart, then the running
    // state.
    if (!accessibilityOn())
        return Reading::Off;
    if (m_restart.contains(id))
        return Reading::Restart;
    return stateOf(id) == BrowserAccess::State::Allowed ? Reading::Readable : Reading::WhenOpened;
}

QStringList OnboardingModel::toRestart() const
{
    QStringList names;
    for (const BrowserAccess::Browser& browser : browsers())
        if (readingOf(browser.id) == Reading::Restart)
            names << browser.name;
    return names;
}

void OnboardingModel::loadSources()
{
    // m_loading stops a second load while one runs; it is cleared only when the answer arrives.
    if (m_loading || !m_services.loadSources)
        return;
    m_loading = true;
    const QPointer<OnboardingModel> self(this);
    m_services.loadSources(this, [self](QList<BookmarkSource> sources) {
        if (!self)
            return;
        self->m_loading = false;
        self->setSources(std::move(sources));
    });
}

void OnboardingModel::setSources(QList<BookmarkSource> sources)
{
    // Open tabs are not imported here, so a source counts only with bookmarks.
    sources.removeIf([](const BookmarkSource& source) { return source.bookmarks.isEmpty(); });
    m_sources = std::move(sources);
    // Every remaining source starts ticked; a reload discards earlier picks.
    m_picked.clear();
    for (const BookmarkSource& source : std::as_const(m_sources))
        m_picked.insert(source.id);
    emit changed();
}

void OnboardingModel::togglePick(const QString& id)
{
    if (m_imported)
        return;
    const auto source = std::ranges::find(m_sources, id, &BookmarkSource::id);
    // Unknown ids and sources without bookmarks are ignored, so m_picked holds only ids of sources
    // with bookmarks.
    if (source == m_sources.end() || source->bookmarks.isEmpty())
        return;
    // remove returns false when the id was not ticked, so the same call both unticks and ticks.
    if (!m_picked.remove(id))
        m_picked.insert(id);
    emit changed();
}

qsizetype OnboardingModel::pickedCount() const
{
    qsizetype count = 0;
    for (const BookmarkSource& source : m_sources)
        if (m_picked.contains(source.id))
            count += source.bookmarks.size();
    return count;
}

void OnboardingModel::importPicked()
{
    // m_imported set, even to 0, blocks a second import; togglePick is frozen by the same flag.
    if (m_imported || m_picked.isEmpty())
        return;
    int total = 0;
    for (const BookmarkSource& source : std::as_const(m_sources)) {
        if (m_picked.contains(source.id))
            total +=
                ImportMerge::importBookmarks(m_services.store, source.bookmarks, source.name, source.id, true).added;
    }
    // An import that adds nothing still sets m_imported to 0, which the title, action and summary
    // treat as imported.
    m_imported = total;
    emit changed();
}

QList<QPair<QString, int>> OnboardingModel::topFolders() const
{
    if (!m_imported)
        return {};
    QHash<QString, int> counts;
    for (const SavedLink& link : m_services.store.links())
        if (!link.archivedAt && link.folder != SavedLink::kInbox)
            ++counts[link.folder];
    QList<QPair<QString, int>> folders;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        folders.append({it.key(), it.value()});
    std::ranges::sort(folders, [](const auto& a, const auto& b) {
        // Larger counts come first, ties by ascending name: {b:3, a:3, c:5} sorts to c, a, b.
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    constexpr qsizetype kShown = 5;
    // first() needs a length no greater than the size, hence the min with five.
    return folders.first(std::min(kShown, folders.size()));
}

void OnboardingModel::chooseAgent(const QString& id)
{
    // Choosing the chosen agent again unchooses it; any choice resets the copied mark so it
    // follows the current text.
    if (m_agent == id)
        m_agent.reset();
    else
        m_agent = id;
    m_copied = false;
    // Choosing switches the endpoint on; unchoosing leaves it as it is.
    if (m_agent && !Prefs::mcpEnabled(m_services.defaults) && m_services.enableAgents)
        m_services.enableAgents();
    emit changed();
}

QString OnboardingModel::setupLine() const
{
    if (!m_agent || !m_services.setupText)
        return QStringLiteral("Choose an agent to get its setup");
    QString text = m_services.setupText(*m_agent);
    // Anyone looking at the screen would otherwise read the key that opens the library to agents.
    const QString key = m_services.accessKey ? m_services.accessKey() : QString();
    if (!key.isEmpty())
        text.replace(key, QStringLiteral("••••••••"));
    // \r\n is folded first, so that line end becomes one space, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

void OnboardingModel::copySetup()
{
    if (!m_agent || !m_services.setupText || !m_services.copy)
        return;
    // The clipboard gets the unmasked text with its line breaks, unlike setupLine.
    m_services.copy(m_services.setupText(*m_agent));
    m_copied = true;
    emit changed();
}

QList<OnboardingModel::SummaryLine> OnboardingModel::summary() const
{
    const QString symbols = m_services.shortcutSymbols ? m_services.shortcutSymbols() : QString();
    QString agentName;
    if (m_agent) {
        // Falls back to the raw id when the agent is not in the list.
        agentName = *m_agent;
        for (const Agent& agent : agents())
            if (agent.id == *m_agent)
                agentName = agent.name;
    }
    return {
        {QStringLiteral("Shortcut ") + symbols,
         m_services.onboarding.shortcutTried() ? QStringLiteral("tested") : QStringLiteral("set")},
        {QStringLiteral("Browser access"),
         accessibilityOn() ? QStringLiteral("allowed") : QStringLiteral("off, needs your desktop's accessibility")},
        {QStringLiteral("Bookmarks"), m_imported ? QStringLiteral("%1 imported into folders").arg(*m_imported)
                                                 : QStringLiteral("skipped, import any time in Settings › Data")},
        {QStringLiteral("AI agents"),
         m_agent ? QStringLiteral("connected to ") + agentName : QStringLiteral("off, turn on in Settings › AI & MCP")},
    };
}
