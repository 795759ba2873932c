/*
 * Turns a SavedLink and the settings passed in into the inspector's strings: status, folder and
 * archive labels, locale dates, the detail rows, and the open, pin and delete texts. Dates go
 * through dateText, which rewrites the locale's own formats instead of using fixed ones. Texts
 * naming keys go through KeyGlyphs before they are returned.
 */
#include "details/LinkDetailsText.h"

#include "base/KeyGlyphs.h"
#include "linkactions/OpenTarget.h"

#include <QRegularExpression>

namespace LinkDetailsText {

QString shortAddress(const QString& url)
{
    // The pattern is static, so it is compiled once. It is anchored at ^, so only a scheme at the
    // very start is removed.
    static const QRegularExpression kScheme(QStringLiteral("^https?://(www\\.)?"));
    // remove() works in place, hence the copy of the const argument.
    QString out = url;
    return out.remove(kScheme);
}

QString sourceName(const SavedLink& link)
{
    return OpenTarget::browser(link).value_or(QStringLiteral("browser"));
}

QString statusLine(const SavedLink& link)
{
    QString out = link.openedAt ? QStringLiteral("Opened") : QStringLiteral("Unread");
    if (link.source)
        out += QStringLiteral(" · plucked from ") + *link.source;
    return out;
}

QString archiveText(const SavedLink& link)
{
    if (link.folder == SavedLink::kInbox)
        return QStringLiteral("In the Archive");
    return QStringLiteral("In the Archive · was in ") + link.folder;
}

QString folderText(const SavedLink& link, bool autoSort)
{
    return link.isSorting(autoSort) ? QStringLiteral("Sorting…") : link.folder;
}

QString dateText(const QDateTime& date, bool withTime, const QLocale& locale)
{
    // The locale's long date without its weekday and with the month abbreviated ("Jan 31, 2026").
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Matches "dddd" with an optional comma or dot and any spaces after it. "dddd, MMMM d, yyyy"
    // loses "dddd, ", and the replace below then turns MMMM into MMM.
    static const QRegularExpression kWeekday(QStringLiteral("d{4}[,.]?\\s*"));
    format.remove(kWeekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    const QDateTime local = date.toLocalTime();
    // trimmed() drops spaces left behind where the weekday sat at the end of the format.
    QString out = locale.toString(local.date(), format.trimmed());
    if (withTime) {
        // Hours and minutes only, whatever the locale's short form carries.
        QString time = locale.timeFormat(QLocale::ShortFormat);
        // Removes ":ss" or ".s"-style seconds, so "h:mm:ss AP" becomes "h:mm AP".
        static const QRegularExpression kSeconds(QStringLiteral("[:.]ss?"));
        time.remove(kSeconds);
        out += QStringLiteral(", ") + locale.toString(local.time(), time);
    }
    return out;
}

QDateTime deletesOn(const SavedLink& link, qint64 archiveDays)
{
    // An unarchived link gives a null QDateTime.
    if (!link.archivedAt)
        return {};
    // Days are turned into seconds, so 30 days add 2,592,000 seconds.
    return link.archivedAt->addSecs(archiveDays * 86'400);
}

QList<DetailRow> detailRows(const SavedLink& link, qint64 archiveDays, const QLocale& locale)
{
    QList<DetailRow> rows;
    rows.append({QStringLiteral("Plucked"), dateText(link.savedAt, true, locale)});
    rows.append(
        {QStringLiteral("Opened"), link.openedAt ? dateText(*link.openedAt, true, locale) : QStringLiteral("Not yet")});
    if (link.source)
        rows.append({QStringLiteral("From"), *link.source});
    if (link.archivedAt) {
        rows.append({QStringLiteral("Archived"), dateText(*link.archivedAt, true, locale)});
        // The deletion date is shown without a time.
        rows.append({QStringLiteral("Deletes on"), dateText(deletesOn(link, archiveDays), false, locale)});
    }
    return rows;
}

QString openHint(const SavedLink& link)
{
    return QStringLiteral("open in ") + sourceName(link);
}

QString openKeys()
{
    return KeyGlyphs::shownText(QStringLiteral("⌘↩"));
}

QString openTooltip(const SavedLink& link)
{
    return KeyGlyphs::shownText(QStringLiteral("Open in ") + sourceName(link) + QStringLiteral(" (⌘↩)"));
}

QString pinTooltip(const SavedLink& link)
{
    return KeyGlyphs::shownText(link.pin ? QStringLiteral("Unpin (⌘P)") : QStringLiteral("Pin to favorites (⌘P)"));
}

QString deleteMessage(const SavedLink& link)
{
    return QStringLiteral("“") + link.title + QStringLiteral("” will be gone for good. This can't be undone.");
}

} // namespace LinkDetailsText
