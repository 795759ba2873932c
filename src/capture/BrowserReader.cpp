#include "capture/BrowserReader.h"

#include <QStringList>
#include <array>

namespace BrowserReader {
namespace {

struct Row
{
    const char* id;
    Family family;
};

using enum Family;
constexpr std::array kBrowsers{
    Row{kSafari, Safari},
    Row{kOrion, Orion},
    Row{kFirefox, Gecko},
    Row{kZen, Gecko},
    Row{"com.google.Chrome", Chromium},
    Row{"company.thebrowser.Browser", Chromium}, // Arc
    Row{"company.thebrowser.dia", Chromium},
    Row{"com.brave.Browser", Chromium},
    Row{"com.microsoft.edgemac", Chromium},
    Row{"com.vivaldi.Vivaldi", Chromium},
    Row{"net.imput.helium", Chromium},
    Row{"com.operasoftware.Opera", Chromium},
    Row{"com.operasoftware.OperaGX", Chromium},
    Row{"ai.perplexity.comet", Chromium},
    Row{kArdia, Chromium},
    Row{kChromium, Chromium},
};

} // namespace

std::optional<Family> familyOf(const QString& bundleId)
{
    for (const Row& row : kBrowsers) {
        if (bundleId == QLatin1String(row.id))
            return row.family;
    }
    return std::nullopt;
}

bool supports(const QString& bundleId)
{
    return familyOf(bundleId).has_value();
}

bool isGecko(const QString& bundleId)
{
    return familyOf(bundleId) == Gecko;
}

bool isChromium(const QString& bundleId)
{
    return familyOf(bundleId) == Chromium;
}

QStringList supported()
{
    QStringList ids;
    for (const Row& row : kBrowsers)
        ids << QLatin1String(row.id);
    return ids;
}

} // namespace BrowserReader
