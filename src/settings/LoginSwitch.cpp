/*
 * Drives the switch through the login item and picks the final notice from the status read back
 * afterwards.
 */
#include "settings/LoginSwitch.h"

#include "settings/LoginItem.h"
#include "store/Notice.h"

namespace LoginSwitch {

bool change(LoginItem& item, Notice& notice, bool requested)
{
    const QString warning = QStringLiteral("warning-circle-duotone");
    const QString rocket = QStringLiteral("rocket-launch-duotone");
    const std::optional<QString> refusal = requested ? item.registerItem() : item.unregisterItem();
    if (refusal)
        notice.show(warning, *refusal, {});
    const LoginItem::Status status = item.status();
    const bool on = status == LoginItem::Status::Enabled;
    // The approval hint replaces any refusal. Otherwise a refusal stays only when the status
    // disagrees with the request. With no refusal and a disagreement, no notice is shown.
    if (status == LoginItem::Status::RequiresApproval) {
        notice.show(rocket, item.approvalHint(), {});
        return on;
    }
    if (on == requested)
        notice.show(rocket,
                    requested ? QStringLiteral("Brambin will open at login")
                              : QStringLiteral("Brambin won't open at login"),
                    {});
    return on;
}

} // namespace LoginSwitch
