/*
 * Turns the updater's three answers into what the application shows. A found release or a
 * no-update answer sets the available version; a failed check leaves it alone. Only checks the
 * user asked for raise a signal, except a found release, which also shows while a window has the
 * focus.
 */
#include "updates/UpdateState.h"

#include "base/Defaults.h"
#include "updates/Updater.h"

UpdateState::UpdateState(Updater& updater, const Defaults& defaults, std::function<bool()> windowActive,
                         QObject* parent)
    : QObject(parent), m_updater(updater), m_windowActive(std::move(windowActive))
{
    // The lambda captures `defaults` by reference, so that object must outlive every check the
    // updater makes.
    m_updater.setFeedOverride(
        [&defaults]() -> std::optional<QString> { return defaults.stringValue(QLatin1String(kFeedKey)); });
    connect(&m_updater, &Updater::updateFound, this, [this](const AppcastItem& item, bool userInitiated) {
        setAvailable(item.displayVersion);
        if (userInitiated || (m_windowActive && m_windowActive()))
            emit releaseToShow(item);
    });
    connect(&m_updater, &Updater::noUpdateFound, this, [this](bool userInitiated) {
        setAvailable(std::nullopt);
        if (userInitiated)
            emit upToDateToShow();
    });
    connect(&m_updater, &Updater::checkFailed, this, [this](const QString& reason, bool userInitiated) {
        if (userInitiated)
            emit failureToShow(reason);
    });
}

void UpdateState::install()
{
    m_updater.checkNow();
}

void UpdateState::setAvailable(const std::optional<QString>& version)
{
    // An equal value emits nothing, so a repeated check that finds the same release does not
    // notify listeners again.
    if (version == m_available)
        return;
    m_available = version;
    emit availableChanged();
}
