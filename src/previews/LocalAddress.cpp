/*
 * Applies the local-address rules in layers, each building on the one before. isLocalIPv4 judges
 * the top two octets and isLocalName the reserved names. isLocal(QUrl) judges a host without a
 * lookup, isLocalResolved adds what a name resolved to, and allowsRedirect adds the scheme test.
 * Wherever a host or an address is missing or cannot be read, the answer is local.
 */
#include "previews/LocalAddress.h"

namespace {

bool isLocalIPv4(quint32 a)
{
    const int first = int(a >> 24);
    const int second = int((a >> 16) & 0xff);
    switch (first) {
    case 0:
    case 10:
    case 127:
        return true;
    case 100:
        return second >= 64 && second <= 127;
    case 169:
        return second == 254;
    case 172:
        return second >= 16 && second <= 31;
    case 192:
        return second == 168;
    default:
        return first >= 224;
    }
}

bool isLocalName(QString host)
{
    // "localhost." is the same host as "localhost" to the resolver.
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    // Matching is case-sensitive; isLocal(QUrl) lower-cases the host before it calls this.
    return host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")) ||
           host.endsWith(QLatin1String(".local")) || host.endsWith(QLatin1String(".internal"));
}

bool isHttp(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

namespace LocalAddress {

bool isLocal(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return isLocalIPv4(v4);
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return true; // not an address at all: nothing public to reach
    if (address.isLoopback() || address.isLinkLocal() || address.isMulticast())
        return true;
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    bool allZero = true;
    for (quint8 b : bytes.c)
        allZero = allZero && b == 0;
    // The mask keeps the top seven bits, so first bytes 0xfc and 0xfd both count as local; sixteen
    // zero bytes are the unspecified address ::.
    return allZero || (bytes[0] & 0xfe) == 0xfc;
}

bool isLocal(const QUrl& url)
{
    // QUrl has already lower-cased the host, removed IPv6 brackets and normalised numeric IPv4 spellings.
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty())
        return true;
    if (isLocalName(host))
        return true;
    QHostAddress literal;
    // setAddress accepts only address literals, so an ordinary name that passed isLocalName ends
    // as public.
    if (literal.setAddress(host))
        return isLocal(literal);
    return false;
}

bool hasLiteralHost(const QUrl& url)
{
    return !QHostAddress(url.host(QUrl::FullyEncoded)).isNull();
}

bool isLocalResolved(const QUrl& url, const QList<QHostAddress>& addresses)
{
    if (isLocal(url))
        return true;
    // A literal host that isLocal(url) found public stays public, whatever addresses are passed
    // in.
    if (hasLiteralHost(url))
        return false;
    if (addresses.isEmpty())
        return true;
    for (const QHostAddress& address : addresses) {
        const auto family = address.protocol();
        // Addresses of any other family are skipped here rather than counted as local.
        if ((family == QAbstractSocket::IPv4Protocol || family == QAbstractSocket::IPv6Protocol) && isLocal(address))
            return true;
    }
    return false;
}

bool allowsRedirect(const QUrl& target, bool allowLocal, const QList<QHostAddress>& addresses)
{
    // An invalid target or one with any other scheme is refused even when allowLocal is set.
    if (!target.isValid() || !isHttp(target))
        return false;
    return allowLocal || !isLocalResolved(target, addresses);
}

} // namespace LocalAddress
