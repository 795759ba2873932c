#pragma once

#include "importexport/BookmarkSource.h"

#include <QList>
#include <QStringView>

// Reads a bookmarks file in the Netscape HTML format, as browsers export it and as the exporter writes it.
// It does not parse HTML: it finds, in document order, the matches of the one pattern
//   <H3[^>]*>(.*?)</H3>|<DL>|</DL>|<A\s[^>]*?HREF="([^"]*)"([^>]*)>(.*?)</A>
// (case-insensitive, dot matching line breaks) and tracks the enclosing folders on a small stack.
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
    QStringView attributes = {}; // Link: everything after HREF's closing quote up to the tag's end
    QStringView text = {};       // Link: the text between the tags
};

// Every match, in order. A hand-written scanner rather than a regular expression: it finds the same matches,
// and each of its searches remembers its last answer, so a file full of unclosed openers still takes time
// linear in its length.
QList<Match> matches(QStringView text);

// The source with id "file" and the given display name. Never fails: text without bookmarks gives none.
BookmarkSource read(const QString& text, const QString& name);

} // namespace HtmlBookmarks
