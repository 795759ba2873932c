#include "sync/SyncSegment.h"

#include "base/InParts.h"
#include "base/IsoDate.h"
#include "base/JsonText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <string_view>
#include <vector>

namespace {

const QString kFormat = QStringLiteral("brambin-sync-segment");
constexpr int kSegmentVersion = 1;

// Lines are written straight into the file's buffer, byte for byte as QJsonDocument writes them compact, with
// the members of an object in its sorted order: a first sync writes a whole library in one go.
void appendText(QByteArray& out, const char* name, QStringView value)
{
    out.append(name);
    JsonText::appendString(out, value);
}

// Base64 with padding, as QByteArray::toBase64() writes it, straight into the line: a link's payload is most
// of its line, and encoding it apart would allocate a second buffer the size of it for every record.
void appendBase64(QByteArray& out, const QByteArray& bytes)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    const qsizetype at = out.size();
    out.resize(at + (n + 2) / 3 * 4);
    char* o = out.data() + at;
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        const unsigned v = unsigned(in[i]) << 16 | unsigned(in[i + 1]) << 8 | in[i + 2];
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[v >> 12 & 63];
        *o++ = kAlphabet[v >> 6 & 63];
        *o++ = kAlphabet[v & 63];
    }
    if (i < n) {
        const bool two = i + 1 < n;
        const unsigned v = unsigned(in[i]) << 16 | (two ? unsigned(in[i + 1]) << 8 : 0u);
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[v >> 12 & 63];
        *o++ = two ? kAlphabet[v >> 6 & 63] : '=';
        *o++ = '=';
    }
}

// "f": each field as [name, kind, value], "b" bytes in Base64, "d" a date, "s" a text; other values are left out.
void appendFields(QByteArray& out, const SyncRecord& record)
{
    out.append("\"f\":[");
    bool first = true;
    for (const auto& [name, value] : record.fields()) {
        const int type = value.typeId();
        const bool date = type == QMetaType::QDateTime;
        if (type != QMetaType::QByteArray && type != QMetaType::QString &&
            !(date && IsoDate::isStorable(value.toDateTime())))
            continue;
        out.append(first ? "[" : ",[");
        first = false;
        JsonText::appendString(out, name);
        if (type == QMetaType::QByteArray) {
            out.append(",\"b\",\"");
            appendBase64(out, *static_cast<const QByteArray*>(value.constData()));
            out.append('"');
        } else if (date) {
            out.append(",\"d\",\"");
            IsoDate::append(out, value.toDateTime());
            out.append('"');
        } else {
            out.append(",\"s\",");
            JsonText::appendString(out, value.toString());
        }
        out.append(']');
    }
    out.append("],");
}

void appendEntry(QByteArray& out, qint64 clock, const QString& tag, const SyncRecord& record, bool deleted)
{
    out.append('{');
    if (!deleted)
        appendFields(out, record);
    out.append("\"l\":");
    out.append(QByteArray::number(clock));
    appendText(out, ",\"n\":", record.name());
    appendText(out, ",\"t\":", tag);
    if (deleted)
        out.append(",\"x\":true");
    appendText(out, ",\"y\":", record.type());
    appendText(out, ",\"z\":", record.id().zone);
    out.append("}\n");
}

void appendEntry(QByteArray& out, const SegmentEntry& entry)
{
    appendEntry(out, entry.clock, entry.tag, entry.record, entry.deleted);
}

