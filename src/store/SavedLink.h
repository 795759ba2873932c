#pragma once

#include "store/PackedOptional.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// One saved web link, the record of the library. A plain value: copied on assignment, compared field by
// field in declaration order, identified by `id`. The optional texts and dates keep "absent" in the value's
// own bytes (a null text, an invalid date), and the pin (nine bytes, aligned to one) sits beside noFit, so a link
// takes 232 bytes, not 296; a hundred thousand of them are held at once.
struct SavedLink
{
    QUuid id;
    QString url; // exactly as received, never normalised
    QString title;
    QString folder; // a folder NAME; "Inbox" holds links not yet filed
    QDateTime savedAt;
    OptionalDate openedAt; // absent: unread
    OptionalText note;
    OptionalText source;   // browser name, "AI assistant" or an import source
    OptionalText sourceID; // application id of that browser
    OptionalDate archivedAt;
    OptionalText summary;
    OptionalInteger pin;       // position among the pinned links, smaller first
    std::optional<bool> noFit; // absent and false both mean "not refused", but are different values
    OptionalDate updatedAt;

    static inline const QString kInbox = QStringLiteral("Inbox");

    // A new record with a fresh random id, saved at `now`, every optional field absent.
    static SavedLink make(const QString& url, const QString& title, const QString& folder, const QDateTime& now);

    // Waiting for, or going through, filing: in "Inbox" (exact), filing on, and not refused.
    bool isSorting(bool autoSortOn) const { return folder == kInbox && autoSortOn && noFit != true; }
    // Never opened and saved more than 90 days before `now`.
    bool isNapping(const QDateTime& now) const;

    friend bool operator==(const SavedLink&, const SavedLink&) = default;

    // The ids of `links`, in their order.
    static QList<QUuid> idsOf(const QList<SavedLink>& links);
    // Canonical id text: 36 characters, upper-case hexadecimal, 8-4-4-4-12.
    static QString idText(const QUuid& id);
    // Exactly the 36-character 8-4-4-4-12 form, either case, no braces; nothing otherwise.
    static std::optional<QUuid> parseId(QStringView text);

    // The JSON object of the record with ISO 8601 dates. Optional fields are written only when present.
    QJsonObject toJson() const;
    // Reads a record; nothing when a required member is missing or malformed. Null optionals read as absent,
    // dates outside years 1..9999 make the record unreadable, unknown members are ignored.
    static std::optional<SavedLink> fromJson(const QJsonObject& object);
};

// Its members (texts, dates and optionals of them) may be moved in memory as bytes, so a list of a hundred
// thousand links grows, or takes a link at its front, without copying each link.
Q_DECLARE_TYPEINFO(SavedLink, Q_RELOCATABLE_TYPE);
static_assert(sizeof(SavedLink) <= 232, "a hundred thousand links are held at once: keep the fields packed");
