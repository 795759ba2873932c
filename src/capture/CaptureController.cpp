// The capture side of the library: the shortcut that is held only while it may fire, the road from one press
// of it to a saved link, and the addresses the user types.
#include "capture/CaptureController.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "base/KeyGlyphs.h"
#include "base/Prefs.h"
#include "base/ReviewAsk.h"
#include "base/Scheduler.h"
#include "capture/BrowserPresence.h"
#include "capture/BrowserReader.h"
#include "capture/BrowserTable.h"
#include "capture/FrontmostApplication.h"
#include "capture/HotKey.h"
#include "capture/OnboardingGate.h"
#include "capture/TabReader.h"
#include "capture/Toast.h"
#include "motion/SoundPlayer.h"
#include "previews/Previews.h"
#include "store/LinkStore.h"
#include "store/Notice.h"
#include "store/OutsideInput.h"
#include "store/ToastTexts.h"

#include <QPointer>

namespace {

using namespace std::chrono_literals;

const QString kWarningIcon = QStringLiteral("warning-circle-duotone");
// Nothing announces that another program let go of the combination, so a refused registration is tried
// again this often for as long as the shortcut is wanted.
constexpr auto kShortcutRetry = 2s;
constexpr auto kWarmUpDelay = 1500ms;

// Stand-ins for services that are not plugged in: they do nothing.
class NoToast final : public Toast
{
public:
    void show(const ToastContent&) override {}
    void begin() override {}
    void warmUp() override {}
};

class NoSound final : public SoundPlayer
{
public:
    using SoundPlayer::play;
    void play(Sound) override {}
};

template <class StandIn, class Service> Service& orStandIn(Service* service)
{
    static StandIn standIn;
    return service ? *service : standIn;
}

} // namespace

CaptureController::CaptureController(const Services& services, QObject* parent)
    : QObject(parent), m_store(services.store), m_defaults(services.defaults), m_clock(services.clock),
      m_scheduler(services.scheduler), m_toast(orStandIn<NoToast>(services.toast)),
      m_sounds(orStandIn<NoSound>(services.sounds)), m_hotKey(services.hotKey), m_frontmost(services.frontmost),
      m_onboarding(services.onboarding), m_tabReader(services.tabReader), m_browsers(services.browsers),
      m_previews(services.previews), m_shortcut(Shortcut::read(m_defaults))
{
    const QPointer<CaptureController> self(this);
    if (m_hotKey) {
        m_hotKey->setAction([self] {
            if (self)
                self->captureFrontTab();
        });
        m_hotKey->setAssignmentHandler([self] {
            if (self)
                emit self->shortcutChanged();
        });
        registerShortcut(m_shortcut.code, m_shortcut.modifiers);
    }
    syncShortcut();
    if (m_frontmost) {
        connect(m_frontmost, &FrontmostApplication::changed, this, &CaptureController::syncShortcut);
        // Another window of the same browser is a moment to take back a combination another program held.
        connect(m_frontmost, &FrontmostApplication::windowChanged, this, &CaptureController::syncShortcut);
    }
    if (m_onboarding)
        connect(m_onboarding, &OnboardingGate::listeningForShortcutChanged, this, &CaptureController::syncShortcut);
    if (Toast* toast = services.toast)
        m_scheduler.after(kWarmUpDelay, [toast] { toast->warmUp(); });
}

CaptureController::~CaptureController() = default;

void CaptureController::syncShortcut()
{
    // A combination the desktop assigns is held by the desktop for the whole session whatever is in front.
    const bool heldByDesktop = m_hotKey && m_hotKey->desktopAssigns();
    const bool browserInFront = m_frontmost && BrowserReader::supports(m_frontmost->appId());
    const bool listening = m_onboarding && m_onboarding->listeningForShortcut();
    if (!m_shortcutPaused && (heldByDesktop || browserInFront || listening)) {
        if (m_hotKey && !m_hotKey->isRegistered())
            registerShortcut(m_shortcut.code, m_shortcut.modifiers);
    } else if (m_hotKey) {
        m_hotKey->unregisterKey();
    }
}

bool CaptureController::registerShortcut(quint32 code, quint32 modifiers)
{
    const HotKey::Outcome outcome = m_hotKey->registerKey(code, modifiers);
    if (outcome == HotKey::Outcome::Unavailable && !m_shortcutProblem) {
        m_shortcutProblem = m_hotKey->unavailableAdvice();
        emit shortcutProblemChanged();
    }
    if (outcome == HotKey::Outcome::Failed && !m_shortcutRetrying) {
        m_shortcutRetrying = true;
        const QPointer<CaptureController> self(this);
        m_scheduler.after(kShortcutRetry, [self] {
            if (!self)
                return;
            self->m_shortcutRetrying = false;
            self->syncShortcut();
        });
    }
    return outcome == HotKey::Outcome::Registered;
}

void CaptureController::pauseShortcut()
{
    m_shortcutPaused = true;
    if (m_hotKey)
        m_hotKey->unregisterKey();
}

