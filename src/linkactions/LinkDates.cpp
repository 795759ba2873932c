#include "linkactions/LinkDates.h"

#include <QRegularExpression>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// Local calendar days already looked up, by their bounds: a date's day is found without asking the C library
// for the zone again (which reads the zone's file state each time). A day's bounds come from the zone itself,
// so days of 23 or 25 hours around a daylight-saving change are exact. The days are forgotten when TZ changes
// and at least once a second, so a change of the system's zone shows within a second.
class LocalDays
{
public:
    QDate dayOf(const QDateTime& date)
    {
        forgetIfStale();
        const qint64 at = date.toMSecsSinceEpoch();
        auto found = m_days.upper_bound(at);
        if (found != m_days.begin() && at < std::prev(found)->second.end)
            return std::prev(found)->second.day;
        const QDate day = date.toLocalTime().date();
        const qint64 start = day.startOfDay().toMSecsSinceEpoch();
        const qint64 end = day.addDays(1).startOfDay().toMSecsSinceEpoch();
        if (start <= at && at < end) {
            if (m_days.size() >= kMostDays)
                m_days.clear();
            m_days.insert_or_assign(start, Day{end, day});
        }
        return day;
    }

private:
    static constexpr size_t kMostDays = 4096;
    struct Day
    {
        qint64 end = 0;
        QDate day;
    };

    void forgetIfStale()
    {
        const auto now = std::chrono::steady_clock::now();
        const char* tz = std::getenv("TZ");
        const bool tzSet = tz != nullptr;
        if (now - m_since < std::chrono::seconds(1) && tzSet == m_tzSet && (!tzSet || m_tz == tz))
            return;
        m_days.clear();
        m_since = now;
        m_tzSet = tzSet;
        m_tz = tzSet ? tz : "";
    }

    std::map<qint64, Day> m_days; // by the day's first millisecond, UTC
    std::chrono::steady_clock::time_point m_since;
    bool m_tzSet = false;
    std::string m_tz;
};

QString monthDayPattern(const QLocale& locale)
{
    // Qt has no pattern skeletons, so the locale's long date pattern is trimmed to its month and day: the
    // weekday and the year go with the punctuation that joins them, the full month name becomes the short one.
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
    static const QRegularExpression year(QStringLiteral("[,.]?\\s*y+[^dM]*"));
    format.remove(weekday);
    format.remove(year);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    format = format.trimmed();
    if (!format.contains(u'M') || !format.contains(u'd'))
        return QStringLiteral("MMM d");
    return format;
}

} // namespace

namespace LinkDates {

QDate localDay(const QDateTime& date)
{
    thread_local LocalDays days;
    return days.dayOf(date);
}

QString shortDate(const QDateTime& date, const QDateTime& now, const QLocale& locale)
{
    // Milliseconds, so that 59.9 s is still under a minute.
    const double s = double(date.msecsTo(now)) / 1000.0;
    if (s < 60)
        return QStringLiteral("now");
    if (s < 3600)
        return QString::number(qint64(std::trunc(s / 60))) + u'm';
    if (s < 86400)
        return QString::number(qint64(std::trunc(s / 3600))) + u'h';
    const QDate day = localDay(date);
    if (s < 604800)
        return locale.dayName(day.dayOfWeek(), QLocale::ShortFormat);
    return locale.toString(day, monthDayFormat(locale));
}

QString libraryDate(const QDateTime& date, const QDateTime& now, const QLocale& locale)
{
    const QString t = shortDate(date, now, locale);
    if (t == QLatin1String("now"))
        return QStringLiteral("Just now");
    if (t.size() > 1 && (t.endsWith(u'm') || t.endsWith(u'h'))) {
        const QStringView digits = QStringView(t).chopped(1);
        if (std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
            return t + QStringLiteral(" ago");
    }
    return t;
}

QString monthDayFormat(const QLocale& locale)
{
    // Asked for each date drawn, mostly in one locale.
    thread_local QLocale last = QLocale::c();
    thread_local QString lastFormat;
    if (!lastFormat.isEmpty() && locale == last)
        return lastFormat;
    lastFormat = monthDayPattern(locale);
    last = locale;
    return lastFormat;
}

} // namespace LinkDates
