#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The relative dates of link lists: the compact one of the popover rows and folder cards, and the longer one
// of the library's rows, cards and folder rows.
namespace LinkDates {

// The age of `date` at `now`: "now" under a minute (every future date too), then "12m", then "5h", then the
// abbreviated weekday under seven days ("Tue"), else the abbreviated month and day in the locale's order
// ("Mar 4"). Every bound is strict: 60 s is "1m", one day is the weekday, seven days the month and day.
// Weekday and day are those of the date in the local time zone.
QString shortDate(const QDateTime& date, const QDateTime& now, const QLocale& locale = QLocale());

// The library's wording of the same age: "Just now", "12m ago", "5h ago", else exactly the short date.
QString libraryDate(const QDateTime& date, const QDateTime& now, const QLocale& locale = QLocale());

// The local calendar day of `date`.
QDate localDay(const QDateTime& date);

// The locale's pattern for an abbreviated month with the day and no year or weekday ("MMM d", "d. MMM").
QString monthDayFormat(const QLocale& locale);

} // namespace LinkDates
