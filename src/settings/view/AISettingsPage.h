#pragma once

#include "base/Scheduler.h"
#include "settings/view/SettingsServices.h"

#include <QWidget>

class CopyButton;
class DSSegmented;
class DSToggle;
class PlainButton;
class QAbstractButton;
class QLabel;
class QMenu;
class QVBoxLayout;
class SettingsGroup;
class SettingsRow;
class TokenLabel;

// The "AI & MCP" settings page: how new links are sorted and by which model on this computer, the switch of the local
// endpoint for AI agents with its status, the agents seen lately, the access key and a ready-made set-up text for one
// agent application, and what an agent can do. Everything shown follows the stored settings and the endpoint as they
// change; the page's own state (the agent chosen for the set-up text, whether the key shows) starts afresh with each
// page.
class AISettingsPage : public QWidget
{
    Q_OBJECT
public:
    // How often the agents' "used 5 minutes ago" lines are worked out again.
    static constexpr std::chrono::seconds kAgentsRedraw{30};
    // The key as the page shows it while hidden, whatever its length.
    static const QString kHiddenKey;

    explicit AISettingsPage(const SettingsServices& services, QWidget* parent = nullptr);
    ~AISettingsPage() override;

    // The status dot's colour now.
    QColor statusDot() const;

protected:
    // While the page shows, a model server that starts or stops shows within seconds.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildSorting(QVBoxLayout* column);
    void buildAssistants(QVBoxLayout* column);
    void buildAbilities(QVBoxLayout* column);
    void refreshSorting();
    void refreshModel();
    void refreshEndpoint();
    void refreshKey();
    void redrawAgents();
    void chooseClient(const QString& id);

    SettingsServices m_services;
    SettingsGroup* m_sorting = nullptr;
    // None without an endpoint.
    SettingsGroup* m_assistants = nullptr;
    SettingsGroup* m_abilities = nullptr;
    DSToggle* m_autoSort = nullptr;
    SettingsRow* m_autoSortRow = nullptr;
    SettingsRow* m_sortByRow = nullptr;
    DSSegmented* m_sortBy = nullptr;
    // None without a finder of local models.
    SettingsRow* m_modelRow = nullptr;
    QAbstractButton* m_modelPicker = nullptr;
    QMenu* m_modelMenu = nullptr;
    SettingsRow* m_newFoldersRow = nullptr;
    DSToggle* m_newFolders = nullptr;
    DSToggle* m_endpoint = nullptr;
    SettingsRow* m_status = nullptr;
    QWidget* m_dot = nullptr;
    QWidget* m_agents = nullptr;
    QVBoxLayout* m_agentsLayout = nullptr;
    SettingsRow* m_key = nullptr;
    PlainButton* m_showKey = nullptr;
    CopyButton* m_copyKey = nullptr;
    PlainButton* m_newKey = nullptr;
    QWidget* m_setup = nullptr;
    QAbstractButton* m_picker = nullptr;
    QMenu* m_pickerMenu = nullptr;
    QLabel* m_snippet = nullptr;
    TokenLabel* m_hint = nullptr;
    CopyButton* m_copySnippet = nullptr;
    SettingsRow* m_archiveAbility = nullptr;
    QString m_client;
    bool m_keyShown = false;
    Scheduler::Id m_redraw = 0;
};