std::optional<SegmentEntry> decodeEntry(const QJsonObject& o)
{
    const QJsonValue clock = o.value(QLatin1String("l"));
    const QString tag = o.value(QLatin1String("t")).toString();
    const QString zone = o.value(QLatin1String("z")).toString();
    const QString name = o.value(QLatin1String("n")).toString();
    const QString type = o.value(QLatin1String("y")).toString();
    if (!clock.isDouble() || clock.toDouble() < 0 || tag.isEmpty() || name.isEmpty() || type.isEmpty())
        return std::nullopt;
    SegmentEntry entry;
    entry.clock = clock.toInteger();
    entry.tag = tag;
    entry.record = SyncRecord(type, {zone, name});
    entry.record.setChangeTag(tag);
    entry.deleted = o.value(QLatin1String("x")).toBool();
    for (const QJsonValue& v : o.value(QLatin1String("f")).toArray()) {
        const QJsonArray field = v.toArray();
        const QString fieldName = field.at(0).toString();
        const QString kind = field.at(1).toString();
        const QString text = field.at(2).toString();
        if (fieldName.isEmpty())
            continue;
        if (kind == QLatin1String("b")) {
            auto bytes = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (bytes)
                entry.record.setValue(fieldName, *bytes);
        } else if (kind == QLatin1String("d")) {
            if (auto date = IsoDate::read(text))
                entry.record.setValue(fieldName, *date);
        } else if (kind == QLatin1String("s")) {
            entry.record.setValue(fieldName, text);
        }
    }
    return entry;
}

// Short texts that repeat from line to line (field names, kinds of record, the zone) made once and shared, so
// that reading a library's worth of lines does not allocate each of them again.
class SharedTexts
{
public:
    QString text(QByteArrayView bytes)
    {
        if (bytes.size() > kLongest)
            return QString::fromLatin1(bytes);
        for (const auto& [key, text] : m_texts) {
            if (key == bytes)
                return text;
        }
        QString text = QString::fromLatin1(bytes);
        if (m_texts.size() < kMost)
            m_texts.append({QByteArray(bytes.data(), bytes.size()), text});
        return text;
    }

private:
    static constexpr qsizetype kLongest = 24;
    static constexpr qsizetype kMost = 16;
    QVarLengthArray<std::pair<QByteArray, QString>, kMost> m_texts;
};

// The members of an entry's line, each a bit of a set.
constexpr std::string_view kMembers = "flntxyz";
constexpr unsigned bit(char member)
{
    return 1u << kMembers.find(member);
}

// Reads an entry's line straight from its bytes when it is laid out as appendEntry() writes it and holds only
// ASCII texts without escapes, as a link's line does: one pass over the bytes instead of a JSON document and
// then the record. It gives up on anything else (white space, escapes, other bytes, numbers other than plain
// digits, members unknown, repeated or missing, a line the general reader refuses) and decodeEntry() then
// decides; what it does read, it reads exactly as decodeEntry() reads the general reader's object.
class WrittenLine
{
public:
    WrittenLine(QByteArrayView line, SharedTexts& shared)
        : m_p(line.data()), m_end(line.data() + line.size()), m_shared(shared)
    {}

    std::optional<SegmentEntry> read()
    {
        if (!consume('{'))
            return std::nullopt;
        SegmentEntry entry;
        QByteArrayView name, tag, type, zone;
        unsigned seen = 0;
        do {
            QByteArrayView key;
            if (!readPlain(key) || key.size() != 1 || !consume(':'))
                return std::nullopt;
            if (kMembers.find(key[0]) == std::string_view::npos || seen & bit(key[0]))
                return std::nullopt;
            seen |= bit(key[0]);
            bool ok = false;
            switch (key[0]) {
            case 'f':
                ok = readFields();
                break;
            case 'l':
                ok = readClock(entry.clock);
                break;
            case 'n':
                ok = readPlain(name);
                break;
            case 't':
                ok = readPlain(tag);
                break;
            case 'x':
                ok = readBool(entry.deleted);
                break;
            case 'y':
                ok = readPlain(type);
                break;
            case 'z':
                ok = readPlain(zone);
                break;
            }
            if (!ok)
                return std::nullopt;
        } while (consume(','));
        constexpr unsigned kRequired = bit('l') | bit('n') | bit('t') | bit('y') | bit('z');
        if (!consume('}') || m_p != m_end || (seen & kRequired) != kRequired || name.isEmpty() || tag.isEmpty() ||
            type.isEmpty())
            return std::nullopt;
        entry.tag = QString::fromLatin1(tag);
        entry.record = SyncRecord(m_shared.text(type), {m_shared.text(zone), QString::fromLatin1(name)});
        entry.record.setChangeTag(entry.tag);
        entry.record.reserveFields(m_fields.size());
        for (const Field& field : m_fields) {
            if (field.name.isEmpty())
                continue;
            const QString fieldName = m_shared.text(field.name);
            if (field.kind == QByteArrayView("b")) {
                auto bytes =
                    QByteArray::fromBase64Encoding(QByteArray::fromRawData(field.value.data(), field.value.size()),
                                                   QByteArray::AbortOnBase64DecodingErrors);
                if (bytes)
                    entry.record.setValue(fieldName, *bytes);
            } else if (field.kind == QByteArrayView("d")) {
                if (auto date = IsoDate::read(field.value.data(), field.value.size()))
                    entry.record.setValue(fieldName, *date);
            } else if (field.kind == QByteArrayView("s")) {
                entry.record.setValue(fieldName, m_shared.text(field.value));
            }
        }
        return entry;
    }

private:
    struct Field
    {
        QByteArrayView name, kind, value;
    };

