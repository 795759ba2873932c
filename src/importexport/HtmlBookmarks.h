#pragma once

#include "importexport/BookmarkSource.h"

#include <QList>
#include <QStringView>

// Reads a bookmarks file in the Netscape HTML format, as browsers and services export it and as the exporter
// writes it. It does not parse all of HTML: it finds, in document order, headings <H3 ...>...</H3>, the lists
// <DL> and </DL>, and links <A ...>...</A> (case-insensitive, across line breaks), and tracks the enclosing
// folders on a small stack. A link's tag is read attribute by attribute, values in double, single or no
// quotes, so a '>' inside a value does not end it; its HREF attribute gives the address.
namespace HtmlBookmarks {

// One match of the pattern; the views point into the scanned text.
struct Match
{
    enum class Kind
    {
        Heading,
        OpenList,
        CloseList,
        Link
    };
    Kind kind;
    qsizetype start = 0;         // offset of the match in the text
    qsizetype end = 0;           // offset just past it
    QStringView heading = {};    // Heading: the text between the tags
    QStringView address = {};    // Link: HREF's value as written
    QStringView attributes = {}; // Link: everything after HREF's value up to the tag's end
    QStringView text = {};       // Link: the text between the tags
};

// Every match, in order. Each search of the scanner remembers its last answer, and what a link's tag covers is
// never scanned again, so a file full of unclosed openers still takes time linear in its length.
QList<Match> matches(QStringView text);

// The source with id "file" and the given display name. Never fails: text without bookmarks gives none.
BookmarkSource read(const QString& text, const QString& name);

} // namespace HtmlBookmarks
