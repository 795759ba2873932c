/*
 * Turns saved links into JSON objects and back, and their ids into fixed upper-case text and back.
 * fromJson first requires the five required members as strings. It then reads each optional member
 * through readOptional with a converter that checks the JSON type, so one wrong-typed member
 * rejects the whole record. idText and parseId work directly on the uuid's fields and a hex lookup
 * table, and parseId accepts what idText writes as well as lower case.
 */
#include "store/SavedLink.h"

#include "base/IsoDate.h"

#include <QJsonValue>
#include <QVariant>
#include <array>
#include <cmath>

namespace {

// Subtracted from `now` in isNapping with a strict comparison, so a link saved exactly this many
// seconds ago is not yet napping.
constexpr qint64 kNapSeconds = 7'776'000; // 90 days

// Each ASCII character's value as a hex digit in either case, or -1.
constexpr std::array<signed char, 128> kHexValues = [] {
    // Filled with -1 first, so every character outside the three ranges set below marks a non-hex
    // character.
    std::array<signed char, 128> values{};
    values.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        values[std::size_t(c)] = static_cast<signed char>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) {
        values[std::size_t(c)] = static_cast<signed char>(c - 'A' + 10);
        // Lower-case letters share the upper-case values: 'a' and 'A' both map to 10.
        values[std::size_t(c - 'A' + 'a')] = static_cast<signed char>(c - 'A' + 10);
    }
    return values;
}();

// Reads an optional member: absent or null is "absent"; any other value must have the right type.
template <typename Field, typename Convert>
bool readOptional(const QJsonObject& object, const char* name, Field& out, Convert convert)
{
    // A missing key gives an undefined value, so a missing member and an explicit null both leave
    // `out` at its default.
    const QJsonValue v = object.value(QLatin1String(name));
    if (v.isUndefined() || v.isNull())
        return true;
    auto converted = convert(v);
    // A present member of the wrong type fails the whole read instead of counting as absent:
    // "pin": "3" makes fromJson return nothing.
    if (!converted)
        return false;
    out = std::move(converted);
    return true;
}

