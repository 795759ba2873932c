#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Reads one web page for the filing model and condenses its HTML into a short plain-text digest of at most
// five labelled lines (description, declared page types, site name, headings, visible text). Everything is
// done by scanning the raw text: there is no HTML parser and no JavaScript. Each scan runs in time linear in
// the page, so a hostile page cannot make the digest burn CPU.
//
// The static functions are pure and may run on any thread.
class PageReader
{
public:
    // The digest of a page, at most 1400 characters; nothing when no line has content.
    static std::optional<QString> digest(const QString& html);

    // The plain text of an HTML fragment: tags removed, nine entities decoded (no others), white space
    // collapsed to single spaces and trimmed. The one HTML-to-text cleaner of the application.
    static QString text(const QString& html);

    // The first `count` user-perceived characters of `text`.
    static QString firstCharacters(const QString& text, qsizetype count);
};
