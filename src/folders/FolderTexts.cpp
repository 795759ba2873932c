/*
 * Builds the folders page's strings with QString::arg. Singular or plural wording is chosen by
 * comparing a count with one, and the card subtitle adds the newest save's short date from
 * LinkDates.
 */
#include "folders/FolderTexts.h"

#include "linkactions/LinkDates.h"

namespace FolderTexts {

QString subtitle(qsizetype folders, qsizetype links)
{
    return QStringLiteral("%1 folders · %2 links").arg(folders).arg(links);
}

QString cardSubtitle(qsizetype links, const std::optional<QDateTime>& newest, const QDateTime& now)
{
    // In FolderSummary, every counted link sets newest, so this empty case mainly covers a zero
    // count or a folder with no summary entry.
    if (links == 0 || !newest)
        return QStringLiteral("Empty · drop links here");
    // The second argument adds "s" for any count other than one: 1 gives "1 link · …" and 3 gives
    // "3 links · …".
    return QStringLiteral("%1 link%2 · %3")
        .arg(links)
        .arg(links == 1 ? QString() : QStringLiteral("s"))
        .arg(LinkDates::shortDate(*newest, now));
}

QString unread(qsizetype count)
{
    return QStringLiteral("%1 new").arg(count);
}

QString selectAllHelp(bool anyPicked, qsizetype shown)
{
    return anyPicked ? QStringLiteral("Clear the selection") : QStringLiteral("Select all %1").arg(shown);
}

QString selected(qsizetype picked)
{
    return QStringLiteral("%1 selected").arg(picked);
}

QString deleteButton(qsizetype picked)
{
    return picked == 1 ? QStringLiteral("Delete folder") : QStringLiteral("Delete folders");
}

DeleteQuestion deleteQuestion(qsizetype picked, const QString& first, qsizetype links)
{
    DeleteQuestion question;
    if (picked == 1) {
        question.title = QStringLiteral("Delete “%1”?").arg(first);
        question.button = QStringLiteral("Delete Folder");
    } else {
        question.title = QStringLiteral("Delete %1 folders?").arg(picked);
        question.button = QStringLiteral("Delete %1 Folders").arg(picked);
    }
    // The link total chooses the message. With any links, it gives the Inbox explanation with that
    // count. With none, it gives the empty note, worded for one folder or for several.
    if (links > 0) {
        question.message = QStringLiteral("Their %1 link%2 move to the Inbox, and Brambin sorts them into your other "
                                          "folders: by a local model when one runs, else by their site.")
                               .arg(links)
                               .arg(links == 1 ? QString() : QStringLiteral("s"));
    } else {
        question.message = picked == 1 ? QStringLiteral("The folder is empty.") : QStringLiteral("They're all empty.");
    }
    return question;
}

QString menuText(const QString& text)
{
    // The copy is edited so the caller's string stays unchanged. Each ampersand is doubled so the
    // menu shows it literally: "R&D" becomes "R&&D".
    return QString(text).replace(u'&', QStringLiteral("&&"));
}

} // namespace FolderTexts
