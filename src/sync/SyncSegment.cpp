#include "sync/SyncSegment.h"

#include "base/IsoDate.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const QString kFormat = QStringLiteral("brambin-sync-segment");
constexpr int kSegmentVersion = 1;

QJsonArray encodeFields(const SyncRecord& record)
{
    QJsonArray fields;
    for (const auto& [name, value] : record.fields()) {
        if (value.typeId() == QMetaType::QByteArray)
            fields.append(QJsonArray{name, QStringLiteral("b"), QString::fromLatin1(value.toByteArray().toBase64())});
        else if (value.typeId() == QMetaType::QDateTime && IsoDate::isStorable(value.toDateTime()))
            fields.append(QJsonArray{name, QStringLiteral("d"), IsoDate::write(value.toDateTime())});
        else if (value.typeId() == QMetaType::QString)
            fields.append(QJsonArray{name, QStringLiteral("s"), value.toString()});
    }
    return fields;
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
    QByteArray out;
    out += QJsonDocument(QJsonObject{{QStringLiteral("format"), kFormat},
                                     {QStringLiteral("v"), kSegmentVersion},
                                     {QStringLiteral("writer"), writer}})
               .toJson(QJsonDocument::Compact);
    out += '\n';
    for (const SegmentEntry& entry : entries) {
        QJsonObject o{{QStringLiteral("l"), entry.clock},
                      {QStringLiteral("t"), entry.tag},
                      {QStringLiteral("z"), entry.record.id().zone},
                      {QStringLiteral("n"), entry.record.name()},
                      {QStringLiteral("y"), entry.record.type()}};
        if (entry.deleted)
            o.insert(QStringLiteral("x"), true);
        else
            o.insert(QStringLiteral("f"), encodeFields(entry.record));
        out += QJsonDocument(o).toJson(QJsonDocument::Compact);
        out += '\n';
    }
    out += QJsonDocument(QJsonObject{{QStringLiteral("end"), entries.size()}}).toJson(QJsonDocument::Compact);
    out += '\n';
    return out;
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
    QList<SegmentEntry> entries;
    entries.reserve(count);
    for (qsizetype i = 1; i <= count; ++i) {
        if (auto entry = decodeEntry(QJsonDocument::fromJson(lines.at(i)).object()))
            entries.append(std::move(*entry));
    }
    return entries;
}

} // namespace SyncSegment
