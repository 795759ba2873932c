#include "base/HostText.h"

#include <QUrl>
#include <algorithm>

namespace HostText {

namespace {

bool isSchemeChar(QChar c, bool first)
{
    if (c.unicode() < 128 && c.isLetter())
        return true;
    if (first)
        return false;
    return (c.unicode() < 128 && c.isDigit()) || c == u'+' || c == u'-' || c == u'.';
}

// The authority of scheme ":" "//" authority, which ends at the first "/", "?" or "#"; a null view when the
// address does not start that way.
QStringView authorityOf(QStringView address)
{
    qsizetype i = 0;
    while (i < address.size() && isSchemeChar(address[i], i == 0))
        ++i;
    // Compared character by character: this runs for every link of a library when filing.
    if (i == 0 || address.size() - i < 3 || address[i] != u':' || address[i + 1] != u'/' || address[i + 2] != u'/')
        return {};
    const qsizetype start = i + 3;
    qsizetype end = start;
    while (end < address.size() && address[end] != u'/' && address[end] != u'?' && address[end] != u'#')
        ++end;
    return address.mid(start, end - start);
}

} // namespace

QStringView hostIfValid(QStringView address)
{
    QStringView authority = authorityOf(address);
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0)
        authority = authority.mid(at + 1);
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        return close < 0 ? QStringView() : authority.mid(1, close - 1);
    }
    const qsizetype colon = authority.lastIndexOf(u':');
    if (colon >= 0)
        authority = authority.left(colon);
    return authority;
}

namespace {

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A host of dot-separated labels of letters, digits and inner hyphens, whose last label starts with a
// letter (so it cannot be read as an IPv4 address), with no label that the international-name rules look
// into ("xn--", hyphens at the third and fourth place).
bool isPlainHost(QStringView host)
{
    constexpr qsizetype kMaxHost = 253;
    constexpr qsizetype kMaxLabel = 63;
    if (host.isEmpty() || host.size() > kMaxHost)
        return false;
    qsizetype start = 0;
    while (true) {
        qsizetype end = host.indexOf(u'.', start);
        if (end < 0)
            end = host.size();
        const QStringView label = host.mid(start, end - start);
        if (label.isEmpty() || label.size() > kMaxLabel || label.front() == u'-' || label.back() == u'-')
            return false;
        if (label.size() >= 4 && label[2] == u'-' && label[3] == u'-')
            return false;
        for (const QChar c : label) {
            if (!isAsciiLetter(c.unicode()) && !isAsciiDigit(c.unicode()) && c != u'-')
                return false;
        }
        if (end == host.size())
            return isAsciiLetter(label.front().unicode());
        start = end + 1;
    }
}

// True for an address that the URL parser surely accepts: a scheme, "//" and a plain host with an optional
// port. What follows the host the parser only mends (it escapes what needs escaping), so it cannot make such an
// address invalid. Parsing costs microseconds and filing asks for the site of every link in the library, most
// of them addresses like these; anything else is left to the parser.
bool isPlainlyValid(QStringView address)
{
    QStringView host = authorityOf(address);
    if (const qsizetype colon = host.indexOf(u':'); colon >= 0) {
        const QStringView port = host.mid(colon + 1);
        if (port.isEmpty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](QChar c) { return isAsciiDigit(c.unicode()); }))
            return false;
        if (port.toInt() > 65535)
            return false;
        host = host.left(colon);
    }
    return isPlainHost(host);
}

} // namespace

bool parses(const QString& address)
{
    return isPlainlyValid(address) || QUrl(address).isValid();
}

QString of(const QString& address)
{
    if (!parses(address))
        return {};
    return hostIfValid(address).toString();
}

QString displayHost(const QString& address)
{
    QString host = of(address);
    if (host.isEmpty())
        host = address;
    return host.startsWith(QLatin1String("www.")) ? host.mid(4) : host;
}

QString siteKey(const QString& address)
{
    return of(address).remove(QStringLiteral("www."));
}

QString siteKeyIfValid(const QString& address)
{
    return hostIfValid(address).toString().remove(QStringLiteral("www."));
}

} // namespace HostText
