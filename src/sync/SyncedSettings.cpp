/*
 * Turns SyncedSettings into a compact JSON payload and back. toPayload() writes each string list
 * as an array and each map as an object, with list-valued maps holding nested arrays, and writes
 * changedAt through IsoDate. fromPayload() reads every member through the read() overload chosen
 * by its target's type. These reads are chained with &&, so the first absent or mistyped member
 * stops the reading and the whole payload is refused.
 */
#include "sync/SyncedSettings.h"

#include "base/IsoDate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonArray toArray(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}

QJsonObject toObject(const QMap<QString, QString>& map)
{
    QJsonObject o;
    for (auto it = map.begin(); it != map.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

QJsonObject toObject(const QMap<QString, QStringList>& map)
{
    QJsonObject o;
    for (auto it = map.begin(); it != map.end(); ++it)
        o.insert(it.key(), toArray(it.value()));
    return o;
}

// Fails on a non-array or on any non-string element. Elements appended before the failure stay in
// `out`, which fromPayload() then discards.
bool read(const QJsonValue& v, QStringList& out)
{
    if (!v.isArray())
        return false;
    for (const QJsonValue& e : v.toArray()) {
        if (!e.isString())
            return false;
        out.append(e.toString());
    }
    return true;
}

// An absent member arrives as an undefined value, so it fails the type check here, as in every
// overload.
bool read(const QJsonValue& v, QMap<QString, QString>& out)
{
    if (!v.isObject())
        return false;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isString())
            return false;
        out.insert(it.key(), it.value().toString());
    }
    return true;
}

// Each value must itself be an array of strings: {"a": ["x"]} reads, {"a": "x"} fails.
bool read(const QJsonValue& v, QMap<QString, QStringList>& out)
{
    if (!v.isObject())
        return false;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        QStringList list;
        if (!read(it.value(), list))
            return false;
        out.insert(it.key(), list);
    }
    return true;
}

// Fails on a non-string or on text IsoDate::read() rejects, leaving `out` unchanged.
bool read(const QJsonValue& v, QDateTime& out)
{
    if (!v.isString())
        return false;
    const auto date = IsoDate::read(v.toString());
    if (!date)
        return false;
    out = *date;
    return true;
}

} // namespace

// Midnight of year 1 in UTC sorts before any stamped time.
QDateTime SyncedSettings::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

QByteArray SyncedSettings::toPayload() const
{
    QJsonObject o;
    o.insert(QStringLiteral("customFolders"), toArray(customFolders));
    o.insert(QStringLiteral("folderRenames"), toObject(folderRenames));
    o.insert(QStringLiteral("deletedBuiltIns"), toArray(deletedBuiltIns));
    o.insert(QStringLiteral("folderNotes"), toObject(folderNotes));
    o.insert(QStringLiteral("siteMoves"), toObject(siteMoves));
    o.insert(QStringLiteral("importedFolders"), toObject(importedFolders));
    o.insert(QStringLiteral("avoidFolders"), toArray(avoidFolders));
    o.insert(QStringLiteral("folderColors"), toObject(folderColors));
    o.insert(QStringLiteral("changedAt"), IsoDate::write(changedAt));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<SyncedSettings> SyncedSettings::fromPayload(const QByteArray& payload)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &error);
    // A parse error, or a top-level array or scalar, gives nothing.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    SyncedSettings s;
    // Only these nine keys are looked up, so any other member is never examined.
    const bool ok = read(o.value(QLatin1String("customFolders")), s.customFolders) &&
                    read(o.value(QLatin1String("folderRenames")), s.folderRenames) &&
                    read(o.value(QLatin1String("deletedBuiltIns")), s.deletedBuiltIns) &&
                    read(o.value(QLatin1String("folderNotes")), s.folderNotes) &&
                    read(o.value(QLatin1String("siteMoves")), s.siteMoves) &&
                    read(o.value(QLatin1String("importedFolders")), s.importedFolders) &&
                    read(o.value(QLatin1String("avoidFolders")), s.avoidFolders) &&
                    read(o.value(QLatin1String("folderColors")), s.folderColors) &&
                    read(o.value(QLatin1String("changedAt")), s.changedAt);
    if (!ok)
        return std::nullopt;
    return s;
}
