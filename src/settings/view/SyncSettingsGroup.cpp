/*
 * Builds the Sync card: one row carrying "Sync now" and the switch, plus a place form below it
 * when a connection is given. The switch only writes the setting. The Defaults change signal leads
 * to settingChanged(), which recomputes m_on from entitlement and the setting and starts or stops
 * the engine only when the result differs. refresh() rewrites the subtitle and the button from
 * m_on and the status. It runs on each status signal, every 15 seconds, and after each change.
 */
#include "settings/view/SyncSettingsGroup.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "design/Metrics.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSToggle.h"
#include "design/controls/SettingsRow.h"
#include "settings/view/SyncPlaceForm.h"
#include "sync/SyncConnection.h"
#include "sync/SyncEngine.h"
#include "sync/SyncStatus.h"

#include <QHBoxLayout>

namespace {

// Shared by the row's tile and the "Sync now" button.
const QString kIcon = QStringLiteral("arrows-clockwise-duotone");
const QString kOffLine = QStringLiteral("Keep your links, folders and pins the same on all your computers");

} // namespace

// m_on starts from entitlement and the stored setting without starting or stopping the engine;
// only later changes do that.
SyncSettingsGroup::SyncSettingsGroup(Defaults& defaults, SyncStatus& status, SyncEngine& engine, const ControlKit& kit,
                                     SyncConnection* connection, QWidget* parent)
    : SettingsGroup(QStringLiteral("Sync"), QStringLiteral("Brambin has no servers and never sees your links."),
                    parent),
      m_defaults(defaults), m_status(status), m_engine(engine), m_kit(kit),
      m_on(engine.entitled() && defaults.boolValue(QLatin1String(SyncEngine::kSettingKey)))
{
    m_row = new SettingsRow(kIcon, TilePaint::Sky, QStringLiteral("Sync across computers"));
    m_row->setObjectName(QStringLiteral("syncRow"));
    auto* controls = new QWidget;
    auto* layout = new QHBoxLayout(controls);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DS::Space::inset);
    m_syncNow = new DSButton(QStringLiteral("Sync now"), kIcon, false, false, kit);
    m_syncNow->setObjectName(QStringLiteral("syncNow"));
    m_toggle = new DSToggle(m_on, kit);
    m_toggle->setObjectName(QStringLiteral("syncToggle"));
    m_toggle->setAccessibleName(m_row->title());
    // A build that reaches no cloud has one state: off, and why.
    m_toggle->setEnabled(m_engine.entitled());
    layout->addWidget(m_syncNow);
    layout->addWidget(m_toggle);
    m_row->setTrailing(controls);
    addRow(m_row);
    if (connection) {
        addBlock(new SyncPlaceForm(*connection, status, kit));
        // A new place makes sync possible, or starts it again elsewhere.
        connect(connection, &SyncConnection::placeChanged, this, [this] {
            // Entitlement may change with the place. settingChanged re-derives m_on and starts or
            // stops sync; refresh then runs again so the subtitle follows even when m_on is
            // unchanged.
            m_toggle->setEnabled(m_engine.entitled());
            settingChanged();
            refresh();
        });
    }

    connect(m_syncNow, &QAbstractButton::clicked, this, [this] { m_engine.fetchNow(); });
    // The switch only writes the setting; the setting's change does the rest, wherever it came from.
    connect(m_toggle, &QAbstractButton::toggled, this,
            [this](bool on) { m_defaults.setValue(QLatin1String(SyncEngine::kSettingKey), on); });
    connect(&m_defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(SyncEngine::kSettingKey))
            settingChanged();
    });
    // Each of these status signals redraws the row's line and button.
    for (auto signal : {&SyncStatus::lastSyncedChanged, &SyncStatus::lastReceivedChanged, &SyncStatus::problemChanged,
                        &SyncStatus::workingChanged, &SyncStatus::startedAtChanged})
        connect(&m_status, signal, this, &SyncSettingsGroup::refresh);
    // Every 15 s, so a relative time in the status line stays current.
    m_ticker.setInterval(15'000);
    connect(&m_ticker, &QTimer::timeout, this, &SyncSettingsGroup::refresh);
    m_ticker.start();
    refresh();
}

// For example, a build that is not entitled but has the setting true gives on false; if m_on is
// already false, nothing happens. The early return also ends any echo: if setOn emits toggled, the
// same value is written back and the next call stops here.
void SyncSettingsGroup::settingChanged()
{
    const bool on = m_engine.entitled() && m_defaults.boolValue(QLatin1String(SyncEngine::kSettingKey));
    if (on == m_on)
        return;
    m_on = on;
    m_toggle->setOn(on);
    if (on)
        m_engine.start();
    else
        m_engine.stop();
    refresh();
}

void SyncSettingsGroup::refresh()
{
    if (!m_engine.entitled())
        m_row->setSubtitle(SyncEngine::notEntitledProblem());
    else
        m_row->setSubtitle(m_on ? m_status.line(m_kit.clock.now()) : kOffLine);
    // "Sync now" shows only while sync is on, and is disabled while a check is working.
    m_syncNow->setVisible(m_on);
    m_syncNow->setEnabled(!m_status.working());
}
