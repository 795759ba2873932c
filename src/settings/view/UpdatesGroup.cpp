/*
 * Builds the three-row Updates group and binds its controls to the updater reached through
 * UpdateState. The automatic-check toggle reads the updater's setting each time the group is shown
 * and writes every user toggle straight back. The download toggle is created off and disabled.
 * Check now calls UpdateState::install, and this group does not watch the result.
 */
#include "settings/view/UpdatesGroup.h"

#include "design/controls/DSButton.h"
#include "design/controls/DSToggle.h"
#include "design/controls/SettingsRow.h"
#include "updates/UpdateState.h"
#include "updates/Updater.h"

#include <QHBoxLayout>

UpdatesGroup::UpdatesGroup(UpdateState& updates, const QString& appVersion, const ControlKit& kit, QWidget* parent)
    : SettingsGroup(QStringLiteral("Updates"), {}, parent), m_updates(updates)
{
    Updater& updater = updates.updater();
    auto* checks = new SettingsRow(QStringLiteral("arrows-clockwise-duotone"), TilePaint::Sky,
                                   QStringLiteral("Check for updates automatically"), QStringLiteral("Once a day"));
    m_checks = new DSToggle(updater.automaticallyChecks(), kit);
    m_checks->setObjectName(QStringLiteral("checksToggle"));
    m_checks->setAccessibleName(checks->title());
    checks->setTrailing(m_checks);
    addRow(checks);
    auto* downloads = new SettingsRow(QStringLiteral("download-simple-duotone"), TilePaint::Mint,
                                      QStringLiteral("Download and install automatically"),
                                      QStringLiteral("Not available here: you download new versions from their page"));
    // This build never installs anything itself: the switch stays off and cannot be turned on.
    m_downloads = new DSToggle(false, kit);
    m_downloads->setObjectName(QStringLiteral("downloadsToggle"));
    m_downloads->setEnabled(false);
    m_downloads->setAccessibleName(downloads->title());
    downloads->setTrailing(m_downloads);
    addRow(downloads);
    auto* version = new SettingsRow(QStringLiteral("arrow-circle-up-duotone"), TilePaint::Lavender,
                                    QStringLiteral("Brambin ") + appVersion);
    m_checkNow = new DSButton(QStringLiteral("Check now"), {}, false, false, kit);
    m_checkNow->setObjectName(QStringLiteral("checkNowButton"));
    version->setTrailing(m_checkNow);
    addRow(version);

    // The lambdas use m_updates by reference, so the UpdateState must outlive this group.
    connect(m_checks, &QAbstractButton::toggled, this,
            [this](bool on) { m_updates.updater().setAutomaticallyChecks(on); });
    connect(m_checkNow, &QAbstractButton::clicked, this, [this] { m_updates.install(); });
}

// Reading before the base show puts the current setting into the toggle before it appears. This
// also picks up changes made elsewhere while the group was hidden.
void UpdatesGroup::showEvent(QShowEvent* event)
{
    read();
    SettingsGroup::showEvent(event);
}

void UpdatesGroup::read()
{
    const Updater& updater = m_updates.updater();
    // toggled is blocked while syncing, so reading the setting does not echo back as a write to
    // the updater.
    const QSignalBlocker quiet(m_checks);
    m_checks->setOn(updater.automaticallyChecks());
}
