#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>
#include <variant>

// One release announced by the update feed.
struct AppcastItem
{
    QString title;
    QString version;        // compared with the running version
    QString displayVersion; // shown to the user; the version when the feed gives none
    QString notes;          // the release notes as the feed gives them (plain text is shown)
    QString page;           // the release's page, where the download is offered
    QString download;       // the file itself (the enclosure)
};

// The update feed: an RSS document whose items carry a version and a display version (as elements or as
// attributes of the enclosure, in any namespace), a description and links.
namespace Appcast {

struct Error
{
    QString message;
};

// The items of a feed, in the feed's order; an error when the document is not a readable RSS feed. Items
// without any version are left out.
std::variant<QList<AppcastItem>, Error> read(const QByteArray& document);

// Orders dotted versions part by part: numbers as numbers, other parts as text, a missing part as 0
// ("1.10" > "1.9", "2" == "2.0"). Negative when `a` is older.
int compareVersions(const QString& a, const QString& b);

// The newest item above `current`, or none.
std::optional<AppcastItem> newest(const QList<AppcastItem>& items, const QString& current);

} // namespace Appcast

Q_DECLARE_METATYPE(AppcastItem)
