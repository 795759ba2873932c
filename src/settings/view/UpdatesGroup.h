#pragma once

#include "design/controls/ControlKit.h"
#include "design/controls/SettingsGroup.h"

class DSButton;
class DSToggle;
class UpdateState;

// The Updates tab's group: the updater's check switch, read from the updater each time the group is shown and
// written straight back (nothing is kept here); the install switch, off and disabled with the reason, since this
// build installs nothing; and "Check now" under the running version.
class UpdatesGroup : public SettingsGroup
{
    Q_OBJECT
public:
    UpdatesGroup(UpdateState& updates, const QString& appVersion, const ControlKit& kit, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void read();

    UpdateState& m_updates;
    DSToggle* m_checks;
    DSToggle* m_downloads;
    DSButton* m_checkNow;
};