void CaptureController::resumeShortcut()
{
    m_shortcutPaused = false;
    syncShortcut();
}

bool CaptureController::setShortcut(quint32 code, quint32 modifiers, const QString& key)
{
    if (!m_hotKey)
        return false;
    // The new combination is only tried: when another program holds it, the user picks another.
    if (m_hotKey->registerKey(code, modifiers) != HotKey::Outcome::Registered) {
        // Whatever is in front: the recorder resumes the old shortcut next, and syncShortcut() sorts it out.
        registerShortcut(m_shortcut.code, m_shortcut.modifiers);
        return false;
    }
    const Shortcut next{code, modifiers, key};
    if (!(next == m_shortcut)) {
        m_shortcut = next;
        emit shortcutChanged();
    }
    m_defaults.setValue(QStringLiteral("hotKeyCode"), qint64(code));
    m_defaults.setValue(QStringLiteral("hotKeyMods"), qint64(modifiers));
    m_defaults.setValue(QStringLiteral("hotKeyLabel"), key);
    m_shortcutPaused = false;
    syncShortcut();
    return true;
}

QStringList CaptureController::shortcutKeys() const
{
    if (shortcutSetByDesktop())
        return m_hotKey->assignedKeys();
    return KeyGlyphs::modifierNames(m_shortcut.modifiers) << m_shortcut.key;
}

QString CaptureController::shortcutSymbols() const
{
    if (shortcutSetByDesktop())
        return m_hotKey->assignedKeys().join(QLatin1Char('+'));
    return KeyGlyphs::shortcut(m_shortcut.modifiers, m_shortcut.key);
}

bool CaptureController::shortcutSetByDesktop() const
{
    return m_hotKey && m_hotKey->desktopAssigns() && !m_shortcutProblem;
}

bool CaptureController::desktopCanChangeShortcut() const
{
    return shortcutSetByDesktop() && m_hotKey->canConfigure();
}

QStringList CaptureController::pluckCommandKeys() const
{
    return m_shortcutProblem ? m_hotKey->commandKeys(pluckCommand()) : QStringList();
}

QString CaptureController::shortcutAdvice() const
{
    if (const QStringList keys = pluckCommandKeys(); !keys.isEmpty())
        return QStringLiteral("Your desktop runs ") + pluckCommand() + QStringLiteral(" on ") +
               keys.join(QLatin1Char('+')) + QStringLiteral("; change it in its keyboard settings.");
    if (m_shortcutProblem)
        return *m_shortcutProblem;
    if (!shortcutSetByDesktop())
        return {};
    if (m_hotKey->assignedKeys().isEmpty())
        return QStringLiteral("Your desktop has not assigned this shortcut yet; set it in its keyboard settings.");
    return m_hotKey->canConfigure() ? QStringLiteral("Only your desktop can change this shortcut.")
                                    : QStringLiteral("Only your desktop can change this shortcut, in its keyboard "
                                                     "settings.");
}

void CaptureController::changeShortcutOnDesktop()
{
    if (desktopCanChangeShortcut())
        m_hotKey->configure();
}

bool CaptureController::canBindPluckCommand() const
{
    return m_shortcutProblem && m_hotKey->canBindCommand(pluckCommand());
}

bool CaptureController::bindPluckCommand()
{
    if (!canBindPluckCommand() || !m_hotKey->bindCommand(pluckCommand()))
        return false;
    emit shortcutChanged();
    return true;
}

QString CaptureController::runningBrowserName(const QString& appId) const
{
    return m_browsers ? m_browsers->runningName(appId) : QString();
}

void CaptureController::captureFrontTab()
{
    // A press during setup only proves that the shortcut works.
    if (m_onboarding && m_onboarding->listeningForShortcut()) {
        m_onboarding->shortcutPressed();
        return;
    }
    const QString appId = m_frontmost ? m_frontmost->appId() : QString();
    // The shortcut is held only while a supported browser is in front, but the front may have changed since.
    if (appId.isEmpty() || !BrowserReader::supports(appId) || !m_tabReader) {
        nothingToPluck();
        return;
    }
    // No empty drop is shown while the tab is read: reading a browser over the accessibility bus takes a second
    // or more, and a pill without words for that long reads as a broken toast. The toast comes with its words.
    const QPointer<CaptureController> self(this);
    m_tabReader->read(appId, [self, appId](TabReader::Result result) {
        if (!self)
            return;
        if (result.tab) {
            self->finishCapture(*result.tab, appId);
        } else if (self->m_tabReader->readsThroughAccessibility(appId) && !self->m_tabReader->accessibilityAllowed()) {
            const QString name = self->runningBrowserName(appId);
            self->refuse(QStringLiteral("Allow Accessibility for ") +
                             (name.isEmpty() ? QStringLiteral("Firefox") : name),
                         self->m_tabReader->accessibilityAdvice());
        } else if (result.frontUnclear) {
            self->refuse(QStringLiteral("Can't tell which window is in front"),
                         QStringLiteral("Click the window to pluck, then press again"));
        } else if (result.needsRestart) {
            QString name = self->runningBrowserName(appId);
            if (name.isEmpty())
                name = BrowserTable::find(appId)->name;
            self->refuse(QStringLiteral("Restart ") + name,
                         QStringLiteral("It started before accessibility was on, so it can't be read"));
        } else {
            self->nothingToPluck();
        }
    });
}