    bool consume(char c)
    {
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    // A text of printable ASCII without escapes, which reads as its own bytes.
    bool readPlain(QByteArrayView& out)
    {
        if (!consume('"'))
            return false;
        const char* const start = m_p;
        for (; m_p != m_end && *m_p != '"'; ++m_p) {
            const uchar c = uchar(*m_p);
            if (c < 0x20 || c > 0x7e || c == '\\')
                return false;
        }
        if (m_p == m_end)
            return false;
        out = QByteArrayView(start, m_p - start);
        ++m_p;
        return true;
    }

    // Plain digits, no leading zero, few enough to fit.
    bool readClock(qint64& out)
    {
        const char* const start = m_p;
        qint64 value = 0;
        for (; m_p != m_end && *m_p >= '0' && *m_p <= '9' && m_p - start < 18; ++m_p)
            value = value * 10 + (*m_p - '0');
        const qsizetype digits = m_p - start;
        if (digits == 0 || (digits > 1 && *start == '0') || (m_p != m_end && *m_p != ',' && *m_p != '}'))
            return false;
        out = value;
        return true;
    }

    bool readBool(bool& out)
    {
        const std::string_view rest(m_p, size_t(m_end - m_p));
        for (const bool value : {true, false}) {
            const std::string_view word = value ? "true" : "false";
            if (rest.starts_with(word)) {
                m_p += word.size();
                out = value;
                return true;
            }
        }
        return false;
    }

    // "[name, kind, value]" triples of texts, in order.
    bool readFields()
    {
        if (!consume('['))
            return false;
        if (consume(']'))
            return true;
        do {
            Field field;
            if (!consume('[') || !readPlain(field.name) || !consume(',') || !readPlain(field.kind) || !consume(',') ||
                !readPlain(field.value) || !consume(']'))
                return false;
            m_fields.append(field);
        } while (consume(','));
        return consume(']');
    }

    const char* m_p;
    const char* const m_end;
    SharedTexts& m_shared;
    QVarLengthArray<Field, 4> m_fields;
};

std::optional<SegmentEntry> decodeLine(QByteArrayView line, SharedTexts& shared)
{
    if (std::optional<SegmentEntry> entry = WrittenLine(line, shared).read())
        return entry;
    return decodeEntry(QJsonDocument::fromJson(QByteArray::fromRawData(line.data(), line.size())).object());
}

// Room enough for a record's line in most cases.
qsizetype lineSize(const SyncRecord& record)
{
    return 160 + record.size() * 4 / 3;
}

qsizetype linesSize(const QList<SegmentEntry>& entries)
{
    qsizetype size = 0;
    for (const SegmentEntry& entry : entries)
        size += lineSize(entry.record);
    return size;
}

} // namespace

