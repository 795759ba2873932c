// The capture side of the store: the shortcut that is held only while it may fire, and the road from one
// press of it to a saved link.
#include "capture/BrowserPresence.h"
#include "capture/BrowserReader.h"
#include "capture/FrontmostApplication.h"
#include "capture/HotKey.h"
#include "capture/KeyGlyphs.h"
#include "capture/TabReader.h"
#include "previews/Previews.h"
#include "store/Clock.h"
#include "store/Defaults.h"
#include "store/LinkStore.h"
#include "store/OnboardingGate.h"
#include "store/Prefs.h"
#include "store/ReviewAsk.h"
#include "store/Scheduler.h"
#include "store/SoundPlayer.h"
#include "store/Toast.h"

#include <QPointer>

namespace {

using namespace std::chrono_literals;

const QString kWarningIcon = QStringLiteral("warning-circle-duotone");
// Nothing announces that another program let go of the combination, so a refused registration is tried
// again this often for as long as the shortcut is wanted.
constexpr auto kShortcutRetry = 2s;

} // namespace

void LinkStore::syncShortcut()
{
    const bool browserInFront = m_frontmost && BrowserReader::supports(m_frontmost->bundleId());
    const bool listening = m_onboarding && m_onboarding->listeningForShortcut();
    if (!m_shortcutPaused && (browserInFront || listening)) {
        if (m_hotKey && !m_hotKey->isRegistered())
            registerShortcut(m_shortcut.code, m_shortcut.modifiers);
    } else if (m_hotKey) {
        m_hotKey->unregisterKey();
    }
}

bool LinkStore::registerShortcut(quint32 code, quint32 modifiers)
{
    const HotKey::Outcome outcome = m_hotKey->registerKey(code, modifiers);
    if (outcome == HotKey::Outcome::Unavailable && !m_shortcutProblem) {
        m_shortcutProblem = m_hotKey->unavailableAdvice();
        emit shortcutProblemChanged();
    }
    if (outcome == HotKey::Outcome::Failed && !m_shortcutRetrying) {
        m_shortcutRetrying = true;
        const QPointer<LinkStore> self(this);
        m_scheduler.after(kShortcutRetry, [self] {
            if (!self)
                return;
            self->m_shortcutRetrying = false;
            self->syncShortcut();
        });
    }
    return outcome == HotKey::Outcome::Registered;
}

void LinkStore::pauseShortcut()
{
    m_shortcutPaused = true;
    if (m_hotKey)
        m_hotKey->unregisterKey();
}

void LinkStore::resumeShortcut()
{
    m_shortcutPaused = false;
    syncShortcut();
}

bool LinkStore::setShortcut(quint32 code, quint32 modifiers, const QString& key)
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

QStringList LinkStore::shortcutKeys() const
{
    return KeyGlyphs::modifierNames(m_shortcut.modifiers) << m_shortcut.key;
}

QString LinkStore::shortcutSymbols() const
{
    return KeyGlyphs::shortcut(m_shortcut.modifiers, m_shortcut.key);
}

QString LinkStore::runningBrowserName(const QString& bundleId) const
{
    return m_browsers ? m_browsers->runningName(bundleId) : QString();
}

void LinkStore::captureFrontTab()
{
    // A press during setup only proves that the shortcut works.
    if (m_onboarding && m_onboarding->listeningForShortcut()) {
        m_onboarding->shortcutPressed();
        return;
    }
    const QString bundleId = m_frontmost ? m_frontmost->bundleId() : QString();
    // The shortcut is held only while a supported browser is in front, but the front may have changed since.
    if (bundleId.isEmpty() || !BrowserReader::supports(bundleId) || !m_tabReader) {
        nothingToPluck();
        return;
    }
    if (Prefs::showBubble(m_defaults))
        m_toast.begin();

    const QPointer<LinkStore> self(this);
    m_tabReader->read(bundleId, [self, bundleId](std::optional<Tab> tab) {
        if (!self)
            return;
        if (tab) {
            self->finishCapture(*tab, bundleId);
        } else if (self->m_tabReader->readsThroughAccessibility(bundleId) &&
                   !self->m_tabReader->accessibilityAllowed()) {
            if (Prefs::pluckSound(self->m_defaults) != QLatin1String("off"))
                self->m_sounds.play(Sound::Nope);
            const QString name = self->runningBrowserName(bundleId);
            self->m_toast.show(
                {kWarningIcon,
                 QStringLiteral("Allow Accessibility for ") + (name.isEmpty() ? QStringLiteral("Firefox") : name),
                 self->m_tabReader->accessibilityAdvice(),
                 {}});
        } else {
            self->nothingToPluck();
        }
    });
}

