#include "linkactions/LinkDates.h"

#include <QRegularExpression>
#include <cmath>

namespace LinkDates {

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
    const QDate day = date.toLocalTime().date();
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

} // namespace LinkDates
