/*
 * Pure functions that derive the Data page's words from links, paths and typed input. Only
 * archiveLine() builds on others: it takes nextDeletion()'s time and shows its day and month in
 * the locale's order.
 */
#include "settings/DataTexts.h"

#include "base/Counted.h"

#include <algorithm>

namespace DataTexts {

namespace {

// The day of the month and the short month name, in the order the locale writes a date.
QString dayAndMonth(const QDate& date, const QLocale& locale)
{
    // In the locale's long format, where the day of the month ("d" or "dd"; "ddd" and longer name the weekday)
    // stands against the month.
    const QString longFormat = locale.dateFormat(QLocale::LongFormat);
    // Finds the first run of one or two "d"s and skips longer runs. In "dddd, MMMM d, yyyy" the
    // run at 0 is skipped and day becomes 11; the month is at 6, so the month goes first with "MMM
    // d".
    qsizetype day = -1;
    for (qsizetype i = 0; i < longFormat.size() && day < 0;) {
        qsizetype run = 0;
        while (i + run < longFormat.size() && longFormat.at(i + run) == u'd')
            ++run;
        if (run > 0 && run <= 2)
            day = i;
        // Moves past the whole run, or one character when no run starts here.
        i += std::max<qsizetype>(run, 1);
    }
    const qsizetype month = longFormat.indexOf(u'M');
    // When the format has no day or no month, the day goes first.
    const bool monthFirst = month >= 0 && day >= 0 && month < day;
    return locale.toString(date, monthFirst ? QStringLiteral("MMM d") : QStringLiteral("d MMM"));
}

} // namespace

std::optional<QDateTime> nextDeletion(const QList<SavedLink>& archived, qint64 archiveDays)
{
    std::optional<QDateTime> earliest;
    // Links with no archive time are skipped; of equal times the first one found is kept.
    for (const SavedLink& link : archived)
        if (link.archivedAt && (!earliest || *link.archivedAt < *earliest))
            earliest = link.archivedAt;
    if (!earliest)
        return std::nullopt;
    // Days become seconds: 60 days add 5,184,000 s.
    return earliest->addSecs(archiveDays * 86400);
}

QString archiveLine(const QList<SavedLink>& archived, qint64 archiveDays, const QLocale& locale)
{
    if (archived.isEmpty())
        return QStringLiteral("Empty");
    QString line = counted(archived.size(), QStringLiteral("link"));
    // The time is converted to local time before the date is taken, so the day shown is the local
    // one.
    if (const std::optional<QDateTime> next = nextDeletion(archived, archiveDays))
        line += QStringLiteral(" · the next one goes on ") + dayAndMonth(next->toLocalTime().date(), locale);
    return line;
}

QString exportLine(qsizetype activeLinks)
{
    return QStringLiteral("All %1 links with folders, notes and dates").arg(activeLinks);
}

QString folderText(const QString& folder, const QString& home)
{
    QString prefix = home;
    // Trailing slashes come off the home, but a lone "/" stays and the next test refuses it;
    // "/home/al/" becomes "/home/al".
    while (prefix.size() > 1 && prefix.endsWith(u'/'))
        prefix.chop(1);
    if (prefix.isEmpty() || prefix == QLatin1String("/") || !folder.startsWith(prefix))
        return folder;
    // With that home, "/home/al" gives "~" and "/home/al/Docs" gives "~/Docs", while "/home/alice"
    // fails this test.
    if (folder.size() == prefix.size() || folder.at(prefix.size()) == u'/')
        return u'~' + folder.mid(prefix.size());
    return folder;
}

qint64 archiveDaysFrom(const QString& value)
{
    bool ok = false;
    const qint64 days = value.toLongLong(&ok, 10);
    // Text that is not a whole decimal number falls back to 60; a negative number parses and is
    // returned.
    return ok ? days : 60;
}

QStringList removedItems(qsizetype links, qsizetype folders)
{
    return {QStringLiteral("All ") + counted(links, QStringLiteral("link")) +
                QStringLiteral(", including the Archive, with their notes"),
            QStringLiteral("All ") + counted(folders, QStringLiteral("folder")) +
                QStringLiteral(", their colours and descriptions"),
            QStringLiteral("What the AI learned: folders you renamed or deleted, and sites you filed by hand"),
            QStringLiteral("Saved link previews")};
}

QStringList keptItems()
{
    return {QStringLiteral("Your settings: shortcut, appearance, sounds, AI & MCP"),
            QStringLiteral("Bookmarks in your browsers: never touched")};
}

bool confirmed(const QString& typed)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = typed.size();
    // Only spaces and tabs are trimmed, so a line feed keeps the text from matching; " reset\t" is
    // accepted.
    while (start < end && blank(typed.at(start)))
        ++start;
    while (end > start && blank(typed.at(end - 1)))
        --end;
    return typed.mid(start, end - start).toUpper() == QLatin1String("RESET");
}

} // namespace DataTexts

QString DataTexts::footnote(bool syncing)
{
    if (syncing)
        return QStringLiteral("Everything lives in one file on this computer; sync keeps a copy in the place you "
                              "chose, and nowhere else.");
    return QStringLiteral(
        "Everything lives in one file on this computer. No account, no cloud, nothing to sign in to.");
}
