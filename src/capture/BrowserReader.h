#pragma once

#include <QString>
#include <optional>

// Which applications count as browsers whose front tab can be captured, and how each is asked. The bundle
// identifiers are the stored ones (a link's `sourceID`); the platform layer maps its own application names
// to them.
namespace BrowserReader {

inline constexpr auto kSafari = "com.apple.Safari";
inline constexpr auto kOrion = "com.kagi.kagimacOS";
inline constexpr auto kArdia = "com.ardia.browser";
inline constexpr auto kFirefox = "org.mozilla.firefox";
inline constexpr auto kZen = "app.zen-browser.zen";
// Chromium itself is the default browser of Debian and its derivatives, so it belongs to the family here.
inline constexpr auto kChromium = "org.chromium.Chromium";

// How a browser's front tab is read: by asking the browser itself, or by walking its accessibility tree.
enum class Family
{
    Safari,
    Orion,
    Chromium,
    Gecko,
};

// The family of a supported browser; nothing for every other application. Exact, case-sensitive.
std::optional<Family> familyOf(const QString& bundleId);
// True for the supported browsers.
bool supports(const QString& bundleId);
bool isGecko(const QString& bundleId);
bool isChromium(const QString& bundleId);
// Every supported bundle identifier, in table order.
QStringList supported();

} // namespace BrowserReader
