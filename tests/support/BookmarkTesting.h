#pragma once

#include "importexport/ImportedBookmark.h"

#include <QTest>

// Lets QCOMPARE show which bookmark differs instead of "<null>".
inline char* toString(const ImportedBookmark& b)
{
    const QString text = QStringLiteral("{%1 | %2 | %3 | %4}")
                             .arg(b.url, b.title, b.folder ? u'"' + *b.folder + u'"' : QStringLiteral("none"),
                                  b.added ? QString::number(b.added->toSecsSinceEpoch()) : QStringLiteral("none"));
    return qstrdup(text.toUtf8().constData());
}

// An expected bookmark; `added` in whole seconds since 1970.
inline ImportedBookmark bm(const char* url, const char* title, std::optional<QString> folder = {},
                           std::optional<qint64> added = {})
{
    std::optional<QDateTime> date;
    if (added)
        date = QDateTime::fromSecsSinceEpoch(*added, Qt::UTC);
    return {QString::fromUtf8(url), QString::fromUtf8(title), std::move(folder), date};
}
