#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStringView>
#include <optional>

// The one ISO 8601 form of every file the application writes: "2026-01-31T09:05:00Z" (UTC, whole seconds).
// Every date that enters from outside is checked to lie in years 1..9999, so whatever is stored can be
// written and read back.
namespace IsoDate {

// Writes `time` in UTC, dropping sub-second parts. `time` must be storable.
QString write(const QDateTime& time);
// The same text as UTF-8 bytes appended to `out`; the fast path of the library writer.
void append(QByteArray& out, const QDateTime& time);

// Reads "YYYY-MM-DDTHH:MM:SSZ" or the same with a "+HH:MM"/"-HH:MM" offset. Anything else (fractional
// seconds, missing parts, impossible days, years outside 1..9999 after conversion to UTC) is nothing.
std::optional<QDateTime> read(QStringView text);
std::optional<QDateTime> read(const char* text, qsizetype size);

// True when `time` is valid and lies in years 1..9999 in UTC.
bool isStorable(const QDateTime& time);

// `time` with its sub-second part dropped (towards the past).
QDateTime wholeSeconds(const QDateTime& time);

} // namespace IsoDate
