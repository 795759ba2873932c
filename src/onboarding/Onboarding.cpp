/*
 * Keeps the first-run setup's state and the setup window's lifetime, reaching the rest of the
 * application only through the injected service callbacks, each of which may be empty. The done
 * flag starts from the stored key and is written back on every set. finish() sets done, stops
 * listening, closes the window and schedules its deletion, then lets the taskbar presence be
 * chosen again and fronts the library, in that order.
 */
#include "onboarding/Onboarding.h"

#include "base/Defaults.h"
#include "base/Prefs.h"
#include "capture/Toast.h"
#include "motion/SoundPlayer.h"

#include <QGuiApplication>
#include <QScreen>

Onboarding::Onboarding(Services services, QObject* parent)
    : OnboardingGate(parent), m_services(std::move(services)),
      m_done(m_services.defaults.boolValue(QLatin1String(kDoneKey)))
{}

Onboarding::~Onboarding()
{
    // m_window is a QPointer, so a window already destroyed, or dropped and handed to deleteLater
    // in finish(), yields null here and nothing is deleted twice.
    delete m_window.data();
}

void Onboarding::setDone(bool done)
{
    m_services.defaults.setValue(QLatin1String(kDoneKey), done);
    if (done == m_done)
        return;
    m_done = done;
    emit doneChanged();
}

void Onboarding::setListeningForShortcut(bool listening)
{
    const bool changed = listening != m_listening;
    m_listening = listening;
    if (m_services.syncShortcut)
        m_services.syncShortcut();
    if (changed)
        emit listeningForShortcutChanged();
}

void Onboarding::setShortcutTried(bool tried)
{
    if (tried == m_tried)
        return;
    m_tried = tried;
    emit shortcutTriedChanged();
}

void Onboarding::shortcutPressed()
{
    setShortcutTried(true);
    if (m_services.sounds)
        m_services.sounds->play(SoundPlayer::named(Prefs::pluckSound(m_services.defaults)));
    m_services.toast.show({Prefs::menuIconName(m_services.defaults),
                           QStringLiteral("Your shortcut works"),
                           QStringLiteral("Press it in any browser to pluck the tab"),
                           {}});
}

void Onboarding::show()
{
    if (!m_window) {
        QWidget* window = m_services.makeWindow ? m_services.makeWindow() : nullptr;
        if (!window)
            return;
        m_window = window;
        // Centres the new window on the primary screen's available area once, at creation; a
        // reopened window keeps its position.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), window->size());
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
    }
    if (m_services.setRegular)
        m_services.setRegular();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void Onboarding::finish()
{
    setDone(true);
    setListeningForShortcut(false);
    if (QWidget* window = m_window.data()) {
        m_window = nullptr;
        window->close();
        // The press that finished setup may still be running inside the window.
        window->deleteLater();
    }
    if (m_services.updateTaskbarPresence)
        m_services.updateTaskbarPresence();
    openLibrary();
}

void Onboarding::openLibrary()
{
    // A true answer means an existing library window was brought forward, so a second one is not
    // opened.
    if (m_services.showLibrary && m_services.showLibrary())
        return;
    if (m_services.openLibrary)
        m_services.openLibrary();
}
