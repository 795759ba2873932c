#include "capture/BrowserAccess.h"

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

} // namespace BrowserAccess
