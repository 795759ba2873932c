#pragma once

#include "sync/SyncRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One version of one record as the storage keeps it: the record with its fields, or its deletion, stamped
// with a logical clock and a random tag. Of all versions of a record, the one with the greatest stamp is the
// record; every computer that has read the same files picks the same one.
struct SegmentEntry
{
    qint64 clock = 0;
    QString tag; // also the record's change tag
    SyncRecord record;
    bool deleted = false;

    // Stamps compare by clock, then by tag.
    bool newerThan(qint64 otherClock, const QString& otherTag) const
    {
        return clock != otherClock ? clock > otherClock : tag > otherTag;
    }
};

// The files sync writes: "links-<writer>-<number>.jsonl", written once, never changed. A file is JSON lines:
// a head naming the format and its writer, one line per entry, and an end line with the count, so a file a
// sync tool has only half copied reads as not there yet.
namespace SyncSegment {

enum class NameKind
{
    Segment,
    ConflictedCopy, // a sync tool's copy of a segment it could not place ("(conflicted copy", ".sync-conflict-")
    Other
};

QString fileName(const QString& writer, qint64 number);
NameKind classify(const QString& fileName);

QByteArray encode(const QString& writer, const QList<SegmentEntry>& entries);
// The same file in pieces, for one made while its entries are still being gathered: the head, the lines of
// some entries, and the end line after `count` entries in all.
QByteArray encodeHead(const QString& writer);
QByteArray encodeLines(const QList<SegmentEntry>& entries);
// The lines of records sent together, the same as encodeLines() of their entries: each record's change tag is
// its version's tag, and their clocks follow one another from `firstClock` on, the saves' first.
QByteArray encodeSent(qint64 firstClock, const QList<SyncRecord>& saves, const QList<SyncRecord>& deletions);
QByteArray encodeEnd(qsizetype count);
// Nothing for a file that is incomplete or not a segment; entries that do not read are left out.
std::optional<QList<SegmentEntry>> decode(const QByteArray& bytes);

} // namespace SyncSegment
