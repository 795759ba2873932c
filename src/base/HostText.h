#pragma once

#include <QString>

// Host texts of an address exactly as written. QUrl lower-cases hosts and decodes their percent escapes,
// but the filing rules and the per-site settings key on the host as the user's browser wrote it, so
// "GitHub.com" must stay in capitals.
namespace HostText {

// The host part of `address` as written (percent escapes kept, letter case kept, without user info, port
// or IPv6 brackets); empty when the text does not parse as an address or has no host.
QString of(const QString& address);

// The short host shown for a link: the host as written without a leading "www." (lower case only); a text
// that is not an address with a host comes back whole, less such a prefix.
QString displayHost(const QString& address);

// True when the URL parser accepts `address`; quick for the common plain addresses.
bool parses(const QString& address);

// The host part of `address` as of() gives it when the address parses: a view into `address`.
QStringView hostIfValid(QStringView address);

// The site key: the host with every occurrence of "www." removed, wherever it stands.
QString siteKey(const QString& address);
// The site key the address would have if it parsed, without the costly parse: siteKey() is either this or
// empty. For ruling out most addresses of a library quickly.
QString siteKeyIfValid(const QString& address);

} // namespace HostText