// Shown whatever "showBubble" says: a failure is always explained.
void CaptureController::refuse(const QString& title, const QString& subtitle)
{
    if (Prefs::pluckSound(m_defaults) != QLatin1String("off"))
        m_sounds.play(Sound::Nope);
    m_toast.show({kWarningIcon, title, subtitle, {}});
}

// The link is in the library but not on disk yet. Shown whatever "showBubble" says, like every failure.
void CaptureController::unsavedPluck(const Tab& tab)
{
    refuse(LinkStore::kUnsavedNotice, tab.title);
}

void CaptureController::nothingToPluck()
{
    refuse(ToastTexts::nothingToPluck(), QStringLiteral("Try ") + BrowserTable::suggested().join(", "));
}

void CaptureController::finishCapture(const Tab& tab, const QString& appId)
{
    const QString pluckSound = Prefs::pluckSound(m_defaults);
    const bool showBubble = Prefs::showBubble(m_defaults);

    const QString name = runningBrowserName(appId);
    const NewLinks::Outcome outcome =
        m_store.newLinks().save({.url = tab.url,
                                 // Within the limit every title taken in meets: sync sends no longer one to
                                 // the user's other computers.
                                 .title = OutsideInput::fitted(OutsideInput::Field::Title, tab.title),
                                 .source = name.isEmpty() ? std::nullopt : std::optional(name),
                                 .sourceID = appId},
                                {.lookup = NewLinks::Lookup::ArchivedFirst, .preview = previewer(), .summary = true});
    using Kind = NewLinks::Outcome::Kind;
    if (!outcome.written) {
        unsavedPluck(tab);
        return;
    }
    if (outcome.kind == Kind::Found) {
        if (pluckSound != QLatin1String("off"))
            m_sounds.play(Sound::Tap);
        if (showBubble)
            m_toast.show({QStringLiteral("check-circle-duotone"), ToastTexts::alreadyPlucked(), tab.title, {}});
        return;
    }
    m_sounds.play(SoundPlayer::named(pluckSound));
    if (outcome.kind == Kind::Restored) {
        if (showBubble)
            m_toast.show(
                {QStringLiteral("arrow-counter-clockwise-duotone"), ToastTexts::backFromArchive(), tab.title, {}});
        return;
    }
    ReviewAsk::notePluck(m_defaults, m_clock);
    if (showBubble) {
        // The toast may outlive the store.
        const QPointer<LinkStore> store(&m_store);
        m_toast.show({Prefs::menuIconName(m_defaults), ToastTexts::plucked(), tab.title, [store, link = outcome.link] {
                          if (store)
                              store->linkArchive().deleteLink(link);
                      }});
    }
}

std::function<void(const QString&)> CaptureController::previewer() const
{
    if (!m_previews)
        return {};
    return [previews = m_previews](const QString& url) { previews->request(url); };
}

void CaptureController::addLink(const QString& text, std::function<void(std::optional<QString>)> done)
{
    QString address = text.trimmed();
    if (!address.contains(QLatin1String("://")))
        address.prepend(QLatin1String("https://"));
    if (!OutsideInput::isWebAddress(address)) {
        done(QStringLiteral("That doesn't look like a web address."));
        return;
    }
    if (std::any_of(m_store.links().cbegin(), m_store.links().cend(),
                    [&address](const SavedLink& link) { return link.url == address && !link.archivedAt; })) {
        done(QStringLiteral("You've already saved this link."));
        return;
    }
    const QPointer<CaptureController> self(this);
    auto titled = [self, address, done](std::optional<QString> title) {
        if (self)
            self->addTitledLink(address, title, done);
    };
    if (m_previews)
        m_previews->title(address, this, titled);
    else
        titled(std::nullopt);
}

// The library is looked through afresh: while the title was fetched the same address may have been saved
// another way.
void CaptureController::addTitledLink(const QString& address, const std::optional<QString>& title,
                                      const std::function<void(std::optional<QString>)>& done)
{
    const NewLinks::Outcome outcome =
        m_store.newLinks().save({.url = address, .title = NewLink::titleOrHost(title, address)},
                                {.lookup = NewLinks::Lookup::FirstCopy, .preview = previewer(), .summary = true});
    // A failed write has been told by the store's notice, which stands in for any confirmation.
    if (outcome.kind == NewLinks::Outcome::Kind::Added)
        m_store.notice().show(Prefs::menuIconName(m_defaults), ToastTexts::saved(outcome.link.title), {});
    done(std::nullopt);
}
