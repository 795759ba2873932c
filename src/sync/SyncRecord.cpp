#include "sync/SyncRecord.h"

#include "base/JsonText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Bumped when the archived form changes; older bytes then restore nothing and a fresh record is made.
constexpr int kArchiveVersion = 1;
} // namespace

QVariant SyncRecord::value(const QString& field) const
{
    for (const auto& [name, value] : m_fields) {
        if (name == field)
            return value;
    }
    return {};
}

void SyncRecord::setValue(const QString& field, const QVariant& value)
{
    for (auto& [name, stored] : m_fields) {
        if (name == field) {
            stored = value;
            return;
        }
    }
    m_fields.append({field, value});
}

QByteArray SyncRecord::encodeSystemFields() const
{
    // {"name", "tag", "type", "v", "zone"} compact, as QJsonDocument writes it; written straight, since a first
    // sync archives every record of the library.
    QByteArray out;
    out.reserve(64 + m_id.name.size() + m_changeTag.size() + m_type.size() + m_id.zone.size());
    out.append("{\"name\":");
    JsonText::appendString(out, m_id.name);
    out.append(",\"tag\":");
    JsonText::appendString(out, m_changeTag);
    out.append(",\"type\":");
    JsonText::appendString(out, m_type);
    out.append(",\"v\":");
    out.append(QByteArray::number(kArchiveVersion));
    out.append(",\"zone\":");
    JsonText::appendString(out, m_id.zone);
    out.append('}');
    return out;
}

std::optional<SyncRecord> SyncRecord::fromSystemFields(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue type = o.value(QLatin1String("type"));
    const QJsonValue zone = o.value(QLatin1String("zone"));
    const QJsonValue name = o.value(QLatin1String("name"));
    const QJsonValue tag = o.value(QLatin1String("tag"));
    if (o.value(QLatin1String("v")).toInt() != kArchiveVersion || !type.isString() || !zone.isString() ||
        !name.isString() || !tag.isString() || name.toString().isEmpty())
        return std::nullopt;
    SyncRecord record(type.toString(), {zone.toString(), name.toString()});
    record.setChangeTag(tag.toString());
    return record;
}

namespace {

// The length of text.toUtf8(), counted without making the bytes: a send weighs every record it takes, twice.
// A surrogate without its other half becomes one '?', as toUtf8() writes it.
qsizetype utf8Size(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (!QChar::isSurrogate(c)) {
            bytes += 3;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else {
            bytes += 1;
        }
    }
    return bytes;
}

} // namespace

qsizetype SyncRecord::size() const
{
    qsizetype bytes = m_id.name.size();
    for (const auto& [field, value] : m_fields) {
        bytes += field.size();
        if (value.typeId() == QMetaType::QByteArray)
            bytes += static_cast<const QByteArray*>(value.constData())->size();
        else if (value.typeId() == QMetaType::QString)
            bytes += utf8Size(*static_cast<const QString*>(value.constData()));
        else
            bytes += 8;
    }
    return bytes;
}
