#include "toasts/view/ToastSubtitle.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace ToastSubtitle {

QStringList lines(const QString& text, const QFont& font, double width, int maxLines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    qsizetype lastStart = 0;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lastStart = line.textStart();
        lines << text.mid(lastStart, line.textLength()).trimmed();
    }
    layout.endLayout();
    if (lines.isEmpty())
        return {QString()};
    // The last line takes whatever did not fit before it, elided; so does a word longer than a line.
    lines.last() = QFontMetricsF(font).elidedText(text.mid(lastStart).trimmed(), Qt::ElideRight, width);
    return lines;
}

} // namespace ToastSubtitle
