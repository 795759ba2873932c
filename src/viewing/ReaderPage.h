#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The typeset page reader mode shows: the extracted article, decoded from the extraction's JSON, and the
// page built around it from a fixed template.
namespace ReaderPage {

struct Article
{
    QString title;
    // Empty: no author line.
    QString byline;
    // The article's HTML as the extraction cleaned it; inserted unescaped.
    QString content;
    qint64 length = 0;
};

// Nothing unless the text is a JSON object with a text "title", a text "content" and a number "length";
// "byline" may be absent or null.
std::optional<Article> decode(const QByteArray& json);

// Whole minutes at 1,200 characters a minute, never below one.
qint64 readingMinutes(qint64 length);

// "&", "<" and ">" as entities, the ampersand first; quotes stay (every text stands in element content).
QString escaped(const QString& text);

// The byline when there is one, and the reading time, joined by " · ".
QString metaLine(const Article& article);

// The whole page. `head` is the CSS put before the stylesheet: the rule embedding the display font (or none
// for the system font) and the custom properties the stylesheet draws with, for the light appearance and for
// the dark one: --bg, --ink, --body, --muted, --line, --link, --mark and --code, --media-radius, --code-radius.
QString page(const Article& article, const QString& host, const QString& head);

// The stylesheet inside the page's style element, after `head`.
extern const char* const kStyle;

} // namespace ReaderPage