namespace SyncSegment {

QString fileName(const QString& writer, qint64 number)
{
    return QStringLiteral("links-%1-%2.jsonl").arg(writer).arg(number, 6, 10, QLatin1Char('0'));
}

NameKind classify(const QString& fileName)
{
    static const QRegularExpression segment(QStringLiteral("^links-[0-9a-f]{16}-[0-9]{6,}\\.jsonl$"));
    if (segment.match(fileName).hasMatch())
        return NameKind::Segment;
    // Sync tools keep the original name and add a mark: Dropbox and Nextcloud "(... conflicted copy ...)",
    // Syncthing ".sync-conflict-<date>-<device>", others "(Conflict ...)" or "conflict" somewhere.
    if (fileName.startsWith(QLatin1String("links-")) && !fileName.startsWith(u'.') &&
        fileName.contains(QLatin1String("conflict"), Qt::CaseInsensitive))
        return NameKind::ConflictedCopy;
    return NameKind::Other;
}

QByteArray encode(const QString& writer, const QList<SegmentEntry>& entries)
{
    QByteArray out = encodeHead(writer);
    out.reserve(out.size() + linesSize(entries) + 32);
    for (const SegmentEntry& entry : entries)
        appendEntry(out, entry);
    out.append(encodeEnd(entries.size()));
    return out;
}

QByteArray encodeHead(const QString& writer)
{
    QByteArray out;
    appendText(out, "{\"format\":", kFormat);
    out.append(",\"v\":");
    out.append(QByteArray::number(kSegmentVersion));
    appendText(out, ",\"writer\":", writer);
    out.append("}\n");
    return out;
}

QByteArray encodeLines(const QList<SegmentEntry>& entries)
{
    QByteArray out;
    out.reserve(linesSize(entries));
    for (const SegmentEntry& entry : entries)
        appendEntry(out, entry);
    return out;
}

QByteArray encodeSent(qint64 firstClock, const QList<SyncRecord>& saves, const QList<SyncRecord>& deletions)
{
    qsizetype size = 0;
    for (const SyncRecord& record : saves)
        size += lineSize(record);
    QByteArray out;
    out.reserve(size + deletions.size() * 160);
    qint64 clock = firstClock;
    for (const SyncRecord& record : saves)
        appendEntry(out, clock++, record.changeTag(), record, false);
    for (const SyncRecord& record : deletions)
        appendEntry(out, clock++, record.changeTag(), record, true);
    return out;
}

QByteArray encodeEnd(qsizetype count)
{
    return "{\"end\":" + QByteArray::number(count) + "}\n";
}

std::optional<QList<SegmentEntry>> decode(const QByteArray& bytes)
{
    // Where each line starts, and where the one after the last would: the lines are read where they stand.
    std::vector<qsizetype> starts{0};
    starts.reserve(std::size_t(bytes.size() / 256 + 2));
    for (qsizetype at = 0; (at = bytes.indexOf('\n', at)) >= 0;)
        starts.push_back(++at);
    const auto line = [&](std::size_t i) {
        return QByteArray::fromRawData(bytes.constData() + starts[i], starts[i + 1] - 1 - starts[i]);
    };
    // The head, at least the end line, and nothing after the last line break.
    if (starts.size() < 3 || starts.back() != bytes.size())
        return std::nullopt;
    const QJsonObject head = QJsonDocument::fromJson(line(0)).object();
    if (head.value(QLatin1String("format")).toString() != kFormat ||
        head.value(QLatin1String("v")).toInt() != kSegmentVersion)
        return std::nullopt;
    const QJsonObject end = QJsonDocument::fromJson(line(starts.size() - 2)).object();
    const qsizetype count = qsizetype(starts.size()) - 3;
    if (!end.value(QLatin1String("end")).isDouble() || end.value(QLatin1String("end")).toInteger() != count)
        return std::nullopt;
    // The lines are read on the pool's threads and this one together: a first sync from a full folder reads a
    // library's worth of them.
    std::vector<std::optional<SegmentEntry>> read(static_cast<std::size_t>(count));
    inParts(count, 200, [&](qsizetype from, qsizetype to) {
        SharedTexts shared;
        for (qsizetype i = from; i < to; ++i)
            read[std::size_t(i)] = decodeLine(line(std::size_t(i) + 1), shared);
    });
    QList<SegmentEntry> entries;
    entries.reserve(count);
    for (std::optional<SegmentEntry>& entry : read) {
        if (entry)
            entries.append(std::move(*entry));
    }
    return entries;
}

} // namespace SyncSegment
