#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The folders page's texts that depend on counts and names. Counts are written in plain digits, and the
// header's two words stay plural even for one ("1 folders · 1 links").
namespace FolderTexts {

// The header's subtitle: every folder of the library and every active link, whatever the search shows.
QString subtitle(qsizetype folders, qsizetype links);
// Under a folder card's name: "Empty · drop links here", or "3 links · 5m" with the newest save's short age.
QString cardSubtitle(qsizetype links, const std::optional<QDateTime>& newest, const QDateTime& now);
// The unread badge and pill: "2 new".
QString unread(qsizetype count);
// The list header's tick box help: "Select all 4" while nothing is picked, else "Clear the selection".
QString selectAllHelp(bool anyPicked, qsizetype shown);
// The bulk bar: "2 selected", and its delete button.
QString selected(qsizetype picked);
QString deleteButton(qsizetype picked);

// The confirmation of a bulk delete of `picked` folders holding `links` active links; `first` is the one
// folder's name when only one is picked. Names are shown as plain text.
struct DeleteQuestion
{
    QString title;
    QString button;
    QString message;
};
DeleteQuestion deleteQuestion(qsizetype picked, const QString& first, qsizetype links);

// A folder name as a menu item's text: "&" would otherwise mark a mnemonic.
QString menuText(const QString& text);

} // namespace FolderTexts
