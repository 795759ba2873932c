#include "linkactions/OpenTarget.h"

#include "base/Prefs.h"
#include "store/SavedLink.h"

namespace {

struct Installed
{
    const Defaults* defaults = nullptr;
    OpenTarget::Opens opens;
};

Installed& installed()
{
    static Installed value;
    return value;
}

} // namespace

namespace OpenTarget {

void install(const Defaults& defaults, Opens opens)
{
    installed() = {&defaults, std::move(opens)};
}

void uninstall()
{
    installed() = {};
}

std::optional<QString> browser(const SavedLink& link)
{
    const Installed& now = installed();
    if (!now.defaults)
        return link.source;
    // As the store asks the desktop to open it: in the source application when links open there, named and
    // installed, else with the default browser.
    if (!link.source || !link.sourceID || !Prefs::openInSource(*now.defaults) || !now.opens ||
        !now.opens(*link.sourceID))
        return std::nullopt;
    return link.source;
}

} // namespace OpenTarget
