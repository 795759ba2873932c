#include "base/Graphemes.h"

#include <QTextBoundaryFinder>

namespace Graphemes {

qsizetype count(QStringView text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype n = 0;
    while (finder.toNextBoundary() != -1)
        ++n;
    return n;
}

qsizetype endOf(const QString& text, qsizetype n)
{
    if (n <= 0)
        return 0;
    // The boundary finder analyses all the text it is given, so it gets a growing prefix only and cutting a
    // huge page costs in proportion to the cut. A boundary before the prefix's end is final: it depends on
    // what precedes it and on the one character after it.
    for (qsizetype window = n * 4 + 16;; window *= 2) {
        const bool whole = window >= text.size();
        const QString prefix = whole ? text : text.left(window);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, prefix);
        qsizetype found = 0;
        qsizetype end = 0;
        while (found < n) {
            end = finder.toNextBoundary();
            if (end < 0 || (!whole && end >= prefix.size()))
                break;
            ++found;
        }
        if (found == n)
            return end;
        if (whole)
            return -1;
    }
}

QString left(const QString& text, qsizetype n)
{
    if (n <= 0)
        return {};
    // No cluster is shorter than one UTF-16 unit, so a text of at most n units is whole.
    if (text.size() <= n)
        return text;
    const qsizetype end = endOf(text, n);
    return end < 0 ? text : text.left(end);
}

} // namespace Graphemes
