#pragma once

#include <QString>
#include <QStringView>

// Counting and cutting text by user-perceived characters (extended grapheme clusters), so that a cut never
// splits an accented letter, an emoji or a flag, and a limit of 70 means what a reader sees as 70.
namespace Graphemes {

qsizetype count(QStringView text);
// Where the first `n` user-perceived characters of `text` end, in UTF-16 units; -1 when the text has fewer.
// Looks only at the start of the text, so it stays cheap on huge texts.
qsizetype endOf(const QString& text, qsizetype n);
// The first `n` user-perceived characters of `text`, or all of it when it is shorter.
QString left(const QString& text, qsizetype n);

} // namespace Graphemes
