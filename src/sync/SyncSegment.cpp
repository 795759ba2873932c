#include "sync/SyncSegment.h"

#include "base/IsoDate.h"
#include "base/JsonText.h"
#include "sync/InParts.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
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
            out.append(value.toByteArray().toBase64());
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
    const QList<QByteArray> lines = bytes.split('\n');
    // The head, at least the end line, and the empty rest after the last line break.
    if (lines.size() < 3 || !lines.last().isEmpty())
        return std::nullopt;
    const QJsonObject head = QJsonDocument::fromJson(lines.first()).object();
    if (head.value(QLatin1String("format")).toString() != kFormat ||
        head.value(QLatin1String("v")).toInt() != kSegmentVersion)
        return std::nullopt;
    const QJsonObject end = QJsonDocument::fromJson(lines.at(lines.size() - 2)).object();
    const qsizetype count = lines.size() - 3;
    if (!end.value(QLatin1String("end")).isDouble() || end.value(QLatin1String("end")).toInteger() != count)
        return std::nullopt;
    // The lines are read on the pool's threads and this one together: a first sync from a full folder reads a
    // library's worth of them.
    std::vector<std::optional<SegmentEntry>> read(static_cast<std::size_t>(count));
    inParts(count, 200, [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            read[std::size_t(i)] = decodeEntry(QJsonDocument::fromJson(lines.at(i + 1)).object());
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
