#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

// Names one record: its zone and its name within the zone (the zone's owner is always the signed-in user).
struct SyncRecordId
{
    QString zone;
    QString name;

    friend bool operator==(const SyncRecordId&, const SyncRecordId&) = default;
};

// One record of the private cloud database: a type, ordered named fields, and the system fields the server
// keeps (identity and the change tag that tells an update from a conflicting write).
class SyncRecord
{
public:
    SyncRecord() = default;
    SyncRecord(QString type, SyncRecordId id) : m_type(std::move(type)), m_id(std::move(id)) {}

    const QString& type() const { return m_type; }
    const SyncRecordId& id() const { return m_id; }
    const QString& name() const { return m_id.name; }

    // The server's tag of the version this record was built from; empty for a record the server never saw.
    const QString& changeTag() const { return m_changeTag; }
    void setChangeTag(QString tag) { m_changeTag = std::move(tag); }

    // A field value is a QString, a QByteArray or a QDateTime; an absent field is an invalid QVariant.
    QVariant value(const QString& field) const;
    // Replaces the field's value in place, or appends the field.
    void setValue(const QString& field, const QVariant& value);
    // Room for this many fields, for a record about to be filled.
    void reserveFields(qsizetype count) { m_fields.reserve(count); }
    const QList<std::pair<QString, QVariant>>& fields() const { return m_fields; }
    // Lets go of every field, keeping the identity and the change tag.
    void clearFields() { m_fields = {}; }
    // Roughly what the record weighs on the wire: its name and its field values in bytes.
    qsizetype size() const;

    // The system fields (type, identity, change tag) as bytes to keep between launches, and the record they
    // restore: fields empty, ready to be filled and saved as an update. Nothing for bytes not made here.
    QByteArray encodeSystemFields() const;
    static std::optional<SyncRecord> fromSystemFields(const QByteArray& bytes);

    friend bool operator==(const SyncRecord&, const SyncRecord&) = default;

private:
    QString m_type;
    SyncRecordId m_id;
    QString m_changeTag;
    QList<std::pair<QString, QVariant>> m_fields;
};