// The link is in the library but not on disk yet. Shown whatever "showBubble" says, like every failure.
void LinkStore::unsavedPluck(const Tab& tab)
{
    if (Prefs::pluckSound(m_defaults) != QLatin1String("off"))
        m_sounds.play(Sound::Nope);
    m_toast.show({kWarningIcon, kUnsavedNotice, tab.title, {}});
}

// Shown whatever "showBubble" says: a failure is always explained.
void LinkStore::nothingToPluck()
{
    if (Prefs::pluckSound(m_defaults) != QLatin1String("off"))
        m_sounds.play(Sound::Nope);
    m_toast.show({kWarningIcon,
                  QStringLiteral("Nothing to pluck"),
                  QStringLiteral("Try Safari, Chrome, Firefox, Arc, Dia, Orion, Brave"),
                  {}});
}

void LinkStore::finishCapture(const Tab& tab, const QString& bundleId)
{
    const QString pluckSound = Prefs::pluckSound(m_defaults);
    const bool showBubble = Prefs::showBubble(m_defaults);

    const auto archived = std::find_if(m_links.cbegin(), m_links.cend(), [&tab](const SavedLink& link) {
        return link.url == tab.url && link.archivedAt;
    });
    if (archived != m_links.cend()) {
        editLink(archived->id, [](SavedLink& link) { link.archivedAt.reset(); });
        if (!persist()) {
            unsavedPluck(tab);
            return;
        }
        m_sounds.play(SoundPlayer::named(pluckSound));
        if (showBubble)
            m_toast.show({QStringLiteral("arrow-counter-clockwise-duotone"),
                          QStringLiteral("Back from the Archive"),
                          tab.title,
                          {}});
        return;
    }

    const bool saved =
        std::any_of(m_links.cbegin(), m_links.cend(), [&tab](const SavedLink& link) { return link.url == tab.url; });
    if (saved) {
        if (pluckSound != QLatin1String("off"))
            m_sounds.play(Sound::Tap);
        if (showBubble)
            m_toast.show({QStringLiteral("check-circle-duotone"), QStringLiteral("Already plucked"), tab.title, {}});
        return;
    }

    SavedLink link = SavedLink::make(tab.url, tab.title, SavedLink::kInbox, m_clock.now());
    if (const QString name = runningBrowserName(bundleId); !name.isEmpty())
        link.source = name;
    link.sourceID = bundleId;
    editLinks([&link](QList<SavedLink>& links) {
        links.prepend(link);
        return true;
    });
    const bool written = persist();
    if (m_previews)
        m_previews->request(tab.url);
    // With both switches on, the filing run writes the summary along with its answer.
    if (!(Prefs::autoSort(m_defaults) && Prefs::aiSorting(m_defaults)))
        summarise(link);
    if (!written) {
        unsavedPluck(tab);
    } else {
        m_sounds.play(SoundPlayer::named(pluckSound));
        ReviewAsk::notePluck(m_defaults, m_clock);
    }
    if (written && showBubble) {
        const QPointer<LinkStore> self(this);
        m_toast.show({Prefs::menuIconName(m_defaults), QStringLiteral("Plucked!"), tab.title, [self, link] {
                          if (self)
                              self->linkArchive().deleteLink(link);
                      }});
    }
    sortInBackground({link}, true, false);
}
