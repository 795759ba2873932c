#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// A text wrapped onto lines of a width, at word boundaries or anywhere in a word too long for a line. Only as
// many lines as are asked for are laid out, so the first lines of a text of any length cost what they do.
namespace TextLines {

struct Breaks
{
    QList<std::pair<int, int>> lines; // (start, length) in the text
    bool complete = false;            // every line of the text; else the lines asked for and one more
};

// The lines of `text` at `width`: all of them for a `count` below 0, else the first `count` and, when the
// text goes on, one more (so `lines.size() > count` says the text is cut there).
Breaks breaks(const QString& text, const QFont& font, double width, int count);

// The first `count` lines, trimmed, the last ending in an ellipsis when the text goes on past them.
QStringList first(const QString& text, const QFont& font, double width, int count);
// The last of `lines`, ended in an ellipsis when `next` (the line after it) is not empty.
QString endLine(const QString& line, const QString& next, const QFont& font, double width);

} // namespace TextLines
