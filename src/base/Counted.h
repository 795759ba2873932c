#pragma once

#include <QString>

// A count with its noun agreeing in number: "1 link", "0 links", "2 folders". Nouns here take a plain "s".
inline QString counted(qsizetype count, const QString& word)
{
    return QString::number(count) + u' ' + word + (count == 1 ? QString() : QStringLiteral("s"));
}
