#pragma once

#include "capture/BrowserTable.h"

#include <QString>
#include <optional>

// Which applications count as browsers whose front tab can be captured, and how each is asked: every row of
// the browser table. The application ids are the stored ones (a link's `sourceID`); the platform layer
// maps its own application names to them.
namespace BrowserReader {

inline constexpr auto kSafari = "com.apple.Safari";
inline constexpr auto kOrion = "com.kagi.kagimacOS";
inline constexpr auto kArdia = "com.ardia.browser";
inline constexpr auto kFirefox = "org.mozilla.firefox";
inline constexpr auto kZen = "app.zen-browser.zen";
inline constexpr auto kChromium = "org.chromium.Chromium";

// The family of a supported browser; nothing for every other application. Exact, case-sensitive.
std::optional<BrowserFamily> familyOf(const QString& appId);
// True for the supported browsers.
bool supports(const QString& appId);
bool isGecko(const QString& appId);
// Every supported application id, in table order.
QStringList supported();

} // namespace BrowserReader