std::optional<QString> asText(const QJsonValue& v)
{
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<QDateTime> asDate(const QJsonValue& v)
{
    if (!v.isString())
        return std::nullopt;
    // A string IsoDate::read cannot parse also yields nothing, so a malformed date fails the
    // record like a wrong type.
    return IsoDate::read(v.toString());
}

std::optional<bool> asBool(const QJsonValue& v)
{
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

std::optional<qint64> asInteger(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    // The reader keeps every integer that fits in 64 bits exactly; a number with a fraction or an exponent
    // arrives as a double and counts only when it names one 64-bit integer (5.0 reads as 5).
    const QVariant exact = v.toVariant();
    if (exact.typeId() == QMetaType::LongLong)
        return exact.toLongLong();
    const double d = v.toDouble();
    // The bounds are -2^63 inclusive and 2^63 exclusive, the doubles that fit qint64. NaN fails
    // both comparisons. 5.5 fails the trunc test, while 5.0 passes and becomes 5.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || d != std::trunc(d))
        return std::nullopt;
    return qint64(d);
}

} // namespace

SavedLink SavedLink::make(const QString& url, const QString& title, const QString& folder, const QDateTime& now)
{
    // Fields not set below keep their defaults, so every optional stays absent.
    SavedLink link;
    link.id = QUuid::createUuid();
    link.url = url;
    link.title = title;
    link.folder = folder;
    link.savedAt = now;
    return link;
}

bool SavedLink::isNapping(const QDateTime& now) const
{
    // A link ever opened never naps, whatever its age.
    return !openedAt && savedAt < now.addSecs(-kNapSeconds);
}

QList<QUuid> SavedLink::idsOf(const QList<SavedLink>& links)
{
    QList<QUuid> ids;
    // One id per link, so the exact size is known up front.
    ids.reserve(links.size());
    for (const SavedLink& link : links)
        ids.append(link.id);
    return ids;
}

QString SavedLink::idText(const QUuid& id)
{
    // What id.toString(QUuid::WithoutBraces).toUpper() gives, made in one go: sync names every link by it.
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    // 32 hex digits plus four dashes; every one of the 36 characters is written once through `at`.
    QString out(36, Qt::Uninitialized);
    QChar* at = out.data();
    // Writes the low `digits` hex digits of `value`, most significant first: put(0xAB, 2) writes
    // "AB", put(0x1, 4) writes "0001".
    const auto put = [&at](quint64 value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            *at++ = QChar(kDigits[(value >> shift) & 0xf]);
    };
    put(id.data1, 8);
    *at++ = u'-';
    put(id.data2, 4);
    *at++ = u'-';
    put(id.data3, 4);
    *at++ = u'-';
    // The first two data4 bytes form the fourth group: 0x12 and 0x34 give 0x1234, written "1234".
    put(quint64(id.data4[0]) << 8 | id.data4[1], 4);
    *at++ = u'-';
    for (int i = 2; i < 8; ++i)
        put(id.data4[i], 2);
    return out;
}

std::optional<QUuid> SavedLink::parseId(QStringView text)
{
    // Read group by group rather than through QUuid::fromString: sync parses every link's name, batch after batch.
    if (text.size() != 36)
        return std::nullopt;
    // The digit counter runs across groups: digits 0..15 (data1, data2, data3) fill half[0] and
    // digits 16..31 (the eight data4 bytes) fill half[1].
    quint64 half[2] = {0, 0};
    int digits = 0;
    // Each pair is a group's start and length; the character before every later group must be a
    // dash, so positions 8, 13, 18 and 23 are checked.
    for (const auto& [from, count] : {std::pair{0, 8}, {9, 4}, {14, 4}, {19, 4}, {24, 12}}) {
        if (from > 0 && text[from - 1] != u'-')
            return std::nullopt;
        for (int i = from; i < from + count; ++i, ++digits) {
            const char16_t c = text[i].unicode();
            // Characters beyond ASCII fall outside the table and count as non-hex.
            const int value = c < kHexValues.size() ? kHexValues[c] : -1;
            if (value < 0)
                return std::nullopt;
            half[digits / 16] = half[digits / 16] << 4 | quint64(value);
        }
    }
    // byte(i) is byte i of the 16-byte value, big-endian across the halves: byte(8) is half[1]'s
    // top byte, byte(15) its lowest.
    const auto byte = [&half](int i) { return uchar(half[i / 8] >> (56 - 8 * (i % 8))); };
    // half[0] holds data1 in its top 32 bits, data2 in the next 16 and data3 in the low 16, split
    // by shifts and truncating casts.
    return QUuid(uint(half[0] >> 32), ushort(half[0] >> 16), ushort(half[0]), byte(8), byte(9), byte(10), byte(11),
                 byte(12), byte(13), byte(14), byte(15));
}

QJsonObject SavedLink::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), idText(id));
    o.insert(QStringLiteral("url"), url);
    o.insert(QStringLiteral("title"), title);
    o.insert(QStringLiteral("folder"), folder);
    o.insert(QStringLiteral("savedAt"), IsoDate::write(savedAt));
    // Absent optionals are left out rather than written as null; fromJson reads both alike.
    if (openedAt)
        o.insert(QStringLiteral("openedAt"), IsoDate::write(*openedAt));
    if (note)
        o.insert(QStringLiteral("note"), *note);
    if (source)
        o.insert(QStringLiteral("source"), *source);
    if (sourceID)
        o.insert(QStringLiteral("sourceID"), *sourceID);
    if (archivedAt)
        o.insert(QStringLiteral("archivedAt"), IsoDate::write(*archivedAt));
    if (pin)
        o.insert(QStringLiteral("pin"), QJsonValue(*pin)); // exact: a double would round large pins
    if (summary)
        o.insert(QStringLiteral("summary"), *summary);
    if (noFit)
        o.insert(QStringLiteral("noFit"), *noFit);
    if (updatedAt)
        o.insert(QStringLiteral("updatedAt"), IsoDate::write(*updatedAt));
    return o;
}

std::optional<SavedLink> SavedLink::fromJson(const QJsonObject& o)
{
    SavedLink link;
    const QJsonValue id = o.value(QLatin1String("id"));
    const QJsonValue url = o.value(QLatin1String("url"));
    const QJsonValue title = o.value(QLatin1String("title"));
    const QJsonValue folder = o.value(QLatin1String("folder"));
    const QJsonValue savedAt = o.value(QLatin1String("savedAt"));
    // A missing required member is undefined and fails this test too.
    if (!id.isString() || !url.isString() || !title.isString() || !folder.isString() || !savedAt.isString())
        return std::nullopt;
    const auto parsedId = parseId(id.toString());
    const auto parsedSavedAt = IsoDate::read(savedAt.toString());
    if (!parsedId || !parsedSavedAt)
        return std::nullopt;
    link.id = *parsedId;
    link.url = url.toString();
    link.title = title.toString();
    link.folder = folder.toString();
    link.savedAt = *parsedSavedAt;
    // The && chain stops at the first failing member, leaving later fields unread, and the partly
    // filled link is then dropped.
    const bool ok =
        readOptional(o, "openedAt", link.openedAt, asDate) && readOptional(o, "note", link.note, asText) &&
        readOptional(o, "source", link.source, asText) && readOptional(o, "sourceID", link.sourceID, asText) &&
        readOptional(o, "archivedAt", link.archivedAt, asDate) && readOptional(o, "pin", link.pin, asInteger) &&
        readOptional(o, "summary", link.summary, asText) && readOptional(o, "noFit", link.noFit, asBool) &&
        readOptional(o, "updatedAt", link.updatedAt, asDate);
    if (!ok)
        return std::nullopt;
    return link;
}
