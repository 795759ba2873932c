/*
 * Converts between instants and one fixed ISO 8601 text form in UTC with whole seconds. Dates
 * become day counts through the civil calendar helpers, and times of day are added as
 * milliseconds, so reading and writing share one arithmetic. The bounds kFirstMs and kEndMs come
 * from the same helpers and decide what read accepts and what isStorable admits. Both read
 * overloads go through one parse template, so 8-bit and UTF-16 text follow the same rules.
 */
#include "base/IsoDate.h"

#include <QString>
#include <algorithm>

namespace {

constexpr qint64 kMsPerDay = 86'400'000;

// Howard Hinnant's civil calendar conversions, valid for the whole proleptic Gregorian range we accept.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Counts March as the first month, so January and February belong to the year before and a
    // leap day falls at the end of its year, where it shifts no other month.
    y -= m <= 2;
    // Rounds toward negative infinity for negative years, so the era and the year within it
    // (0..399) stay consistent.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

void civilFromDays(qint64 z, qint64& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<qint64>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // Moves January and February back into their own year, undoing the shift made in
    // daysFromCivil.
    y += m <= 2;
}

bool isLeap(qint64 y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned daysInMonth(qint64 y, unsigned m)
{
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Years 1..9999 in UTC, as milliseconds since 1970.
const qint64 kFirstMs = daysFromCivil(1, 1, 1) * kMsPerDay;
const qint64 kEndMs = daysFromCivil(10000, 1, 1) * kMsPerDay;

// Reads exactly `count` characters as decimal digits; it serves both char and char16_t text
// because each is compared with the ASCII digit values.
template <typename Char> bool digits(const Char* p, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        const auto c = p[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + int(c - '0');
    }
    return true;
}

template <typename Char> std::optional<QDateTime> parse(const Char* p, qsizetype n)
{
    // 2026-01-31T09:05:00Z is 20 characters; with an offset it is 25.
    if (n != 20 && n != 25)
        return std::nullopt;
    int year, month, day, hour, minute, second;
    if (!digits(p, 4, year) || p[4] != '-' || !digits(p + 5, 2, month) || p[7] != '-' || !digits(p + 8, 2, day) ||
        p[10] != 'T' || !digits(p + 11, 2, hour) || p[13] != ':' || !digits(p + 14, 2, minute) || p[16] != ':' ||
        !digits(p + 17, 2, second))
        return std::nullopt;
    // The day is checked against the month of the year as written, so 2023-02-29 is refused while
    // 2024-02-29 passes.
    if (month < 1 || month > 12 || day < 1 || unsigned(day) > daysInMonth(year, unsigned(month)) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;
    qint64 offsetSeconds = 0;
    if (n == 20) {
        if (p[19] != 'Z')
            return std::nullopt;
    } else {
        int offH, offM;
        if ((p[19] != '+' && p[19] != '-') || !digits(p + 20, 2, offH) || p[22] != ':' || !digits(p + 23, 2, offM) ||
            offH > 23 || offM > 59)
            return std::nullopt;
        // Subtracted below to reach UTC: "09:05:00+01:00" gives 3600, so the time becomes 08:05:00
        // UTC, possibly on the day before.
        offsetSeconds = (offH * 3600 + offM * 60) * (p[19] == '-' ? -1 : 1);
    }
    const qint64 ms = daysFromCivil(year, unsigned(month), unsigned(day)) * kMsPerDay +
                      (qint64(hour) * 3600 + minute * 60 + second - offsetSeconds) * 1000;
    // Checked after the offset is applied, so "0001-01-01T00:30:00+01:00" is refused because in
    // UTC it lies before year 1.
    if (ms < kFirstMs || ms >= kEndMs)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

void twoDigits(char* out, unsigned v)
{
    out[0] = char('0' + v / 10);
    out[1] = char('0' + v % 10);
}

} // namespace

namespace IsoDate {

void append(QByteArray& out, const QDateTime& time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    qint64 days = ms / kMsPerDay;
    qint64 rest = ms % kMsPerDay;
    // Division truncates toward zero, so times before 1970 need this: ms = -1 gives days 0 and
    // rest -1, corrected to day -1 and 86,399,999 ms, written as 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += kMsPerDay;
        --days;
    }
    qint64 y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    const unsigned secs = unsigned(rest / 1000);
    char buf[20];
    // Keeps the year to four digits; a storable time is already within 1..9999.
    const unsigned yy = unsigned(std::clamp<qint64>(y, 0, 9999));
    buf[0] = char('0' + yy / 1000);
    buf[1] = char('0' + yy / 100 % 10);
    buf[2] = char('0' + yy / 10 % 10);
    buf[3] = char('0' + yy % 10);
    buf[4] = '-';
    twoDigits(buf + 5, m);
    buf[7] = '-';
    twoDigits(buf + 8, d);
    buf[10] = 'T';
    twoDigits(buf + 11, secs / 3600);
    buf[13] = ':';
    twoDigits(buf + 14, secs / 60 % 60);
    buf[16] = ':';
    twoDigits(buf + 17, secs % 60);
    buf[19] = 'Z';
    out.append(buf, 20);
}

QString write(const QDateTime& time)
{
    QByteArray bytes;
    append(bytes, time);
    return QString::fromLatin1(bytes);
}

std::optional<QDateTime> read(QStringView text)
{
    return parse(text.utf16(), text.size());
}

std::optional<QDateTime> read(const char* text, qsizetype size)
{
    return parse(text, size);
}

bool isStorable(const QDateTime& time)
{
    if (!time.isValid())
        return false;
    const qint64 ms = time.toMSecsSinceEpoch();
    return ms >= kFirstMs && ms < kEndMs;
}

QDateTime wholeSeconds(const QDateTime& time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    qint64 secs = ms / 1000;
    // Floors rather than truncates: -1500 ms gives secs -1 with a remainder of -500, so the result
    // is -2000 ms.
    if (ms % 1000 < 0)
        --secs;
    return QDateTime::fromMSecsSinceEpoch(secs * 1000, Qt::UTC);
}

} // namespace IsoDate
