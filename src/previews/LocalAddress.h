#pragma once

#include <QHostAddress>
#include <QList>
#include <QUrl>

// The rules that keep a web page from leading the application to the user's own machine or local network.
// Every download of a page the user saved goes through GuardedFetcher, which applies them to the start
// address, to every redirect and to the address it finally connects to.
namespace LocalAddress {

// Judges a URL by its host alone, without a name lookup: no host, "localhost" and names under ".localhost",
// ".local" and ".internal" (a trailing dot ignored), and local IPv4 and IPv6 literals, in every spelling the
// URL parser normalises ("127.1", "2130706433", "0x7f.1", "[::ffff:127.0.0.1]"). Any other name is public.
bool isLocal(const QUrl& url);

// Loopback, private, shared, link-local, multicast, reserved and unspecified addresses; an IPv6 address that
// carries an IPv4 address is judged as that IPv4 address.
bool isLocal(const QHostAddress& address);

// Judges a URL together with what its host name resolved to (`addresses`, empty when the lookup failed): local
// when isLocal(url) says so, when a name could not be resolved, or when any resolved address is local. A
// literal address in the URL was judged by isLocal(url) already and needs no lookup.
bool isLocalResolved(const QUrl& url, const QList<QHostAddress>& addresses);

// True when the host of `url` is an address literal rather than a name to look up.
bool hasLiteralHost(const QUrl& url);

// Whether a redirect to `target` may be followed: only to http or https, and to a local address only when
// `allowLocal` is set.
bool allowsRedirect(const QUrl& target, bool allowLocal, const QList<QHostAddress>& addresses);

} // namespace LocalAddress
