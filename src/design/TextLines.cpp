#include "design/TextLines.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace {

// Characters laid out at first when only the first lines are wanted; doubled until enough lines are known.
constexpr qsizetype kFirstPart = 512;

// Whether the text offers no place to break a line but its ends: one word, however long.
bool unbroken(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    const qsizetype next = finder.toNextBoundary();
    return next < 0 || next >= text.size();
}

QList<std::pair<int, int>> layOut(const QString& text, const QFont& font, double width)
{
    QList<std::pair<int, int>> lines;
    QTextLayout layout(text, font);
    QTextOption option;
    // A word longer than a line is broken anywhere. Told so at once for a single word, the layout fills each
    // line and goes on, instead of looking for the word's end again from the start of every line.
    option.setWrapMode(unbroken(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, width));
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    return lines;
}

// Every line of `text`, a part at a time: the lines of a part but its last are settled, and the next part
// starts where that last line does. A part is laid out whole to find where a word ends, so a long run without a
// space would cost its length for every line of it in one layout of the whole text.
QList<std::pair<int, int>> layOutAll(const QString& text, const QFont& font, double width)
{
    constexpr qsizetype kPart = 4 * kFirstPart;
    QList<std::pair<int, int>> lines;
    qsizetype start = 0;
    qsizetype part = kPart;
    while (start < text.size()) {
        qsizetype end = start + part;
        if (end >= text.size()) {
            for (const auto& [at, length] : layOut(text.mid(start), font, width))
                lines.append({int(start + at), length});
            break;
        }
        if (text.at(end - 1).isHighSurrogate())
            ++end;
        const QList<std::pair<int, int>> some = layOut(text.mid(start, end - start), font, width);
        if (some.size() < 2 || some.last().first == 0) {
            part *= 2; // one line longer than the part: a larger one
            continue;
        }
        for (qsizetype i = 0; i + 1 < some.size(); ++i)
            lines.append({int(start + some[i].first), some[i].second});
        start += some.last().first;
        part = kPart;
    }
    return lines;
}

} // namespace

namespace TextLines {

Breaks breaks(const QString& text, const QFont& font, double width, int count)
{
    Breaks out;
    // A part of the text that gives two lines beyond those asked for settles them and whether more follow:
    // only its last line may be cut short by the part's end.
    for (qsizetype part = count < 0 ? text.size() : kFirstPart;; part *= 2) {
        if (part >= text.size()) {
            out.lines = text.isEmpty() ? QList<std::pair<int, int>>() : layOutAll(text, font, width);
            out.complete = true;
            return out;
        }
        if (text.at(part - 1).isHighSurrogate())
            ++part;
        const QList<std::pair<int, int>> lines = layOut(text.left(part), font, width);
        if (lines.size() >= count + 2) {
            out.lines = lines.first(count + 1);
            return out;
        }
    }
}

QString endLine(const QString& line, const QString& next, const QFont& font, double width)
{
    if (next.isEmpty())
        return line.trimmed();
    // The line and the next do not fit in one: the elision keeps what fits and adds the ellipsis.
    return QFontMetricsF(font).elidedText((line + next).simplified(), Qt::ElideRight, width);
}

QStringList first(const QString& text, const QFont& font, double width, int count)
{
    const Breaks found = breaks(text, font, width, count);
    QStringList out;
    const qsizetype shown = std::min<qsizetype>(found.lines.size(), count);
    for (qsizetype i = 0; i < shown; ++i) {
        const QString line = text.mid(found.lines[i].first, found.lines[i].second);
        if (i == shown - 1 && shown < found.lines.size()) {
            const auto& after = found.lines[i + 1];
            out << endLine(line, text.mid(after.first, after.second), font, width);
        } else {
            out << line.trimmed();
        }
    }
    return out;
}

} // namespace TextLines
