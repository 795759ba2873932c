#include "capture/BrowserAccess.h"

#include "capture/BrowserPresence.h"
#include "capture/BrowserReader.h"

namespace BrowserAccess {

const QList<Browser>& browsers()
{
    static const QList<Browser> kBrowsers{
        {BrowserReader::kSafari, "Safari"},    {"com.google.Chrome", "Chrome"},
        {"company.thebrowser.Browser", "Arc"}, {"company.thebrowser.dia", "Dia"},
        {"com.brave.Browser", "Brave"},        {"com.microsoft.edgemac", "Edge"},
        {BrowserReader::kOrion, "Orion"},      {"com.vivaldi.Vivaldi", "Vivaldi"},
        {"com.operasoftware.Opera", "Opera"},  {"com.operasoftware.OperaGX", "Opera GX"},
        {"net.imput.helium", "Helium"},        {"ai.perplexity.comet", "Comet"},
        {BrowserReader::kArdia, "Ardia"},      {BrowserReader::kChromium, "Chromium"},
    };
    return kBrowsers;
}

QList<Browser> installed(const BrowserPresence& presence)
{
    QList<Browser> rows;
    for (const Browser& row : browsers()) {
        if (presence.isInstalled(row.id))
            rows << row;
    }
    return rows;
}

State state(const BrowserPresence& presence, const QString& bundleId)
{
    return stateFor(!presence.runningName(bundleId).isEmpty());
}

} // namespace BrowserAccess
