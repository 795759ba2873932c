#include "base/HostText.h"

#include <QUrl>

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

// The host as written, taking the address as valid.
QString hostAsWritten(const QString& address)
{
    // scheme ":" "//" authority, the authority ending at the first "/", "?" or "#".
    qsizetype i = 0;
    while (i < address.size() && isSchemeChar(address[i], i == 0))
        ++i;
    if (i == 0 || i >= address.size() || address[i] != u':')
        return {};
    if (!QStringView(address).mid(i + 1).startsWith(u"//"))
        return {};
    const qsizetype start = i + 3;
    qsizetype end = start;
    while (end < address.size() && address[end] != u'/' && address[end] != u'?' && address[end] != u'#')
        ++end;
    QStringView authority = QStringView(address).mid(start, end - start);
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0)
        authority = authority.mid(at + 1);
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        return close < 0 ? QString() : authority.mid(1, close - 1).toString();
    }
    const qsizetype colon = authority.lastIndexOf(u':');
    if (colon >= 0)
        authority = authority.left(colon);
    return authority.toString();
}

} // namespace

QString of(const QString& address)
{
    if (!QUrl(address).isValid())
        return {};
    return hostAsWritten(address);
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
    return hostAsWritten(address).remove(QStringLiteral("www."));
}

} // namespace HostText
