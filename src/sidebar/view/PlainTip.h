#pragma once

#include <QString>
#include <QTextDocument>

// A tooltip that shows untrusted text (a title, a folder name) as written: Qt would read text that looks
// like markup as rich text, so such text is escaped and wrapped to stay literal.
inline QString plainTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
