/*
 * Parses an RSS update feed into release items and picks the newest release above a running
 * version. read walks rss, then channel, then item with a streaming XML reader, skipping every
 * element it does not know, and passes each item to readItem, which fills the fields from child
 * elements and enclosure attributes. compareVersions orders version strings part by part, and
 * newest uses it to keep the highest item strictly above the current one.
 */
#include "updates/Appcast.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace Appcast {
namespace {

// A feed larger than this is not a feed.
constexpr int kMaxItems = 1000;

AppcastItem readItem(QXmlStreamReader& xml)
{
    AppcastItem item;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == u"enclosure") {
            const QXmlStreamAttributes attributes = xml.attributes();
            item.download = attributes.value(QStringLiteral("url")).toString();
            for (const QXmlStreamAttribute& attribute : attributes) {
                // Only the local name is compared, so prefixed attributes count too; a version
                // element assigns unconditionally, so it wins over the attribute whichever comes
                // first.
                if (attribute.name() == u"version" && item.version.isEmpty())
                    item.version = attribute.value().toString();
                else if (attribute.name() == u"shortVersionString" && item.displayVersion.isEmpty())
                    item.displayVersion = attribute.value().toString();
            }
            // Moves past the enclosure's end, so the next readNextStartElement continues with its
            // siblings.
            xml.skipCurrentElement();
        } else if (name == u"title") {
            // Text inside nested child elements is kept instead of stopping with an error.
            item.title = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == u"version") {
            item.version = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == u"shortVersionString") {
            item.displayVersion = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == u"description") {
            item.notes = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == u"link") {
            item.page = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else {
            xml.skipCurrentElement();
        }
    }
    // Each version falls back on the other; an item with neither stays empty and read drops it.
    if (item.version.isEmpty())
        item.version = item.displayVersion;
    if (item.displayVersion.isEmpty())
        item.displayVersion = item.version;
    return item;
}

} // namespace

std::variant<QList<AppcastItem>, Error> read(const QByteArray& document)
{
    QXmlStreamReader xml(document);
    if (!xml.readNextStartElement() || xml.name() != u"rss")
        return Error{QStringLiteral("not an RSS feed")};
    QList<AppcastItem> items;
    bool channel = false;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"channel") {
            xml.skipCurrentElement();
            continue;
        }
        channel = true;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"item") {
                xml.skipCurrentElement();
                continue;
            }
            AppcastItem item = readItem(xml);
            // Items past the limit are still read through, which keeps the reader in place, but
            // are not kept; items without a version do not count toward it.
            if (!item.version.isEmpty() && items.size() < kMaxItems)
                items.append(std::move(item));
        }
    }
    // readNextStartElement returns false on malformed XML, which ends the loops early, so the
    // error is reported here instead of a partial list.
    if (xml.hasError())
        return Error{xml.errorString()};
    if (!channel)
        return Error{QStringLiteral("the feed has no channel")};
    return items;
}

int compareVersions(const QString& a, const QString& b)
{
    // Splits on dots, hyphens, plus signs and spaces: "1.2.0-beta" gives 1, 2, 0, beta, and
    // against "1.2.0" the missing fourth part is "0", a number, so 1.2.0 is newer.
    static const QRegularExpression separators(QStringLiteral("[.\\-+ ]"));
    const QStringList left = a.trimmed().split(separators, Qt::SkipEmptyParts);
    const QStringList right = b.trimmed().split(separators, Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const QString l = i < left.size() ? left[i] : QStringLiteral("0");
        const QString r = i < right.size() ? right[i] : QStringLiteral("0");
        bool lNumber = false;
        bool rNumber = false;
        // A part with any non-digit, or too large for an unsigned 64-bit number, does not parse
        // and is treated as text.
        const qulonglong ln = l.toULongLong(&lNumber);
        const qulonglong rn = r.toULongLong(&rNumber);
        if (lNumber && rNumber) {
            if (ln != rn)
                return ln < rn ? -1 : 1;
        } else if (lNumber != rNumber) {
            // A number part is newer than a text part such as "beta" at the same place.
            return lNumber ? 1 : -1;
        } else if (const int order = l.compare(r); order != 0) {
            // Text parts compare case-sensitively by character code, so "alpha" is older than
            // "beta".
            return order < 0 ? -1 : 1;
        }
    }
    return 0;
}

std::optional<AppcastItem> newest(const QList<AppcastItem>& items, const QString& current)
{
    // Only items strictly above current qualify; among equal versions the first in feed order is
    // kept.
    std::optional<AppcastItem> best;
    for (const AppcastItem& item : items)
        if (compareVersions(item.version, current) > 0 && (!best || compareVersions(item.version, best->version) > 0))
            best = item;
    return best;
}

} // namespace Appcast
